#pragma once

#include "onboarding/WelcomeStep.h"

#include <QHash>
#include <QUrl>

#include <memory>

namespace vimsel {

class CloudService;
class HelperStore;
class Memory;
class OnboardingFlow;
class SetupAccess;
class SkillResearch;
class TourMusicPlayer;

namespace platform {
class DesktopAppearance;
} // namespace platform

// The welcome: a new flow for each opened welcome window, with its
// interview on the account's AI and the assistant's voice, and the page
// table of its steps. A step left out of pages() shows the placeholder.
class OnboardingComposition {
public:
    struct Needs {
        CloudService& cloud;
        Memory& memory;
        TourMusicPlayer& music;
        platform::DesktopAppearance& desktop;
        HelperStore& helpers;
        SkillResearch& research;
        // The practice pages' permission rows.
        SetupAccess& access;
    };

    explicit OnboardingComposition(const Needs& needs);

    std::unique_ptr<OnboardingFlow> makeFlow() const;
    static QHash<WelcomeStep, QUrl> pages();

private:
    Needs m_needs;
};

} // namespace vimsel
