#include "app/compose/OnboardingComposition.h"

#include "actions/agents/AccessibilityCalls.h"
#include "cloud/CloudService.h"
#include "connectors/api/SkillResearch.h"
#include "dictation/KeyCaps.h"
#include "dictation/LiveDictationController.h"
#include "dictation/ShortcutRecorder.h"
#include "helpers/api/HelperStore.h"
#include "onboarding/AccountViews.h"
#include "onboarding/CircleStep.h"
#include "onboarding/DictateStep.h"
#include "onboarding/FinishStep.h"
#include "onboarding/PermissionGuidePanel.h"
#include "onboarding/PermissionReasons.h"
#include "onboarding/SetupInterviewWindow.h"
#include "onboarding/SpokenNotchTour.h"
#include "onboarding/TypeStep.h"
#include "onboarding/WelcomeFlow.h"
#include "onboarding/WelcomeLook.h"
#include "platform/AccessibilityTree.h"
#include "platform/Clock.h"
#include "platform/DesktopAppearance.h"
#include "platform/InputAccess.h"
#include "screen/TypedQuestionPanel.h"
#include "settingsui/AssistantPreview.h"
#include "settingsui/api/SetupAccess.h"
#include "store/DiagnosticLog.h"
#include "store/Memory.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "talk/TalkAssistant.h"
#include "talk/TalkTurn.h"

#include <QGuiApplication>

