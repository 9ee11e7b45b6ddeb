#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

class AssistantController;

// Whether the live assistant listens and what it heard so far, redrawn on
// each change it publishes. It never starts or stops listening. Main thread.
class TalkWatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a welcome page")
    Q_PROPERTY(bool listening READ listening NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)

public:
    using QObject::QObject;

    // The assistant to follow now; none gives not listening and no words.
    void follow(AssistantController* assistant);

    bool listening() const;
    QString caption() const;

Q_SIGNALS:
    void changed();

private:
    QPointer<AssistantController> m_assistant;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace vimsel
