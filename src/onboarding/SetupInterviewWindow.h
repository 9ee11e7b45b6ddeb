#pragma once

#include "onboarding/InterviewStep.h"
#include "onboarding/api/InterviewWindow.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>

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

    // `made` hears of the window once it is made (the keys it answers).
    SetupInterviewWindow(QQmlEngine& engine, InterviewStep::Services services,
                         std::function<void(QQuickWindow&)> made = {}, QObject* parent = nullptr);
    ~SetupInterviewWindow() override;

    void open() override;

    InterviewStep& page() { return m_page; }
    QQuickWindow* window() const { return m_window; }

private:
    void makeWindow();

    QQmlEngine& m_engine;
    InterviewStep m_page;
    std::function<void(QQuickWindow&)> m_made;
    QPointer<QQuickWindow> m_window;
};

} // namespace vimsel
