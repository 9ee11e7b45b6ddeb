#include "helpers/HelperCardModel.h"

#include "helpers/HelperStatus.h"
#include "kit/DayDistanceText.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "kit/TextTrim.h"
#include "platform/LocaleDateFormat.h"
#include "store/DiagnosticLog.h"

namespace vimsel {

HelperCardModel::HelperCardModel(Hooks hooks, QObject* parent) : QObject(parent), m_hooks(std::move(hooks)) {}

template <typename F> bool HelperCardModel::filled(const F& hook, const char* name) const
{
    return hookFilled(bool(hook), "helpers: the task card", name);
}

void HelperCardModel::show(const Helper& helper, const QList<Job>& recent, int remembers)
{
    if (helper.id != m_helper.id)
        m_refusal.clear();
    m_helper = helper;
    m_recent = recent.mid(0, recentLimit);
    m_working.reset();
    for (const Job& job : std::as_const(m_recent)) {
        if (job.status == Job::Status::working) {
            m_working = job;
            break;
        }
    }
    m_remembers = remembers;
    Q_EMIT changed();
}

QString HelperCardModel::name() const
{
    return OutsideText::isolated(m_helper.name);
}

QString HelperCardModel::fieldTitle() const
{
    return QStringLiteral("Task for ") + OutsideText::isolated(m_helper.name);
}

QString HelperCardModel::subtitle() const
{
    if (!m_working)
        return m_helper.role;
    return HelperStatus::line(m_helper, m_working, m_hooks.now(), m_hooks.locale);
}

QString HelperCardModel::placeholder() const
{
    return QStringLiteral("Give ") + OutsideText::isolated(m_helper.name)
        + (working() ? QStringLiteral(" another task\u2026") : QStringLiteral(" a task\u2026"));
}

int HelperCardModel::done() const
{
    return m_working ? m_working->checklistProgress().first : 0;
}

int HelperCardModel::total() const
{
    return m_working ? m_working->checklistProgress().second : 0;
}

QVariantList HelperCardModel::recent() const
{
    QVariantList rows;
    const QDateTime now = m_hooks.now();
    for (const Job& job : m_recent) {
        const auto [done, total] = job.checklistProgress();
        const int steps = std::max(total, 1);
        std::optional<QDateTime> when;
        if (job.status != Job::Status::working)
            when = job.finished.value_or(job.started);
        rows.append(QVariantMap{
            {QStringLiteral("id"), job.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("title"), OutsideText::isolated(job.title)},
            {QStringLiteral("steps"), steps},
            {QStringLiteral("done"), job.status == Job::Status::done ? steps : done},
            {QStringLiteral("failed"), job.status == Job::Status::failed || job.status == Job::Status::stopped},
            {QStringLiteral("when"), m_hooks.dates ? runWhenLabel(when, now, *m_hooks.dates, m_hooks.locale)
                                                   : QString()},
        });
    }
    return rows;
}

QString HelperCardModel::remembersText() const
{
    if (m_remembers < 1)
        return {};
    return QStringLiteral("Remembers %1 thing%2").arg(m_remembers).arg(m_remembers == 1 ? "" : "s");
}

bool HelperCardModel::canStart(const QString& task)
{
    return Graphemes::count(trimmedSpaces(task)) > 2;
}

bool HelperCardModel::start(const QString& task)
{
    const QString text = task.trimmed();
    if (Graphemes::count(text) <= 2)
        return false;
    const JobStartOutcome outcome = filled(m_hooks.startJob, "start")
                                        ? m_hooks.startJob(Graphemes::left(text, titleLimit), text, m_helper)
                                        : JobStartOutcome::notReady();
    m_refusal = outcome.started ? QString() : outcome.refusal;
    Q_EMIT changed();
    return outcome.started;
}

void HelperCardModel::taskEdited()
{
    if (m_refusal.isEmpty())
        return;
    m_refusal.clear();
    Q_EMIT changed();
}

void HelperCardModel::openRun(const QString& id)
{
    const QUuid job(id);
    if (!job.isNull() && filled(m_hooks.openJobPage, "job page"))
        m_hooks.openJobPage(job);
    close();
}

void HelperCardModel::openFolder()
{
    if (filled(m_hooks.openFolder, "folder"))
        m_hooks.openFolder(m_helper);
}

void HelperCardModel::openSettings()
{
    if (filled(m_hooks.openSettings, "settings"))
        m_hooks.openSettings();
    close();
}

void HelperCardModel::close()
{
    if (filled(m_hooks.close, "close"))
        m_hooks.close();
}

QString HelperCardModel::runWhenLabel(const std::optional<QDateTime>& date, const QDateTime& now,
                                      platform::LocaleDateFormat& dates, const QString& locale)
{
    if (!date)
        return QStringLiteral("Now");
    const double hours = double(date->secsTo(now)) / 3600;
    if (hours < 20)
        return HelperStatus::capitalised(namedRelativeText(*date, now, locale));
    const qint64 days = daysBetween(*date, now);
    if (days <= 6)
        return dates.format(*date, QStringLiteral("EEEE"));
    if (days <= 13)
        return QStringLiteral("Last week");
    return dates.format(*date, QStringLiteral("dMMM"));
}

} // namespace vimsel
