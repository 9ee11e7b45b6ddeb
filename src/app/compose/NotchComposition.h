#pragma once

#include "app/AppServices.h"

#include <functional>
#include <memory>

class QQmlEngine;

namespace vimsel {

class CloudService;
class InkStage;
class NotchSurface;
class SoundCues;
class TalkAssistant;
class TypedQuestionPanel;

namespace platform {
class DesktopAppearance;
class DragWatch;
class PointerWatch;
} // namespace platform

// Everything under the notch (the card stack, the presenter, the drawn
// notch, the drop targets, the rim, the launch chips and the home panel), in
// the desktop's light or dark look.
class NotchComposition {
public:
    struct Needs {
        QQmlEngine& engine;
        platform::PointerWatch& pointer;
        platform::DragWatch& drags;
        platform::DesktopAppearance& desktop;
        InkStage& inkStage;
        JobManager& jobs;
        CloudService& cloud;
        // The drop target's pop and the launch chip's launch.
        SoundCues& cues;
        TypedQuestionPanel& typedQuestion;
        // The Talk assistant once it is built, else none.
        std::function<TalkAssistant*()> talkAssistant;
        // The delegate's: the assistant (made on first use), the call
        // detector and the settings window.
        std::function<AssistantController*()> assistant;
        std::function<MeetingDetector*()> detector;
        std::function<void(SettingsNavigation::Tab)> showSettings;
        // The newest saved lesson's name, once the library is built.
        std::function<std::optional<QString>()> firstLessonName;
        // The home panel opens a finished job's page here.
        std::function<void(const QUuid& job)> openJobPage;
        // The result deck, and its compact card: the view and its model.
        ResultDeck& deck;
        QUrl compactResultCard;
        std::function<QObject*(const QUuid& job, std::function<void()> onOpen, QObject* parent)> makeCompactResultCard;
    };

    explicit NotchComposition(const Needs& needs);
    ~NotchComposition();

    NotchSurface& surface() { return *m_notch; }

    // notch.*
    void provide(AppServices& services);

private:
    std::unique_ptr<NotchSurface> m_notch;
};

} // namespace vimsel
