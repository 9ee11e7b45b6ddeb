#include "app/compose/OnboardingComposition.h"

#include "cloud/CloudService.h"
#include "connectors/api/SkillResearch.h"
#include "dictation/KeyCaps.h"
#include "helpers/api/HelperStore.h"
#include "onboarding/WelcomeFlow.h"
#include "onboarding/WelcomeLook.h"
#include "platform/Clock.h"
#include "platform/DesktopAppearance.h"
#include "store/DiagnosticLog.h"
#include "store/Memory.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "settingsui/api/SetupAccess.h"
#include "talk/TalkAssistant.h"

#include <QGuiApplication>

namespace vimsel {

OnboardingComposition::OnboardingComposition(const Needs& needs) : m_needs(needs)
{
    platform::DesktopAppearance* desktop = &m_needs.desktop;
    WelcomeLook::shared().setDark(desktop->prefersDark());
    QObject::connect(desktop, &platform::DesktopAppearance::changed, &WelcomeLook::shared(),
                     [desktop] { WelcomeLook::shared().setDark(desktop->prefersDark()); });
}

QHash<WelcomeStep, QUrl> OnboardingComposition::pages()
{
    const auto page = [](const char* name) {
        return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/%1.qml").arg(QLatin1String(name)));
    };
    return {
        {WelcomeStep::interview, page("InterviewPage")},
        {WelcomeStep::help, page("HelpStepPage")},
    };
}

std::unique_ptr<OnboardingFlow> OnboardingComposition::makeFlow() const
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
    access.requestAccessibility = [setup] { setup->enableAccessibility({}); };
    // An X11 session lets any client read the screen; Wayland asks per grab.
    access.screenRecording = [] { return QGuiApplication::platformName() == QLatin1String("xcb"); };
    access.talkKeyCaps = [] { return talkKeyCaps(Store::shared().settings()); };
    HelperStore* helpers = &m_needs.helpers;
    services.addHelper = [helpers](const StarterPlan::NewHelper& proposed) {
        Helper helper;
        helper.name = proposed.name;
        helper.role = proposed.role;
        helper.symbol = proposed.symbol;
        helper.instructions = proposed.instructions;
        helper.created = QDateTime::currentDateTime();
        helper.pinned = true;
        return helpers->add(helper);
    };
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
    interview.markInterviewDone = [] {
        Store& store = Store::shared();
        Settings settings = store.settings();
        settings.onboardingInterviewDone = true;
        store.setSettings(settings);
    };
    interview.addProfileNote = [memory](const QString& note) { memory->addProfileNote(note); };
    interview.log = [](const QString& line) { diagnosticLog(line); };
    return std::make_unique<WelcomeFlow>(std::move(services));
}

} // namespace vimsel
