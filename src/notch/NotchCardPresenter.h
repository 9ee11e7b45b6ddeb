#pragma once

#include "kit/surface/NotchPresenter.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>

class QQmlEngine;

namespace vimsel {

class NotchCardPanel;
class NotchStack;

// Cards given as a model and a QML view, each in a card panel of its own on
// the stack. A panel lives as long as its model.
class NotchCardPresenter : public QObject, public NotchPresenter {
    Q_OBJECT

public:
    NotchCardPresenter(NotchStack& stack, QQmlEngine& engine, QObject* parent = nullptr);
    ~NotchCardPresenter() override;

    void present(QObject* model, const QUrl& view, Slot slot, const QString& label,
                 std::function<void()> clear) override;
    void presentTakingKeys(QObject* model, const QUrl& view, Slot slot, const QString& label,
                           std::function<void()> clear) override;
    void dismiss(QObject* model) override;
    bool hovered() const override;
    void addLife(QObject* model, NotchLife* life) override;

    // The panel showing `model`, if any.
    NotchCardPanel* panelOf(const QObject* model) const;

private:
    void show(QObject* model, const QUrl& view, Slot slot, const QString& label, std::function<void()> clear,
              bool takesKeys);

    NotchStack& m_stack;
    QQmlEngine& m_engine;
    QHash<const QObject*, NotchCardPanel*> m_panels;
};

} // namespace vimsel
