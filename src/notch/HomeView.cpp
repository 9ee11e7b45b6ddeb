#include "notch/HomeView.h"

#include "cloud/CloudService.h"
#include "dictation/KeyCaps.h"
#include "jobs/api/JobManager.h"
#include "jobs/api/ResultDeck.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "notch/HomePanelController.h"
#include "notch/HomePanelRules.h"
#include "notch/HomeTexts.h"
#include "notch/WorkingLines.h"
#include "platform/SafeFileOpener.h"
#include "store/DiagnosticLog.h"
#include "store/Store.h"

#include <QDir>
#include <QLocale>
#include <QMetaProperty>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

const char* const owner = "notch: home";

QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

std::optional<JobSnapshot> find(const QList<JobSnapshot>& jobs, const QString& id)
{
    const QUuid wanted(id);
    for (const JobSnapshot& job : jobs) {
        if (job.id == wanted)
            return job;
    }
    return std::nullopt;
}

bool isDone(const JobSnapshot& job)
{
    return job.status == JobSnapshot::Status::done;
}

QString dotOf(const JobSnapshot& job)
{
    return isDone(job) ? QStringLiteral("mint") : QStringLiteral("peach");
}

QVariantMap lineMap(const WorkingLine& line)
{
    switch (line.kind) {
    case WorkingLine::Kind::done:
        return {{"kind", "done"}, {"state", "completed"}, {"text", QStringLiteral("%1 done").arg(line.count)}};
    case WorkingLine::Kind::more:
        return {{"kind", "more"}, {"state", ""}, {"text", QStringLiteral("%1 more to go").arg(line.count)}};
    case WorkingLine::Kind::step:
        break;
    }
    return {{"kind", "step"}, {"state", line.step.state}, {"text", Graphemes::left(line.step.text, 80)}};
}

} // namespace

HomeView::HomeView(HomePanelController& panel, std::optional<bool> wideOverride, QObject* parent)
    : QObject(parent)
    , m_panel(panel)
    , m_state(panel.state())
    , m_wideOverride(wideOverride)
{
    // First, so that every other reader of a change reads the new chips.
    connect(this, &HomeView::changed, this, [this] {
        m_earlier.reset();
        if (m_shown)
            m_shown = values();
    });
    // The fields of the state this view reads.
    for (const auto signal : {&HomeMorphState::notchChanged, &HomeMorphState::morningLineChanged,
                              &HomeMorphState::hoveredChanged, &HomeMorphState::stoppingChanged,
                              &HomeMorphState::retryingChanged})
        connect(&m_state, signal, this, &HomeView::changed);
    if (!m_wideOverride)
        connect(&m_state, &HomeMorphState::wideChanged, this, &HomeView::changed);
    connect(&m_panel, &HomePanelController::contentChanged, this, &HomeView::changed);
    if (Store* store = m_panel.sources().store) {
        connect(store, &Store::settingsChanged, this, &HomeView::changed);
        connect(store, &Store::historyChanged, this, &HomeView::changed);
    }
    if (CloudService* cloud = m_panel.sources().cloud)
        connect(cloud, &CloudService::accountChanged, this, &HomeView::changed);
}

QVariantList HomeView::values()
{
    const QMetaObject& meta = staticMetaObject;
    QVariantList out;
    out.reserve(meta.propertyCount() - meta.propertyOffset());
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        if (!meta.property(i).isConstant())
            out.append(meta.property(i).read(this));
    }
    return out;
}

void HomeView::refresh()
{
    m_earlier.reset();
    QVariantList read = values();
    if (m_shown && *m_shown == read)
        return;
    m_shown.reset();
    Q_EMIT changed();
    m_shown = std::move(read);
}

QDateTime HomeView::now() const
{
    return m_panel.sources().now ? m_panel.sources().now() : QDateTime::currentDateTime();
}

QList<JobSnapshot> HomeView::deck() const
{
    return m_panel.deckCards();
}

QList<JobSnapshot> HomeView::shownWorking() const
{
    return HomePanelRules::shownWorkingJobs(m_panel.runningJobs());
}

QList<JobSnapshot> HomeView::earlierJobs() const
{
    JobManager* jobs = m_panel.sources().jobs;
    return jobs ? HomePanelRules::earlierJobs(jobs->recentlyFinished(), deck(), now()) : QList<JobSnapshot>();
}

bool HomeView::jobHasFile(const QUuid& job, const QString& name) const
{
    JobManager* jobs = m_panel.sources().jobs;
    const QString folder = jobs ? jobs->folder(job) : QString();
    return !folder.isEmpty() && platform::SafeFileOpener::isRegularFile(QDir(folder).filePath(name));
}

