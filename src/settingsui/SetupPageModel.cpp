#include "settingsui/SetupPageModel.h"

#include "settingsui/api/SetupAccess.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "store/Store.h"

namespace vimsel {

namespace {

const QString checking = QStringLiteral("Checking…");
const QString ready = QStringLiteral("Ready");
const QString showInDockKey = QStringLiteral("showInDock");
const QString accessibilityDetail = QStringLiteral("For your keys in every app, and to type text where your cursor is.");

QVariantMap setupRow(const QString& key, const QString& title, const QString& detail, const QString& symbol,
                     const QString& status, const QString& tone, const QString& action, bool needsYou)
{
    return {{QStringLiteral("key"), key},       {QStringLiteral("title"), title},   {QStringLiteral("detail"), detail},
            {QStringLiteral("symbol"), symbol}, {QStringLiteral("status"), status}, {QStringLiteral("tone"), tone},
            {QStringLiteral("action"), action}, {QStringLiteral("needsYou"), needsYou}};
}

} // namespace

SetupPageModel::SetupPageModel(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
    , m_updates(m_in.updater, m_in.sendDiagnostics)
    , m_browser(m_in.browser)
    , m_agentReach(m_in.makeAgentReach ? m_in.makeAgentReach() : nullptr)
    , m_speechStatus(checking)
{
    m_lastSnapshot = snapshot();
    connect(m_in.store, &Store::settingsChanged, this, &SetupPageModel::changed);
    m_watch = m_in.access->watch([self = QPointer<SetupPageModel>(this)] {
        if (self)
            self->recheck();
    });
    recheck();
    checkSpeechModel();
}

QString SetupPageModel::snapshot() const
{
    const auto bit = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    return bit(m_in.access->microphone()) + u'-' + bit(m_in.access->keysAndTyping()) + u'-'
           + bit(m_in.access->accessibilityBus());
}

void SetupPageModel::recheck()
{
    m_in.access->refresh([self = QPointer<SetupPageModel>(this)] {
        if (!self)
            return;
        const QString now = self->snapshot();
        if (now == self->m_lastSnapshot)
            return;
        self->m_lastSnapshot = now;
        Q_EMIT self->changed();
    });
}

QVariantMap SetupPageModel::microphoneRow() const
{
    if (m_in.access->microphone())
        return setupRow(QStringLiteral("microphone"), QStringLiteral("Microphone"), QStringLiteral("To hear you."),
                        QStringLiteral("mic"), QStringLiteral("Allowed"), QStringLiteral("mint"), {}, false);
    return setupRow(QStringLiteral("microphone"), QStringLiteral("Microphone"),
                    QStringLiteral("To hear you. No sound server answers, or it has no microphone: plug one in "
                                   "or start PipeWire or PulseAudio."),
                    QStringLiteral("mic"), QStringLiteral("Not allowed"), QStringLiteral("peach"), {}, true);
}

QVariantMap SetupPageModel::accessibilityRow() const
{
    const QString key = QStringLiteral("accessibility");
    const QString title = QStringLiteral("Accessibility");
    const QString symbol = QStringLiteral("accessibility");
    if (!m_in.access->keysAndTyping())
        return setupRow(key, title,
                        accessibilityDetail
                            + QStringLiteral(" This needs an X11 session: here keys can't be watched or typed."),
                        symbol, QStringLiteral("Not allowed"), QStringLiteral("peach"), {}, true);
    if (!m_in.access->accessibilityBus())
        return setupRow(key, title,
                        accessibilityDetail
                            + QStringLiteral(" The accessibility bus is off; apps already open may need a restart "
                                             "after it is on."),
                        symbol, QStringLiteral("Not allowed"), QStringLiteral("peach"), QStringLiteral("Turn on"), true);
    return setupRow(key, title, accessibilityDetail, symbol, QStringLiteral("Allowed"), QStringLiteral("mint"), {},
                    false);
}

QVariantMap SetupPageModel::speechRow() const
{
    const QString key = QStringLiteral("speech");
    const QString title = QStringLiteral("Speech model");
    const QString symbol = QStringLiteral("globe");
    if (m_speechStatus == ready) {
        const QString id = m_in.store->settings().localeID;
        const QString name = m_in.languageName ? m_in.languageName(id) : QString();
        return setupRow(key, title, (name.isEmpty() ? id : name) + QStringLiteral(", on this computer."), symbol, ready,
                        QStringLiteral("mint"), {}, false);
    }
    if (m_speechStatus == checking)
        return setupRow(key, title, QStringLiteral("Checking this computer for the speech model…"), symbol,
                        QStringLiteral("Checking"), QStringLiteral("grey"), {}, false);
    return setupRow(key, title, m_speechStatus, symbol, QStringLiteral("Not on this computer"), QStringLiteral("peach"),
                    QStringLiteral("Check again"), true);
}

QVariantList SetupPageModel::requiredRows() const
{
    return {microphoneRow(), accessibilityRow(), speechRow()};
}

bool SetupPageModel::showInTaskbar() const
{
    return m_in.preferences->boolValue(showInDockKey);
}

void SetupPageModel::setShowInTaskbar(bool on)
{
    m_in.preferences->setBool(showInDockKey, on);
    if (hookFilled(bool(m_in.setRegular), "settingsui: setup page model", "set regular"))
        m_in.setRegular(on);
    Q_EMIT changed();
}

bool SetupPageModel::footerShown() const
{
    return !m_in.store->settings().hasCompletedOnboarding;
}

bool SetupPageModel::allSet() const
{
    return m_in.access->microphone() && m_in.access->accessibility();
}

QString SetupPageModel::footerText() const
{
    if (allSet())
        return QStringLiteral("Everything Vimsel needs is on.");
    QStringList missing;
    if (!m_in.access->microphone())
        missing.append(QStringLiteral("the microphone"));
    if (!m_in.access->accessibility())
        missing.append(QStringLiteral("Accessibility"));
    return QStringLiteral("Allow ") + missing.join(QStringLiteral(" and "))
           + QStringLiteral(" to finish setup. This page follows as soon as it changes.");
}

void SetupPageModel::perform(const QString& key)
{
    if (key == QLatin1String("accessibility")) {
        if (m_in.access->keysAndTyping() && !m_in.access->accessibilityBus() && m_in.setAccessibilityBus)
            switchBusOn(this, m_in.setAccessibilityBus);
        else
            recheck();
    } else if (key == QLatin1String("speech")) {
        checkSpeechModel();
    }
}

void SetupPageModel::finish()
{
    if (!allSet())
        return;
    Settings settings = m_in.store->settings();
    settings.hasCompletedOnboarding = true;
    m_in.store->setSettings(settings);
}

void SetupPageModel::checkSpeechModel()
{
    m_speechStatus = checking;
    Q_EMIT changed();
    if (!hookFilled(bool(m_in.prepareSpeech), "settingsui: setup page model", "prepare speech"))
        return;
    runSpeechCheck(this, ++m_speechGeneration, m_in.prepareSpeech, m_in.store->settings().localeID);
}

QCoro::Task<> SetupPageModel::switchBusOn(QPointer<SetupPageModel> self, std::function<QCoro::Task<bool>(bool)> setBus)
{
    co_await setBus(true);
    if (self)
        self->recheck();
}

QCoro::Task<> SetupPageModel::runSpeechCheck(QPointer<SetupPageModel> self, int generation,
                                             std::function<QCoro::Task<std::optional<QString>>(QString)> prepare,
                                             QString language)
{
    const std::optional<QString> failure = co_await prepare(language);
    if (!self || generation != self->m_speechGeneration)
        co_return;
    self->m_speechStatus = failure.value_or(ready);
    Q_EMIT self->changed();
}

void SetupPageModel::runWelcomeAgain()
{
    if (hookFilled(bool(m_in.showWelcome), "settingsui: setup page model", "show welcome"))
        m_in.showWelcome();
}

void SetupPageModel::replayTour()
{
    if (hookFilled(bool(m_in.replayTour), "settingsui: setup page model", "replay tour"))
        m_in.replayTour();
}

void SetupPageModel::redoInterview()
{
    if (hookFilled(bool(m_in.redoInterview), "settingsui: setup page model", "redo interview"))
        m_in.redoInterview();
}

} // namespace vimsel
