#pragma once

#include "notch/HomeSurface.h"

#include <QQuickWindow>

#include <memory>

class QQmlEngine;
class QQuickItem;

namespace vimsel {

class HomePanelController;
class HomeView;
class LayoutWindow;
class QuickSettingsModel;

// The home panel's window: an overlay hung from the screen's top edge that
// takes clicks where the morph's outline is drawn (and, without a
// compositor, is drawn only there), and holds the keyboard while the panel
// stays open.
// Two copies of the content measure the narrow and wide layouts in a window
// of their own that is never shown: only what changed is laid out again.
class HomePanelWindow : public QQuickWindow, public HomeSurface {
    Q_OBJECT

public:
    HomePanelWindow(QQmlEngine& engine, HomePanelController& panel);
    ~HomePanelWindow() override;

    // The load error, empty when the content loaded.
    const QString& error() const { return m_error; }
    QQuickItem* content() const { return m_root; }

    bool isVisible() const override { return QQuickWindow::isVisible(); }
    QRectF frame() const override { return geometry(); }
    void setFrame(const QRectF& frame) override;
    void orderFront() override;
    void orderOut() override;
    void holdKeys(bool hold) override;
    std::optional<HomeScreen> screen() const override;
    double contentHeight(bool wide, double width) override;

    // The screens as the home panel sees them, the primary one first.
    static QList<HomeScreen> screens();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QQuickItem* make(QQmlEngine& engine, const QString& file, const QVariantMap& properties, QQuickItem* into);

    HomePanelController& m_panel;
    // The content and the models it reads belong to the content item: they
    // go once the window's render thread has let go of their nodes, the
    // models after the items.
    HomeView* m_view = nullptr;
    // The measuring window goes first, its copies before their models.
    std::unique_ptr<LayoutWindow> m_measureWindow;
    HomeView* m_narrowMeasure = nullptr;
    HomeView* m_wideMeasure = nullptr;
    QuickSettingsModel* m_quick = nullptr;
    QQuickItem* m_root = nullptr;
    QQuickItem* m_narrow = nullptr;
    QQuickItem* m_wide = nullptr;
    QString m_error;
    bool m_holdingKeys = false;
    // The grab failed because the window was not viewable yet.
    bool m_grabPending = false;
};

} // namespace vimsel