namespace vimsel {

namespace {

void markInterviewDone()
{
    Store& store = Store::shared();
    Settings settings = store.settings();
    settings.onboardingInterviewDone = true;
    store.setSettings(settings);
}

} // namespace

OnboardingComposition::OnboardingComposition(const Needs& needs) : m_needs(needs)
{
    // The sign-in and voice views, in the welcome and in the settings pages.
    AccountViews& views = AccountViews::shared();
    views.cloud = &m_needs.cloud;
    views.clock = &platform::Clock::system();
    AssistantPreview* samples = &m_needs.samples;
    views.stopSample = [samples] { samples->stop(); };
    views.playSample = [samples](const QUrl& url) {
        CloudVoice voice;
        voice.previewURL = url;
        samples->playSample(voice);
    };
    SpokenNotchTour::Services tour;
    tour.clock = &platform::Clock::system();
    tour.cursor = &m_needs.companion;
    tour.cues = &m_needs.cues;
    tour.assistant = []() -> AssistantController* { return TalkAssistant::current(); };
    tour.settings = [] { return Store::shared().settings(); };
    tour.screen = [] { return QGuiApplication::primaryScreen(); };
    tour.helperName = tourHelperName;
    m_tour = std::make_unique<SpokenNotchTour>(std::move(tour));
    platform::DesktopAppearance* desktop = &m_needs.desktop;
    WelcomeLook::shared().setDark(desktop->prefersDark());
    QObject::connect(desktop, &platform::DesktopAppearance::changed, &WelcomeLook::shared(),
                     [desktop] { WelcomeLook::shared().setDark(desktop->prefersDark()); });
}

OnboardingComposition::~OnboardingComposition() = default;

QHash<WelcomeStep, QUrl> OnboardingComposition::pages()
{
    const auto page = [](const char* name) {
        return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/%1.qml").arg(QLatin1String(name)));
    };
    return {
        {WelcomeStep::welcome, AccountViews::accountStep()},
        {WelcomeStep::interview, page("InterviewPage")},
        {WelcomeStep::help, page("HelpStepPage")},
        {WelcomeStep::circle, page("CircleStepPage")},
        {WelcomeStep::drive, page("DriveStepPage")},
        {WelcomeStep::type, page("TypeStepPage")},
        {WelcomeStep::dictate, page("DictateStepPage")},
        {WelcomeStep::finish, page("FinishStepPage")},
    };
}

std::unique_ptr<OnboardingFlow> OnboardingComposition::makeFlow()
{
    CloudService* cloud = &m_needs.cloud;
    Memory* memory = &m_needs.memory;
    WelcomeFlow::Services services;
    services.preferences = &Preferences::shared();
    services.cloud = cloud;
    services.music = &m_needs.music;
    services.pages = pages();
    WelcomeAccess& access = services.access;
    access.setup = &m_needs.access;
    SetupAccess* setup = &m_needs.access;
    // The bus goes on at once; the guide shows what else Linux needs.
    access.requestAccessibility = [this, setup] {
        setup->enableAccessibility({});
        permissionGuide().show(QStringLiteral("Accessibility"), [setup] { return setup->accessibility(); });
    };
    // An X11 session lets any client read the screen; Wayland asks per grab.
    access.screenRecording = [] { return QGuiApplication::platformName() == QLatin1String("xcb"); };
    access.talkKeyCaps = [] { return talkKeyCaps(Store::shared().settings()); };
    access.setTalkContext = [](const QString& kind, const QString& text) {
        std::optional<TalkTurn::ContextOverride>& given = TalkTurn::contextOverride();
        if (kind.isEmpty())
            given.reset();
        else
            given = TalkTurn::ContextOverride{kind, text};
    };
    SpokenNotchTour* tour = m_tour.get();
    services.runNotchTour = [tour] { tour->run(1); };
    FinishStep::Services finish;
    finish.clock = &platform::Clock::system();
    finish.cursor = &m_needs.companion;
    finish.cues = &m_needs.cues;
    finish.assistant = []() -> AssistantController* { return TalkAssistant::current(); };
    finish.settings = [] { return Store::shared().settings(); };
    finish.screen = [] { return QGuiApplication::primaryScreen(); };
    TypeStep::Services type;
    type.store = &Store::shared();
    type.recorder = &ShortcutRecorder::shared();
    TypedQuestionPanel* panel = &m_needs.typedQuestion;
    type.onPanelShown = [panel](QObject* context, std::function<void()> shown) {
        QObject::connect(panel, &TypedQuestionPanel::typePromptShown, context, std::move(shown));
    };
    services.pageModels.insert(WelcomeStep::type, [type](WelcomeFlow& flow, QObject* page) -> QObject* {
        return new TypeStep(flow, type, page);
    });
    DictateStep::Services dictate;
    dictate.store = &Store::shared();
    const std::function<LiveDictationController*()> dictation = m_needs.dictation;
    dictate.onOwnWindowText = [dictation](QObject* context, std::function<void(const QString&)> landed) {
        if (LiveDictationController* controller = dictation())
            QObject::connect(controller, &LiveDictationController::dictatedIntoOwnWindow, context, std::move(landed));
    };
    services.pageModels.insert(WelcomeStep::dictate, [dictate](WelcomeFlow& flow, QObject* page) -> QObject* {
        return new DictateStep(flow, dictate, page);
    });
    services.pageModels.insert(WelcomeStep::circle, [](WelcomeFlow& flow, QObject* page) -> QObject* {
        return new CircleStep(flow, page);
    });
    DriveDemo::Services& drive = services.drive;
    drive.clock = &platform::Clock::system();
    drive.cues = &m_needs.cues;
    drive.cursor = &m_needs.companion;
    drive.assistant = []() -> AssistantController* { return TalkAssistant::current(); };
    drive.heard = HeardWordsSlot(&TalkAssistant::heardTextHandler());
    services.pageModels.insert(WelcomeStep::finish, [finish](WelcomeFlow& flow, QObject* page) -> QObject* {
        return new FinishStep(flow, finish, page);
    });
    services.addHelper = [this](const StarterPlan::NewHelper& proposed) { return addHelper(proposed); };
    SkillResearch* research = &m_needs.research;
    services.researchSkill = [research](const QString& skill) { return research->research(skill); };
    services.markOnboardingDone = [] {
        Store& store = Store::shared();
        Settings settings = store.settings();
        settings.hasCompletedOnboarding = true;
        store.setSettings(settings);
    };
    Interview::Services& interview = services.interview;
    interview.clock = &platform::Clock::system();
    interview.complete = [cloud](CompletionRequest request) { return cloud->complete(std::move(request)); };
    interview.canUseAI = [cloud] { return cloud->canUseAI(); };
    interview.assistant = []() -> AssistantController* { return TalkAssistant::current(); };
    interview.heard = HeardWordsSlot(&TalkAssistant::heardTextHandler());
    interview.memoryEnabled = [] { return Store::shared().settings().memoryEnabled; };
    interview.markInterviewDone = markInterviewDone;
    interview.addProfileNote = [memory](const QString& note) { memory->addProfileNote(note); };
    interview.log = [](const QString& line) { diagnosticLog(line); };
    return std::make_unique<WelcomeFlow>(std::move(services));
}

bool OnboardingComposition::addHelper(const StarterPlan::NewHelper& proposed) const
{
    Helper helper;
    helper.name = proposed.name;
    helper.role = proposed.role;
    helper.symbol = proposed.symbol;
    helper.instructions = proposed.instructions;
    helper.created = QDateTime::currentDateTime();
    helper.pinned = true;
    return m_needs.helpers.add(helper);
}

SetupInterviewWindow& OnboardingComposition::setupInterview()
{
    if (!m_interview) {
        CloudService* cloud = &m_needs.cloud;
        Memory* memory = &m_needs.memory;
        SkillResearch* research = &m_needs.research;
        InterviewStep::Services services;
        services.complete = [cloud](CompletionRequest request) { return cloud->complete(std::move(request)); };
        services.canUseAI = [cloud] { return cloud->canUseAI(); };
        services.addHelper = [this](const StarterPlan::NewHelper& proposed) { return addHelper(proposed); };
        services.researchSkill = [research](const QString& skill) { return research->research(skill); };
        services.markInterviewDone = markInterviewDone;
        services.memoryEnabled = [] { return Store::shared().settings().memoryEnabled; };
        services.addProfileNote = [memory](const QString& note) { memory->addProfileNote(note); };
        services.triggerCaps = [] { return dictationKeyCaps(Store::shared().settings().triggerKey); };
        // Ctrl+W and Escape close it as they close our other windows.
        m_interview = std::make_unique<SetupInterviewWindow>(
            m_needs.engine, std::move(services), [keys = m_needs.windowKeys](QQuickWindow& window) {
                WindowKeys::install(window, keys, WindowKeys::Escape::closes);
            });
        InterviewStep* page = &m_interview->page();
        QObject::connect(cloud, &CloudService::accountChanged, page, [page] { page->refresh(); });
        QObject::connect(&Store::shared(), &Store::settingsChanged, page, [page] { page->refresh(); });
    }
    return *m_interview;
}

InterviewWindow& OnboardingComposition::interviewWindow()
{
    return setupInterview();
}

PermissionGuidePanel& OnboardingComposition::guidePanel()
{
    if (!m_guide) {
        SetupAccess* access = &m_needs.access;
        platform::InputAccess* input = &m_needs.input;
        platform::AccessibilityTree* tree = &m_needs.tree;
        PermissionGuidePanel::Services services;
        services.clock = &platform::Clock::system();
        services.engine = &m_needs.engine;
        services.refresh = [access] { access->refresh({}); };
        services.reasons = [access, input](const QString& permission) {
            return permissionReasons(permission, {input->canCaptureScreen(), access->keysAndTyping(),
                                                  access->accessibilityBus()});
        };
        services.busOff = [access] { return !access->accessibilityBus(); };
        services.turnOnBus = [tree] { return AccessibilityCalls::switchBus(tree, true); };
        m_guide = std::make_unique<PermissionGuidePanel>(std::move(services));
    }
    return *m_guide;
}

NotchTour& OnboardingComposition::notchTour()
{
    return *m_tour;
}

PermissionGuide& OnboardingComposition::permissionGuide()
{
    return guidePanel();
}

} // namespace vimsel
