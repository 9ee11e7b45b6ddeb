#include "app/compose/NotchComposition.h"

#include "island/FlowBarController.h"
#include "kit/mark/ReduceMotion.h"
#include "notch/CardStack.h"
#include "notch/HomePanelController.h"
#include "notch/NotchDropTargets.h"
#include "kit/surface/NotchKit.h"
#include "notch/NotchMarks.h"
#include "notch/NotchSurface.h"
#include "platform/DesktopAppearance.h"
#include "screen/InkStage.h"
#include "screen/TypedQuestionPanel.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "talk/TalkAssistant.h"
#include "voice/api/SoundCues.h"

namespace vimsel {

NotchComposition::NotchComposition(const Needs& needs)
{
    platform::DesktopAppearance* desktop = &needs.desktop;
    NotchKit::shared().setDark(desktop->prefersDark());
    NotchKit::shared().setReduceMotion(desktop->reducesMotion());
    QObject::connect(desktop, &platform::DesktopAppearance::changed, desktop, [desktop] {
        NotchKit::shared().setDark(desktop->prefersDark());
        NotchKit::shared().setReduceMotion(desktop->reducesMotion());
    });
    NotchSurface::Inputs notch;
    notch.engine = &needs.engine;
    notch.pointer = &needs.pointer;
    notch.drags = &needs.drags;
    notch.virtualNotch = [] { return Store::shared().settings().virtualNotch; };
    notch.reduceMotion = [] { return reduceMotion(); };
    SoundCues* cues = &needs.cues;
    notch.playPop = [cues] { cues->play(SoundCues::Cue::pop, 1.0); };
    notch.playLaunch = [cues] { cues->play(SoundCues::Cue::launch, 1.0); };
    InkStage* ink = &needs.inkStage;
    notch.stageFor = [ink](const QRectF& frame) -> std::optional<std::pair<QQuickItem*, QPointF>> {
        InkStage::Stage* stage = ink->stageFor(frame);
        if (!stage)
            return std::nullopt;
        return std::make_pair(stage->root(), stage->bounds().topLeft());
    };
    notch.talkCardHeight = [](const AssistantController::State& state) {
        FlowBarController* island = FlowBarController::current();
        if (island)
            return island->talkCardHeight(state);
        return state.kind == AssistantController::State::Kind::idle ? 0.0 : 42.0;
    };
    const std::function<TalkAssistant*()> talk = needs.talkAssistant;
    // Dropped files go with the next Talk question.
    notch.filesDropped = [talk](const QList<QUrl>& files) {
        if (TalkAssistant* assistant = talk())
            assistant->filesDropped(files);
        else
            diagnosticLog(QStringLiteral("notch: %1 files dropped, but the assistant is not built").arg(files.size()));
    };
    notch.home.lastAnswer = [talk]() -> std::optional<HomeSources::LastAnswer> {
        TalkAssistant* assistant = talk();
        const std::optional<QString> text = assistant ? assistant->lastAnswer() : std::nullopt;
        if (!text)
            return std::nullopt;
        return HomeSources::LastAnswer{*text, assistant->lastAnswerAt()};
    };
    notch.home.store = &Store::shared();
    notch.home.preferences = &Preferences::shared();
    notch.home.jobs = &needs.jobs;
    notch.home.cloud = &needs.cloud;
    notch.home.detector = needs.detector;
    notch.home.showSettings = needs.showSettings;
    notch.home.firstLessonName = needs.firstLessonName;
    notch.home.openJobPage = needs.openJobPage;
    notch.home.deck = &needs.deck;
    notch.home.compactResultCard = needs.compactResultCard;
    notch.home.makeCompactResultCard = needs.makeCompactResultCard;
    notch.home.askTyped = [make = needs.assistant](const QString& text) {
        if (AssistantController* assistant = make())
            assistant->askTyped(text);
    };
    TypedQuestionPanel* typed = &needs.typedQuestion;
    notch.home.showTypedQuestion = [typed] { typed->show(); };
    m_notch = std::make_unique<NotchSurface>(notch);
}

NotchComposition::~NotchComposition() = default;

void NotchComposition::provide(AppServices& s)
{
    s.notch.stack = &m_notch->stack();
    s.notch.homePanel = &m_notch->home();
    s.notch.virtualNotch = &m_notch->marks();
    s.notch.notchDrop = &m_notch->drops();
}

} // namespace vimsel
