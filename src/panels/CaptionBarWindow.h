#pragma once

#include "panels/CaptionBar.h"

#include <memory>

class QQmlEngine;

namespace vimsel {

class NotchCardPanel;

// The caption bar's overlay window: never takes a click or the keyboard,
// on the screen under the pointer, 40 pt above its bottom.
class CaptionBarWindow final : public CaptionBar::Surface {
public:
    CaptionBarWindow(CaptionBar& bar, QQmlEngine& engine);
    ~CaptionBarWindow() override;

    bool place() override;
    bool isVisible() const override;
    void fadeIn() override;
    void fadeOut(std::function<void()> done) override;
    void restore() override;
    void hide() override;

    NotchCardPanel& window() { return *m_window; }

private:
    void measure();

    CaptionBar& m_bar;
    std::unique_ptr<NotchCardPanel> m_window;
};

} // namespace vimsel