bool HomeView::wide() const
{
    return m_wideOverride.value_or(m_state.wide());
}

double HomeView::headerHeight() const
{
    return std::max(m_state.notch().height(), 24.0);
}

double HomeView::pillHeight() const
{
    return m_state.notch().height() >= 30 ? 24 : 20;
}

QString HomeView::greeting() const
{
    const HomeSources& sources = m_panel.sources();
    return HomeTexts::greeting(now().time().hour(), sources.fullName ? sources.fullName() : QString());
}

QString HomeView::subtitle() const
{
    return m_state.morningLineText();
}

QString HomeView::wideSubtitle() const
{
    return HomeTexts::statusLine(int(deck().size()), int(shownWorking().size())).value_or(subtitle());
}

QStringList HomeView::holdCaps() const
{
    Store* store = m_panel.sources().store;
    return talkKeyCaps(store ? store->settings() : Settings());
}

bool HomeView::starterHints() const
{
    Store* store = m_panel.sources().store;
    return !store || HomePanelRules::showsStarterHints(store->history());
}

QVariantList HomeView::modeTiles() const
{
    Store* store = m_panel.sources().store;
    const TriggerKey stored = store ? store->settings().triggerKey : TriggerKey::rightControl;
    const QList<QStringList> caps = HomeTexts::modeTileCaps(stored);
    return {
        QVariantMap{{"title", "Dictate"}, {"line", "Hold and speak"}, {"label", "Dictate, Hold and speak"},
                    {"caps", caps[0]}},
        QVariantMap{{"title", "Hands-free"}, {"line", "Double tap"}, {"label", "Hands-free, Double tap"},
                    {"caps", caps[1]}},
        QVariantMap{{"title", "Command"}, {"line", "Edit a selection"}, {"label", "Command, Edit a selection"},
                    {"caps", caps[2]}},
    };
}

QString HomeView::lastAnswer() const
{
    const HomeSources& sources = m_panel.sources();
    const std::optional<HomeSources::LastAnswer> answer = sources.lastAnswer ? sources.lastAnswer() : std::nullopt;
    return answer ? answer->text : QString();
}

QString HomeView::lastAnswerLabel() const
{
    const HomeSources& sources = m_panel.sources();
    const std::optional<HomeSources::LastAnswer> answer = sources.lastAnswer ? sources.lastAnswer() : std::nullopt;
    return HomeTexts::lastAnswerLabel(answer ? answer->at : std::nullopt, QLocale());
}

bool HomeView::jobsIntro() const
{
    const HomeSources& sources = m_panel.sources();
    const bool signedIn = sources.cloud && sources.cloud->canUseAgent();
    return !signedIn || !sources.jobs || !sources.jobs->agentFound();
}

QVariantList HomeView::waitingChips() const
{
    QVariantList chips;
    for (const JobSnapshot& job : deck().mid(0, 2))
        chips.append(QVariantMap{{"id", idText(job.id)}, {"text", job.title}, {"dot", dotOf(job)}});
    return chips;
}

QVariantList HomeView::working() const
{
    const QList<JobSnapshot> jobs = shownWorking();
    QVariantList rows;
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        const JobSnapshot& job = jobs[i];
        const auto [done, total] = job.checklistProgress();
        const bool open = m_state.hovered() ? *m_state.hovered() == job.id : i == 0;
        QVariantList lines;
        for (const WorkingLine& line : WorkingLine::linesOf(job))
            lines.append(lineMap(line));
        QVariantMap current;
        for (const JobSnapshot::Step& step : job.steps) {
            if (step.state == QLatin1String("in_progress")) {
                current = {{"state", step.state}, {"text", Graphemes::left(step.text, 80)}};
                break;
            }
        }
        const QString title = OutsideText::isolated(job.title);
        rows.append(QVariantMap{
            {"id", idText(job.id)},
            {"title", title},
            {"stopLabel", QStringLiteral("Stop ") + title},
            {"stopQuestion", QStringLiteral("Stop ") + title + u'?'},
            {"done", done},
            {"total", total},
            {"count", total > 0 ? QStringLiteral("%1 of %2").arg(done).arg(total) : QString()},
            {"open", open},
            {"stopping", m_state.stopping() == job.id},
            {"lines", lines},
            {"current", current},
            {"line", WorkingLine::currentLine(job)},
        });
    }
    return rows;
}

QString HomeView::workingLabel() const
{
    return QStringLiteral("Working \u00b7 %1").arg(shownWorking().size());
}

int HomeView::deckCount() const
{
    return int(deck().size());
}

