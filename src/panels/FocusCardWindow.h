#pragma once

#include <QRect>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QQmlEngine;

namespace vimsel {

class NotchCardPanel;

// A free card that takes typing: frameless, above, dragged by the window
// manager from its background; fades in focused and out hidden.
class FocusCardWindow {
public:
    FocusCardWindow(QQmlEngine& engine, const QUrl& view, const QVariantMap& properties);
    ~FocusCardWindow();

    void present(const QRect& frame, int fadeMilliseconds);
    void dismiss(int fadeMilliseconds);
    NotchCardPanel& window() { return *m_window; }

private:
    std::unique_ptr<NotchCardPanel> m_window;
};

} // namespace vimsel
