#include "helpers/HelperCardModel.h"

#include "helpers/HelperStatus.h"
#include "kit/DayDistanceText.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "kit/TextTrim.h"
#include "platform/LocaleDateFormat.h"

namespace vimsel {

HelperCardModel::HelperCardModel(Hooks hooks, QObject* parent) : QObject(parent), m_hooks(std::move(hooks)) {}

void HelperCardModel::show(const Helper& helper, const QList<Job>& recent, int remembers)
{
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
    if (m_hooks.startJob)
        m_hooks.startJob(Graphemes::left(text, titleLimit), text, m_helper);
    return true;
}

void HelperCardModel::openRun(const QString& id)
{
    const QUuid job(id);
    if (!job.isNull() && m_hooks.openJobPage)
        m_hooks.openJobPage(job);
    close();
}

void HelperCardModel::openFolder()
{
    if (m_hooks.openFolder)
        m_hooks.openFolder(m_helper);
}

void HelperCardModel::openSettings()
{
    if (m_hooks.openSettings)
        m_hooks.openSettings();
    close();
}

void HelperCardModel::close()
{
    if (m_hooks.close)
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