QString HomeView::pagerText() const
{
    const int n = deckCount();
    if (n == 0)
        return {};
    const int index = std::clamp(m_panel.sources().deck ? m_panel.sources().deck->index() : 0, 0, n - 1);
    return QStringLiteral("%1 of %2").arg(index + 1).arg(n);
}

QVariantMap HomeView::frontCard() const
{
    const QList<JobSnapshot> cards = deck();
    if (cards.isEmpty())
        return {};
    const int index = std::clamp(m_panel.sources().deck->index(), 0, int(cards.size()) - 1);
    const JobSnapshot& job = cards[index];
    return {{"id", idText(job.id)}, {"title", OutsideText::isolated(job.title)}};
}

QUrl HomeView::frontCardView() const
{
    return m_panel.sources().compactResultCard;
}

QObject* HomeView::frontCardModel()
{
    const QVariantMap front = frontCard();
    const QUuid job(front.value(QStringLiteral("id")).toString());
    const HomeSources& sources = m_panel.sources();
    if (job.isNull() || !sources.makeCompactResultCard) {
        if (m_frontCard)
            m_frontCard->deleteLater();
        m_frontJob = {};
        return nullptr;
    }
    if (!m_frontCard || m_frontJob != job) {
        if (m_frontCard)
            m_frontCard->deleteLater();
        m_frontJob = job;
        m_frontCard = sources.makeCompactResultCard(job, [panel = QPointer<HomePanelController>(&m_panel)] {
            if (panel)
                panel->hide();
        }, this);
    }
    return m_frontCard;
}

QVariantList HomeView::otherCards() const
{
    const QList<JobSnapshot> cards = deck();
    if (cards.isEmpty())
        return {};
    const int index = std::clamp(m_panel.sources().deck->index(), 0, int(cards.size()) - 1);
    QVariantList others;
    for (qsizetype i = 0; i < cards.size() && others.size() < 2; ++i) {
        if (i == index)
            continue;
        const JobSnapshot& job = cards[i];
        const int steps = std::max(1, int(job.steps.size()));
        others.append(QVariantMap{{"id", idText(job.id)},
                                  {"title", OutsideText::isolated(job.title)},
                                  {"bringLabel", QStringLiteral("Bring ") + OutsideText::isolated(job.title)
                                                     + QStringLiteral(" to the front")},
                                  {"steps", steps},
                                  {"done", isDone(job) ? steps : job.checklistProgress().first},
                                  {"failed", !isDone(job)}});
    }
    return others;
}

QString HomeView::moreText() const
{
    return deckCount() > 1 ? QStringLiteral("%1 more").arg(deckCount() - 1) : QString();
}

QString HomeView::deckHint() const
{
    const QString hint = QStringLiteral("Open it, answer it or put it away and it moves to Earlier.");
    return deckCount() > 1 ? hint + QStringLiteral(" Swipe sideways with two fingers to step through.") : hint;
}

QVariantList HomeView::earlier() const
{
    return shownEarlier().chips;
}

const HomeView::Earlier& HomeView::shownEarlier() const
{
    if (m_earlier)
        return *m_earlier;
    Earlier& made = m_earlier.emplace();
    made.jobs = earlierJobs();
    QVariantList& chips = made.chips;
    for (const JobSnapshot& job : made.jobs.mid(0, 6)) {
        const QString title = HomeTexts::chipTitle(job.title);
        chips.append(QVariantMap{
            {"id", idText(job.id)},
            {"text", isDone(job) ? title : title + QStringLiteral(" \u00b7 Run again")},
            {"dot", dotOf(job)},
            {"asking", m_state.retrying() == job.id},
            {"help", isDone(job)
                         ? QStringLiteral("Open ") + OutsideText::isolated(job.title)
                         : QStringLiteral("Run ") + OutsideText::isolated(job.title) + QStringLiteral(" again")},
        });
    }
    return made;
}

QString HomeView::libraryText() const
{
    const qsizetype n = shownEarlier().jobs.size();
    return n >= 7 ? QStringLiteral("%1 more in Library").arg(n - 6) : QString();
}

std::optional<JobSnapshot> HomeView::retryJob(const QList<JobSnapshot>& earlier) const
{
    if (!m_state.retrying())
        return std::nullopt;
    return find(earlier, m_state.retryingText());
}

QVariantMap HomeView::retry() const
{
    const std::optional<JobSnapshot> job = retryJob(shownEarlier().jobs);
    if (!job)
        return {};
    return {{"title", QStringLiteral("Run ") + OutsideText::isolated(job->title) + QStringLiteral(" again?")},
            {"explanation", HomeTexts::retryExplanation(*job, jobHasFile(job->id, QStringLiteral("tmp/screen.jpg")))}};
}

