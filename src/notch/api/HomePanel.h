#pragma once

namespace vimsel {

class HomePanel {
public:
    enum class Page { Home, Settings };

    virtual ~HomePanel() = default;
    // Decides itself whether today's morning brief is due.
    virtual void showMorningBrief() = 0;
    virtual void show(bool open, Page page) = 0;
    // Opens on the home page, or closes it when open.
    virtual void toggle() = 0;
};

} // namespace vimsel
