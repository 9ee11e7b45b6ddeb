#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vimsel {

class ShortcutRecorder;
class Store;
class WelcomeFlow;

// The typed-question practice: how to open the box, a shortcut recorded on
// the spot when none is set, and the step done once the box opens by any
// means. Main thread.
class TypeStep : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the welcome")
    Q_PROPERTY(bool hasShortcut READ hasShortcut NOTIFY changed)
    Q_PROPERTY(QString verb READ verb NOTIFY changed)
    Q_PROPERTY(QStringList caps READ caps NOTIFY changed)
    Q_PROPERTY(QString tail READ tail NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    Q_PROPERTY(bool listening READ listening NOTIFY changed)

public:
    struct Services {
        Store* store = nullptr;
        ShortcutRecorder* recorder = nullptr;
        // Calls the function, in `context`, each time the typed-question
        // panel opens.
        std::function<void(QObject* context, std::function<void()>)> onPanelShown;
    };

    TypeStep(WelcomeFlow& flow, Services services, QObject* parent = nullptr);
    // A recording still listening ends, so the shortcuts work again.
    ~TypeStep() override;

    Q_INVOKABLE void record();
    // On to the dictation step, this one left undone.
    Q_INVOKABLE void skip();
    void panelShown();

    bool hasShortcut() const;
    QString verb() const;
    QStringList caps() const;
    QString tail() const;
    bool done() const;
    bool listening() const;

Q_SIGNALS:
    void changed();

private:
    QPointer<WelcomeFlow> m_flow;
    Services m_services;
};

} // namespace vimsel
