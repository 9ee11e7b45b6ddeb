#pragma once

#include "kit/overlay/OverlayPresenter.h"

#include <QPointer>
#include <QQuickWindow>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class QQmlEngine;
class QQuickItem;

namespace vimsel {

// The panel of one card under the notch, and of the other floating cards
// and pills: an overlay (see OverlayPresenter) taking clicks where it
// draws, sized by its QML content. A burst of content size changes gives
// one report, on the next turn of the event loop. Cards that take keys are
// managed utility windows; the rest bypass the window manager.
class NotchCardPanel : public QQuickWindow {
    Q_OBJECT

public:
    NotchCardPanel(QQmlEngine& engine, const QUrl& source, const QVariantMap& properties,
                   bool takesKeys = false);
    ~NotchCardPanel() override;

    QQuickItem* card() const { return m_card; }
    // The load error, empty when the card loaded.
    const QString& error() const { return m_error; }
    bool takesKeys() const { return m_takesKeys; }
    OverlayPresenter& presenter() { return m_presenter; }
    // The size the content wants, rounded up; empty when it measures 0.
    QSizeF fittingSize() const;
    // Called with every settled content size.
    void setOnResize(std::function<void(const QSizeF&)> onResize) { m_onResize = std::move(onResize); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void contentChanged();

    OverlayPresenter& m_presenter;
    QQuickItem* m_card = nullptr;
    QString m_error;
    bool m_takesKeys = false;
    bool m_pending = false;
    std::function<void(const QSizeF&)> m_onResize;
};

} // namespace vimsel
