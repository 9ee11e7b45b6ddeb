#include "jobpage/PageModel.h"

#include "jobpage/BlockTexts.h"
#include "jobpage/PageHeaderText.h"
#include "jobpage/PageParser.h"
#include "jobpage/PageValues.h"
#include "jobpage/PaperDial.h"
#include "jobpage/StepLooks.h"
#include "jobs/PlainJobSummary.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "store/DiagnosticLog.h"

#include <QLocale>
#include <QPointer>
#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace vimsel {

PageModel::PageModel(Hooks hooks, PageActions::Hooks actions, QObject* parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
    , m_rows(this, true)
{
    if (!m_hooks.clock)
        m_hooks.clock = &platform::Clock::system();
    m_actions = new PageActions(*this, std::move(actions));
    m_now = currentTime();
}

PageModel::~PageModel() = default;

QDateTime PageModel::currentTime() const
{
    return m_hooks.now ? m_hooks.now() : QDateTime::currentDateTime();
}

std::optional<QUrl> PageModel::outputFile(const QString& name) const
{
    if (!m_job || !hookFilled(bool(m_hooks.outputFile), "job page", "output file"))
        return std::nullopt;
    return m_hooks.outputFile(*m_job, name);
}

// One timer for every countdown of the page, while it has one.
void PageModel::followCountdowns()
{
    const bool any = std::any_of(m_blocks.cbegin(), m_blocks.cend(), [](const PageItem& item) {
        return item.block.kind() == PageBlock::Kind::countdown;
    });
    if (!any) {
        m_countdown.reset();
        return;
    }
    if (m_countdown)
        return;
    QPointer<PageModel> self(this);
    m_countdown = m_hooks.clock->after(countdownSeconds, [self] {
        if (!self)
            return;
        self->m_countdown.reset();
        self->m_now = self->currentTime();
        Q_EMIT self->nowChanged();
        self->followCountdowns();
    });
}

bool PageModel::isMorningPaper(const Job& job)
{
    return job.brief.contains(QLatin1String(morningBriefPhrase))
        || job.title.contains(QLatin1String("morning paper"), Qt::CaseInsensitive);
}

void PageModel::show(const Job& job, const QString& text, bool oversized, bool repaired)
{
    // The refresh's common case: nothing moved.
    if (m_job == job && text == m_source && m_jobID == job.id && oversized == m_oversized && repaired == m_repaired)
        return;
    const bool oversizedBefore = std::exchange(m_oversized, oversized);
    const bool repairedBefore = std::exchange(m_repaired, repaired);
    const std::optional<Job> before = m_job;
    const bool morningBefore = m_morning;
    const QStringList extraBefore = m_body.extraOutputs;
    const bool folderBefore = m_body.showsFolderButton;
    const Derived derivedBefore = m_derived;
    bool blocksChanged = false;

    m_job = job;
    if (text != m_source) {
        m_source = text;
        QList<PageItem> blocks = pageItems(parsePage(text));
        blocksChanged = blocks != m_blocks;
        m_blocks = std::move(blocks);
        if (blocksChanged) {
            m_now = currentTime();
            Q_EMIT nowChanged();
            m_countdown.reset();
            followCountdowns();
        }
    }
    m_morning = isMorningPaper(job);
    m_body = PageBody::of(m_job, m_blocks, m_morning, [this](const QString& name) { return outputFile(name); });
    m_rows.sync(m_body.rows, m_body.showsSteps ? m_body.leadCount : -1);

    Derived derived;
    derived.subtitle = pageHeaderLine(job, m_morning, readingMinutes(m_source), currentTime());
    if ((job.status == Job::Status::failed || job.status == Job::Status::stopped)
        && hookFilled(bool(m_hooks.classifyFailure), "job page", "classify failure"))
        derived.failure = m_hooks.classifyFailure(job);
    if (derived.failure)
        derived.failureText = failureExplanation(job, *derived.failure, !m_blocks.isEmpty() || !job.outputs.isEmpty());
    m_derived = derived;

    if (blocksChanged || before != m_job || oversizedBefore != m_oversized || repairedBefore != m_repaired || morningBefore != m_morning || extraBefore != m_body.extraOutputs
        || folderBefore != m_body.showsFolderButton || !(derivedBefore == m_derived))
        Q_EMIT changed();
}

std::optional<QString> PageModel::deliverable() const
{
    if (!m_job || m_job->status != Job::Status::done || m_job->outputs.isEmpty())
        return std::nullopt;
    return m_job->outputs.first();
}

int PageModel::done() const
{
    return m_job ? m_job->checklistProgress().first : 0;
}

int PageModel::total() const
{
    return m_job ? m_job->checklistProgress().second : 0;
}

QString PageModel::dialLabel() const
{
    return m_job ? PaperDial::accessibleLabel(m_job->status, done(), total()) : QString();
}

QVariantList PageModel::barSegments() const
{
    QVariantList out;
    if (!m_job)
        return out;
    for (const StepBarSegment& segment : stepBarSegments(m_job->steps))
        out.append(QVariantMap{{QStringLiteral("color"), segment.color}, {QStringLiteral("opacity"), segment.opacity}});
    return out;
}

QString PageModel::failureButton() const
{
    if (!m_derived.failure.has_value())
        return {};
    return m_derived.failure->action == JobFailure::Action::signIn ? QStringLiteral("Sign in")
                                                                    : QStringLiteral("Run again");
}

QString PageModel::failureExplanation(const Job& job, const JobFailure& failure, bool hasWork)
{
    const QString prefix = job.summary.value_or(QString()).contains(QLatin1String("stopped unexpectedly"),
                                                                     Qt::CaseInsensitive)
        ? QStringLiteral("Something went wrong on the AI's side. ")
        : QString();
    if (failure.action == JobFailure::Action::runAgain && hasWork)
        return prefix + QStringLiteral("What it made so far is below; running it again starts over with the same brief.");
    if (failure.line.isEmpty())
        return QStringLiteral("Run it again to start over.");
    return prefix + failure.line;
}

QString PageModel::title() const
{
    return m_job ? OutsideText::isolated(m_job->title) : QString();
}

QString PageModel::emptySentence() const
{
    if (!m_job)
        return {};
    if (m_oversized)
        return OutsideText::isolated(m_job->title) + QStringLiteral(" wrote a page over 1 MiB, too large to show.")
            + (m_job->outputs.isEmpty() ? QString() : QStringLiteral(" Its files are below."));
    switch (m_job->status) {
    case Job::Status::working: return QStringLiteral("The page fills in as the job works.");
    case Job::Status::done:
        return OutsideText::isolated(m_job->title) + QStringLiteral(" finished without a page.")
            + (m_job->outputs.isEmpty() ? QString() : QStringLiteral(" Its files are below."));
    case Job::Status::failed:
    case Job::Status::stopped: break;
    }
    return {};
}

QString PageModel::repairNote() const
{
    return m_job && m_repaired
        ? QStringLiteral("Some of this page wasn't valid text; those parts show as \uFFFD.")
        : QString();
}

QString PageModel::emptySummary() const
{
    if (!m_job || m_job->status != Job::Status::done || !m_job->summary)
        return {};
    return Graphemes::left(plainJobSummary(*m_job->summary), 1000);
}

QVariantList PageModel::stepCards() const
{
    QVariantList out;
    if (!m_job)
        return out;
    for (const StepCard& card : stepListCards(m_job->steps.mid(0, PageBody::stepsShown)))
        out.append(QVariantMap{{QStringLiteral("text"), card.text},
                               {QStringLiteral("look"), card.lookName()},
                               {QStringLiteral("value"), card.accessibleValue()}});
    return out;
}

int PageModel::readMinutes() const
{
    return readingMinutes(m_source);
}

void PageModel::openFolder()
{
    if (m_job && hookFilled(bool(m_hooks.openFolder), "job page", "folder"))
        m_hooks.openFolder(*m_job);
}

void PageModel::close()
{
    if (hookFilled(bool(m_hooks.close), "job page", "close"))
        m_hooks.close();
}

void PageModel::runAgain()
{
    if (m_job && hookFilled(bool(m_hooks.runAgain), "job page", "run again"))
        m_hooks.runAgain(*m_job);
}

void PageModel::takeFailureAction()
{
    if (!m_job || !m_derived.failure)
        return;
    if (m_derived.failure->action == JobFailure::Action::signIn) {
        if (hookFilled(bool(m_hooks.takeFailureAction), "job page", "failure action"))
            m_hooks.takeFailureAction(*m_job);
        return;
    }
    runAgain();
}

QString PageModel::mastheadKicker() const
{
    const QDateTime day = m_job ? m_job->started.toLocalTime() : currentTime();
    const QString words = m_hooks.dates ? m_hooks.dates->format(day, QStringLiteral("EEEEdMMMM"))
                                        : QLocale().toString(day.date(), QStringLiteral("dddd d MMMM"));
    return vimsel::mastheadKicker(words);
}

void PageModel::openLink(const QString& link)
{
    if (const std::optional<QUrl> url = PageValues::safeLink(link); url && hookFilled(bool(m_hooks.openUrl), "job page", "link"))
        m_hooks.openUrl(*url);
}

} // namespace vimsel