void HomeView::showHome()
{
    m_panel.showPage(HomePanel::Page::Home);
}

void HomeView::showQuickSettings()
{
    m_panel.showPage(HomePanel::Page::Settings);
}

void HomeView::close()
{
    m_panel.hide();
}

void HomeView::typeQuestion()
{
    m_panel.hide();
    if (const HomeSources& sources = m_panel.sources(); hookFilled(bool(sources.showTypedQuestion), owner, "typed question"))
        sources.showTypedQuestion();
}

void HomeView::askMorning(const QString& text)
{
    m_panel.hide();
    if (const HomeSources& sources = m_panel.sources(); hookFilled(bool(sources.askTyped), owner, "ask typed"))
        sources.askTyped(text);
}

void HomeView::openJob(const JobSnapshot& job)
{
    const HomeSources& sources = m_panel.sources();
    if (HomePanelRules::opensOutput(job, jobHasFile(job.id, QStringLiteral("page.md")))) {
        if (hookFilled(sources.jobs, owner, "jobs"))
            sources.jobs->openOutput(job.id);
    } else if (hookFilled(bool(sources.openJobPage), owner, "open job page")) {
        sources.openJobPage(job.id);
    }
}

void HomeView::openResult(const QString& id)
{
    const std::optional<JobSnapshot> job = find(deck(), id);
    if (!job)
        return;
    m_panel.hide();
    openJob(*job);
    m_panel.sources().deck->markSeen(job->id);
}

void HomeView::stepDeck(int delta)
{
    if (ResultDeck* deckOf = m_panel.sources().deck)
        deckOf->step(delta < 0 ? -1 : 1);
}

void HomeView::bringToFront(const QString& id)
{
    if (ResultDeck* deckOf = m_panel.sources().deck)
        deckOf->show(QUuid(id));
}

void HomeView::openLastAnswer()
{
    openLibrary();
}

void HomeView::pressEarlier(const QString& id)
{
    const std::optional<JobSnapshot> job = find(earlierJobs(), id);
    if (!job)
        return;
    if (!isDone(*job)) {
        m_state.setRetrying(m_state.retrying() == job->id ? std::nullopt : std::optional<QUuid>(job->id));
        m_panel.refit();
        return;
    }
    m_panel.hide();
    const HomeSources& sources = m_panel.sources();
    if (jobHasFile(job->id, QStringLiteral("page.md"))) {
        if (hookFilled(bool(sources.openJobPage), owner, "open job page"))
            sources.openJobPage(job->id);
    } else if (hookFilled(sources.jobs, owner, "jobs")) {
        sources.jobs->openOutput(job->id);
    }
}

void HomeView::cancelRetry()
{
    m_state.setRetrying(std::nullopt);
    m_panel.refit();
}

void HomeView::runAgain()
{
    const std::optional<JobSnapshot> job = retryJob(earlierJobs());
    m_state.setRetrying(std::nullopt);
    if (!job)
        return;
    m_panel.hide();
    if (JobManager* jobs = m_panel.sources().jobs; hookFilled(jobs, owner, "jobs"))
        jobs->runAgain(job->id);
}

void HomeView::openLibrary()
{
    m_panel.hide();
    if (const HomeSources& sources = m_panel.sources(); hookFilled(bool(sources.showSettings), owner, "show settings"))
        sources.showSettings(SettingsNavigation::Tab::library);
}

void HomeView::hoverRow(const QString& id, bool entered)
{
    const QUuid job(id);
    if (entered)
        m_state.setHovered(job);
    else if (m_state.hovered() == job)
        m_state.setHovered(std::nullopt);
    m_panel.refit();
}

void HomeView::toggleStop(const QString& id)
{
    const QUuid job(id);
    m_state.setStopping(m_state.stopping() == job ? std::nullopt : std::optional<QUuid>(job));
    m_panel.refit();
}

void HomeView::confirmStop(const QString& id)
{
    if (JobManager* jobs = m_panel.sources().jobs; hookFilled(jobs, owner, "jobs"))
        jobs->stopJob(QUuid(id));
    m_state.setStopping(std::nullopt);
}

void HomeView::openRow(const QString& id)
{
    const QUuid job(id);
    if (m_state.stopping() == job)
        return;
    if (const HomeSources& sources = m_panel.sources(); hookFilled(bool(sources.openJobPage), owner, "open job page"))
        sources.openJobPage(job);
    m_panel.hide();
}

} // namespace vimsel
