#pragma once

namespace vimsel {

class HomePanel {
public:
    enum class Page { Home, Settings };

    virtual ~HomePanel() = default;
    // Decides itself whether today's morning brief is due.
    virtual void showMorningBrief() = 0;
    // `open`: stays until closed; else a peek that closes when the pointer leaves.
    virtual void show(bool open, Page page) = 0;
    // Opens on the home page, or closes it when open.
    virtual void toggle() = 0;
    virtual void hide() = 0;
    // Switches the open panel to a page, opening it when it is not open.
    virtual void showPage(Page page) = 0;
    // Sizes the panel to its content again.
    virtual void refit() = 0;
};

} // namespace vimsel
