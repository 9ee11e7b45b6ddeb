#pragma once

#include "onboarding/WelcomeFlow.h"
#include "store/Settings.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

class AssistantController;

// The first practice step: asking the assistant about the screen. Every
// half second it reads the screen permission and the live assistant,
// slides the window down once while the Talk keys are held, and counts the
// step done once an answer follows a question asked in this visit. Main thread.
class HelpStepModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WelcomeFlow* flow READ flow WRITE setFlow NOTIFY changed)
    Q_PROPERTY(bool screen READ screen NOTIFY changed)
    Q_PROPERTY(bool held READ held NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    Q_PROPERTY(QString pill READ pill NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QStringList keyCaps READ keyCaps NOTIFY changed)

public:
    static constexpr int tickMs = 500;

    explicit HelpStepModel(QObject* parent = nullptr);

    // Where the answer is to be read: at the top of the screen, in captions
    // at the bottom, or nowhere when it is only spoken.
    static QString pillText(bool done, const Settings& settings, bool captionsAtBottom);

    WelcomeFlow* flow() const { return m_flow; }
    void setFlow(WelcomeFlow* flow);

    // The page appeared: the next Talk turns speak as the welcome.
    Q_INVOKABLE void appeared();
    // The Screen Recording row's Allow: there is nothing to ask on X11, so
    // the permission is read again.
    Q_INVOKABLE void requestScreen() { tick(); }
    Q_INVOKABLE void tick();

    bool screen() const { return m_screen; }
    bool held() const { return m_held; }
    bool done() const;
    bool listened() const { return m_listened; }
    QString pill() const;
    // "done", "held" or "waiting".
    QString status() const;
    QStringList keyCaps() const;

Q_SIGNALS:
    void changed();

private:
    AssistantController* assistant() const;

    QPointer<WelcomeFlow> m_flow;
    QTimer m_tick;
    bool m_screen = false;
    bool m_held = false;
    bool m_listened = false;
};

} // namespace vimsel
