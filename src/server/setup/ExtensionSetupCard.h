#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

class ExtensionSetup;

// What the set-up card shows for the walk-through's state: the connected
// confirmation first, else the problem, else the three steps (with the note
// when a browser is already connected, and the waiting line once the
// folder is being dragged). Main thread.
class ExtensionSetupCard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vimsel::ExtensionSetup* setup READ setup WRITE setSetup NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QVariantList steps READ steps NOTIFY changed)
    Q_PROPERTY(QString waiting READ waiting NOTIFY changed)
    Q_PROPERTY(QString version READ version NOTIFY changed)

public:
    enum class Step { done, current, upcoming };
    Q_ENUM(Step)

    static const QString connectedText;
    static const QString finePrint;
    static const QString guideButton;

    explicit ExtensionSetupCard(QObject* parent = nullptr);

    ExtensionSetup* setup() const { return m_setup; }
    void setSetup(ExtensionSetup* setup);

    QString title() const;
    // "connected", "problem" or "steps".
    QString body() const;
    // The already-connected note; empty when there is none.
    QString note() const;
    // Each {number, state ("done", "current", "upcoming"), text, drag};
    // `drag` marks the step that holds the tile.
    QVariantList steps() const;
    // The waiting line once the drag began; empty before.
    QString waiting() const;
    QString version() const;

Q_SIGNALS:
    void changed();

private:
    QPointer<ExtensionSetup> m_setup;
    QMetaObject::Connection m_following;
};

} // namespace vimsel
