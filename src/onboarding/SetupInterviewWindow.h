#pragma once

#include "onboarding/InterviewStep.h"
#include "onboarding/api/InterviewWindow.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

class QQmlEngine;

namespace vimsel {

// The "A little about you" window: 600 × 692, a title bar with a close
// button only, made on the first open and kept for the process (closing
// hides it), so a reopened window shows the same page. Main thread.
class SetupInterviewWindow : public QObject, public InterviewWindow {
    Q_OBJECT

public:
    static constexpr int width = 600;
    static constexpr int height = 692;

    SetupInterviewWindow(QQmlEngine& engine, InterviewStep::Services services, QObject* parent = nullptr);
    ~SetupInterviewWindow() override;

    void open() override;

    InterviewStep& page() { return m_page; }
    QQuickWindow* window() const { return m_window; }

private:
    void makeWindow();

    QQmlEngine& m_engine;
    InterviewStep m_page;
    QPointer<QQuickWindow> m_window;
};

} // namespace vimsel
