#pragma once

#include "server/setup/SetupCardPanel.h"

#include <QQuickWindow>
#include <QString>

class QQmlEngine;
class QQuickItem;

namespace vimsel {

class ExtensionSetup;

// The set-up card's window: a managed utility window above the others, on
// every desktop, that never takes the focus; without a compositor it is
// cut to the card's rounded shape. Sized to the card.
class SetupCardWindow final : public QQuickWindow, public SetupCardPanel {
    Q_OBJECT

public:
    SetupCardWindow(QQmlEngine& engine, ExtensionSetup& setup);
    ~SetupCardWindow() override;

    // The load error, empty when the card loaded.
    const QString& error() const { return m_error; }
    QQuickItem* card() const { return m_card; }

    QSize size() const override { return QQuickWindow::size(); }
    void move(QPoint topLeft) override { setPosition(topLeft); }
    void orderFront() override;
    void orderOut() override { hide(); }

protected:
    bool event(QEvent* event) override;

private:
    void fitToCard();

    QQuickItem* m_card = nullptr;
    QString m_error;
};

} // namespace vimsel
