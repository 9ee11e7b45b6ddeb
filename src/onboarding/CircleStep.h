#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

class WelcomeFlow;

// The circle-and-ask practice: every half second it reads the live
// assistant, slides the window down once while the Talk keys are held, and
// counts the step done once a Talk turn seen from its start in this visit
// is answered. It never reads the ink or the mouse. Main thread.
class CircleStep : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the welcome")
    Q_PROPERTY(bool held READ held NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QStringList keyCaps READ keyCaps NOTIFY changed)

public:
    static constexpr int tickMs = 500;

    explicit CircleStep(WelcomeFlow& flow, QObject* parent = nullptr);

    Q_INVOKABLE void tick();

    bool held() const { return m_held; }
    bool listened() const { return m_listened; }
    // "done", "held" or "waiting".
    QString status() const;
    QStringList keyCaps() const;

Q_SIGNALS:
    void changed();

private:
    QPointer<WelcomeFlow> m_flow;
    QTimer m_tick;
    bool m_held = false;
    bool m_listened = false;
};

} // namespace vimsel
