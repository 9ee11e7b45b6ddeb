#pragma once

#include <QPointer>
#include <QQuickWindow>
#include <QUrl>
#include <QVariantMap>

class QQmlEngine;
class QQuickItem;

namespace vimsel {

class NotchStack;

// The panel of one card: frameless, on top, never taking focus, on every
// desktop, sized by its QML content, telling the stack when that size changes.
class CardPanel : public QQuickWindow {
    Q_OBJECT

public:
    CardPanel(QQmlEngine& engine, const QUrl& source, const QVariantMap& properties,
              NotchStack* stack = nullptr);
    ~CardPanel() override;

    QQuickItem* card() const { return m_card; }
    // The load error, empty when the card loaded.
    const QString& error() const { return m_error; }

private:
    void fitContent();

    QQuickItem* m_card = nullptr;
    QPointer<NotchStack> m_stack;
    QString m_error;
};

} // namespace vimsel
