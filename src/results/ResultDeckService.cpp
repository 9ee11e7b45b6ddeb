#include "results/ResultDeckService.h"

#include "jobs/BackgroundJobs.h"
#include "platform/SafeFileOpener.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace vimsel {

namespace {

// The stored keys, or none when the text is not an array of texts.
std::optional<QSet<QString>> readKeys(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QSet<QString> keys;
    for (const QJsonValue& key : document.array()) {
        if (!key.isString())
            return std::nullopt;
        keys.insert(key.toString());
    }
    return keys;
}

} // namespace

ResultDeckService::ResultDeckService(BackgroundJobs& jobs, Preferences& preferences, Hooks hooks, QObject* parent)
    : ResultDeck(parent)
    , m_jobs(jobs)
    , m_preferences(preferences)
    , m_now(std::move(hooks.now))
    , m_actions(*this, std::move(hooks.actions))
{
}

QDateTime ResultDeckService::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

void ResultDeckService::start()
{
    if (m_started)
        return;
    m_started = true;
    load();
    // The deck's own notice comes a turn later than the jobs', once every
    // listener of the job list has seen the change.
    connect(&m_jobs, &BackgroundJobs::jobsChanged, this, [this] {
        QTimer::singleShot(0, this, [self = QPointer<ResultDeckService>(this)] {
            if (self)
                Q_EMIT self->changed();
        });
    });
    Q_EMIT changed();
}

void ResultDeckService::load()
{
    const QVariant stored = m_preferences.value(QString::fromLatin1(seenKey));
    if (!stored.isValid()) {
        // A first run: what finished before the deck existed is not news.
        for (const Job& job : m_jobs.finishedJobs(now()))
            m_seen.insert(resultKey(job));
        save();
        return;
    }
    if (const std::optional<QSet<QString>> keys = readKeys(stored.toString()))
        m_seen = *keys;
    else
        diagnosticLog(QStringLiteral("results: the stored seen results don't read; starting with none"));
}

void ResultDeckService::save()
{
    if (m_seen.size() > pruneAbove) {
        QSet<QString> listed;
        for (const Job& job : m_jobs.jobs())
            listed.insert(job.id.toString(QUuid::WithoutBraces).toUpper());
        m_seen.removeIf([&](const QString& key) { return !listed.contains(key.section(u'@', 0, 0)); });
    }
    QJsonArray keys;
    for (const QString& key : std::as_const(m_seen))
        keys.append(key);
    m_preferences.setString(QString::fromLatin1(seenKey),
                            QString::fromUtf8(QJsonDocument(keys).toJson(QJsonDocument::Compact)));
}

QString ResultDeckService::resultKey(const Job& job)
{
    return ResultDeck::resultKey(job.id, job.finished.value_or(job.started));
}

bool ResultDeckService::isInterrupted(const Job& job)
{
    return job.status != Job::Status::done
        && job.summary.value_or(QString()).startsWith(QLatin1String("Interrupted when Vimsel restarted"));
}

QList<Job> ResultDeckService::unseenResults() const
{
    if (!m_started)
        return {};
    QList<Job> unseen = m_jobs.finishedJobs(now());
    unseen.removeIf([this](const Job& job) {
        return m_seen.contains(resultKey(job)) || job.summary == QLatin1String("Stopped.");
    });
    return unseen;
}

QList<Job> ResultDeckService::collapsingInterrupted(const QList<Job>& jobs)
{
    if (std::count_if(jobs.cbegin(), jobs.cend(), isInterrupted) < 2)
        return jobs;
    QList<Job> folded;
    bool first = true;
    for (const Job& job : jobs) {
        if (isInterrupted(job)) {
            if (!first)
                continue;
            first = false;
        }
        folded.append(job);
    }
    return folded;
}

QList<Job> ResultDeckService::interruptedResults() const
{
    QList<Job> interrupted = unseenResults();
    interrupted.removeIf([](const Job& job) { return !isInterrupted(job); });
    return interrupted;
}

QList<Job> ResultDeckService::cardJobs() const
{
    return collapsingInterrupted(unseenResults());
}

bool ResultDeckService::hasPage(const Job& job) const
{
    const QString folder = m_jobs.folder(job);
    return !folder.isEmpty() && platform::SafeFileOpener::isRegularFile(QDir(folder).filePath(QStringLiteral("page.md")));
}

bool ResultDeckService::hasResult(const Job& job) const
{
    if (job.status != Job::Status::done)
        return false;
    return !job.outputs.isEmpty() || hasPage(job);
}

QList<JobSnapshot> ResultDeckService::cards() const
{
    QList<JobSnapshot> cards;
    for (const Job& job : cardJobs())
        cards.append(BackgroundJobs::snapshot(job));
    return cards;
}

void ResultDeckService::step(int delta)
{
    const int n = int(cardJobs().size());
    if (n < 2)
        return;
    m_index = ((m_index + delta) % n + n) % n;
    Q_EMIT changed();
}

void ResultDeckService::show(const QUuid& job)
{
    const QList<Job> cards = cardJobs();
    const auto found = std::find_if(cards.cbegin(), cards.cend(), [&](const Job& card) { return card.id == job; });
    if (found == cards.cend())
        return;
    m_index = int(found - cards.cbegin());
    Q_EMIT changed();
}

void ResultDeckService::markSeen(const Job& job)
{
    QList<Job> group = isInterrupted(job) ? interruptedResults() : QList<Job>();
    if (group.size() < 2)
        group = {job};
    bool added = false;
    for (const Job& member : std::as_const(group)) {
        const QString key = resultKey(member);
        if (!m_seen.contains(key)) {
            m_seen.insert(key);
            added = true;
        }
    }
    if (!added)
        return;
    m_index = std::max(0, std::min(m_index, int(cardJobs().size()) - 1));
    save();
    Q_EMIT changed();
}

void ResultDeckService::markSeen(const QUuid& job)
{
    if (const std::optional<Job> found = m_jobs.job(job))
        markSeen(*found);
}

void ResultDeckService::openPage(const QUuid& job, std::function<void()> closeNotice)
{
    if (const std::optional<Job> found = m_jobs.job(job))
        m_actions.primaryAction(*found, closeNotice);
}

void ResultDeckService::takeFailureAction(const QUuid& job)
{
    if (const std::optional<Job> found = m_jobs.job(job))
        m_actions.primaryAction(*found);
}

} // namespace vimsel
