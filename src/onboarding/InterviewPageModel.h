#pragma once

#include "onboarding/Interview.h"
#include "onboarding/TalkWatch.h"

#include "onboarding/WelcomeFlow.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace vimsel {


// The interview page: the two permissions talking needs, then the
// conversation of the flow's interview with the words heard while the Talk
// keys are held. Polls the permissions every second while shown. Main thread.
class InterviewPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WelcomeFlow* flow READ flow WRITE setFlow NOTIFY changed)
    Q_PROPERTY(bool microphone READ microphone NOTIFY changed)
    Q_PROPERTY(bool accessibility READ accessibility NOTIFY changed)
    Q_PROPERTY(bool setup READ setup NOTIFY changed)
    Q_PROPERTY(QString setupLine READ setupLine NOTIFY changed)
    Q_PROPERTY(bool microphoneHintShown READ microphoneHintShown NOTIFY changed)
    Q_PROPERTY(bool stepLineShown READ stepLineShown NOTIFY changed)
    Q_PROPERTY(bool bannerShown READ bannerShown NOTIFY changed)
    Q_PROPERTY(bool talking READ talking NOTIFY changed)
    Q_PROPERTY(QString words READ words NOTIFY changed)
    Q_PROPERTY(int markState READ markState NOTIFY changed)
    Q_PROPERTY(QString markLabel READ markLabel NOTIFY changed)
    Q_PROPERTY(QString bottom READ bottom NOTIFY changed)
    Q_PROPERTY(bool holdHintShown READ holdHintShown NOTIFY changed)
    Q_PROPERTY(bool fieldEnabled READ fieldEnabled NOTIFY changed)
    Q_PROPERTY(bool sendEnabled READ sendEnabled NOTIFY changed)
    Q_PROPERTY(bool offlineShown READ offlineShown NOTIFY changed)
    Q_PROPERTY(bool memoryShown READ memoryShown NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QStringList keyCaps READ keyCaps NOTIFY changed)

public:
    static constexpr int tickMs = 1000;

    explicit InterviewPageModel(QObject* parent = nullptr);

    WelcomeFlow* flow() const { return m_flow; }
    void setFlow(WelcomeFlow* flow);

    // The page appeared: starts the interview when both permissions are on.
    Q_INVOKABLE void appeared();
    // The rows' and the banner's Allow.
    Q_INVOKABLE void requestAccessibility();
    Q_INVOKABLE void requestMicrophone();
    Q_INVOKABLE void allowMissing();
    // "Type my answers instead".
    Q_INVOKABLE void typeInstead();
    Q_INVOKABLE void send();
    // One poll: the permissions read again, the interview started once both are on.
    Q_INVOKABLE void tick();

    bool microphone() const { return m_microphone; }
    bool accessibility() const { return m_accessibility; }
    bool both() const { return m_microphone && m_accessibility; }
    bool setup() const { return phase() == Interview::Phase::setup; }
    QString setupLine() const;
    bool microphoneHintShown() const { return m_accessibility && !m_microphone; }
    bool stepLineShown() const { return both() && phase() != Interview::Phase::done; }
    bool bannerShown() const { return !both(); }
    bool talking() const;
    QString words() const { return m_watch.caption(); }
    int markState() const;
    QString markLabel() const;
    QString bottom() const;
    bool holdHintShown() const { return both(); }
    bool fieldEnabled() const { return phase() == Interview::Phase::listening; }
    bool sendEnabled() const;
    bool offlineShown() const;
    bool memoryShown() const;
    QString statusLine() const;
    QStringList keyCaps() const;

Q_SIGNALS:
    void changed();

private:
    Interview::Phase phase() const;
    Interview* interview() const;
    void read();
    void markDoneWhenFinished();

    QPointer<WelcomeFlow> m_flow;
    TalkWatch m_watch;
    QTimer m_tick;
    bool m_microphone = false;
    bool m_accessibility = false;
};

} // namespace vimsel
