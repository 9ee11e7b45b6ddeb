#pragma once

#include "app/views/WindowKeys.h"
#include "onboarding/WelcomeStep.h"

#include "onboarding/StarterPlan.h"

#include <QHash>
#include <QUrl>

#include <functional>
#include <memory>

class QQmlEngine;

namespace vimsel {

class AssistantPreview;
class CloudService;
class CompanionCursor;
class HelperStore;
class LiveDictationController;
class InterviewWindow;
class Memory;
class OnboardingFlow;
class PermissionGuide;
class PermissionGuidePanel;
class SetupAccess;
class SetupInterviewWindow;
class SkillResearch;
class SoundCues;
class SpokenNotchTour;
class NotchTour;
class TourMusicPlayer;
class TypedQuestionPanel;

namespace platform {
class AccessibilityTree;
class DesktopAppearance;
class InputAccess;
} // namespace platform

// The welcome: a new flow for each opened welcome window, with its
// interview on the account's AI and the assistant's voice, and the page
// table of its steps. A step left out of pages() shows the placeholder.
// Also the setup interview window and the permission guide, made on
// first use.
class OnboardingComposition {
public:
    struct Needs {
        CloudService& cloud;
        Memory& memory;
        TourMusicPlayer& music;
        platform::DesktopAppearance& desktop;
        HelperStore& helpers;
        SkillResearch& research;
        QQmlEngine& engine;
        SetupAccess& access;
        platform::InputAccess& input;
        platform::AccessibilityTree& tree;
        CompanionCursor& companion;
        SoundCues& cues;
        TypedQuestionPanel& typedQuestion;
        // Dictation's controller, made after the welcome area.
        std::function<LiveDictationController*()> dictation;
        // The voice samples' one player, which the settings pages share.
        AssistantPreview& samples;
        // The keys every window of ours answers.
        WindowKeys::Actions windowKeys;
    };

    explicit OnboardingComposition(const Needs& needs);
    ~OnboardingComposition();

    std::unique_ptr<OnboardingFlow> makeFlow();
    static QHash<WelcomeStep, QUrl> pages();

    // "Redo the interview" opens it.
    InterviewWindow& interviewWindow();
    // Shown after asking for "Accessibility" or "Screen & System Audio
    // Recording".
    PermissionGuide& permissionGuide();
    SetupInterviewWindow& setupInterview();
    PermissionGuidePanel& guidePanel();
    // "Show me around first" plays it from the Talk line, Settings' replay
    // from the greeting.
    NotchTour& notchTour();

private:
    // The plan's helper as a new pinned helper; true when it was saved.
    bool addHelper(const StarterPlan::NewHelper& proposed) const;

    Needs m_needs;
    std::unique_ptr<SetupInterviewWindow> m_interview;
    std::unique_ptr<PermissionGuidePanel> m_guide;
    std::unique_ptr<SpokenNotchTour> m_tour;
};

} // namespace vimsel
