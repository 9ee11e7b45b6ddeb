/*
 * Presents the running recording to the page by computing most properties afresh from the recorder
 * when they are read. The constructor ties signals of the recorder, the cloud service and a
 * one-second timer to the model's own, which tell the page what to read again. The state kept here
 * is the last line count and the catch-up: its label, its answer and whether it is under way. A
 * catch-up runs as a coroutine that writes its result back once the AI service answers.
 */
#include "meetingsui/LiveMeetingModel.h"

#include "cloud/AIService.h"
#include "cloud/CloudService.h"
#include "kit/OutsideText.h"
#include "kit/TimestampText.h"
#include "meetings/api/MeetingRecorder.h"
#include "meetings/api/MeetingTitles.h"

#include <QPointer>

#include <cmath>

namespace vimsel {

// m_services is declared before m_count and so is already filled when the count is taken from it.
// Starting from the present count means lines that were there before do not signal as new.
LiveMeetingModel::LiveMeetingModel(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_count(m_services.recorder.liveSegments().size())
{
    MeetingRecorder& recorder = m_services.recorder;
    connect(&recorder, &MeetingRecorder::recordingChanged, this, &LiveMeetingModel::changed);
    // The status line is notified by `ticked`, not `changed`, so a change of the recording has to
    // emit both.
    connect(&recorder, &MeetingRecorder::recordingChanged, this, &LiveMeetingModel::ticked);
    connect(&recorder, &MeetingRecorder::levelsChanged, this, &LiveMeetingModel::levelsChanged);
    connect(&recorder, &MeetingRecorder::liveSegmentsChanged, this, &LiveMeetingModel::followSegments);
    connect(&m_services.cloud, &CloudService::accountChanged, this, &LiveMeetingModel::changed);
    m_timeline.setInterval(1000);
    connect(&m_timeline, &QTimer::timeout, this, &LiveMeetingModel::ticked);
    m_timeline.start();
}

double LiveMeetingModel::barHeight(float level)
{
    const double c = 4.0 * double(level);
    // Level 0.1 gives 3 + 11·0.4 = 7.4, and from 0.25 up the bar stays at 14. The test c > 0 is
    // false for NaN as well as for negative levels, which std::min alone would let through.
    return 3 + 11 * (c > 0 ? std::min(c, 1.0) : 0.0);
}

QString LiveMeetingModel::statusLine(const MeetingRecorder& recorder, const QDateTime& now)
{
    // Without a start time the line reads as if recording began now.
    const QDateTime started = recorder.startedAt().value_or(now);
    QString line = QStringLiteral("Started ") + MeetingTitles::shortTime(started) + QStringLiteral(" · ")
        + MeetingTitles::durationText(recorder.elapsed(now)) + QStringLiteral(" so far");
    // "You" is left out of the count: with "You" and two more names the line ends in "you and 2
    // others". With nobody else that part is dropped.
    const qsizetype others = std::count_if(recorder.attendees.cbegin(), recorder.attendees.cend(),
                                           [](const QString& name) { return name != QStringLiteral("You"); });
    if (others >= 1)
        line += QStringLiteral(" · you and ") + QString::number(others) + QStringLiteral(" other")
            + (others == 1 ? QString() : QStringLiteral("s"));
    return line;
}

QString LiveMeetingModel::title() const
{
    const MeetingRecorder& recorder = m_services.recorder;
    return OutsideText::isolated(
        MeetingTitles::liveMeetingTitle(recorder.pendingTitle(), recorder.appHint, recorder.startedAt()));
}

bool LiveMeetingModel::paused() const
{
    return m_services.recorder.isPaused();
}

QString LiveMeetingModel::statusLine() const
{
    return statusLine(m_services.recorder, m_services.now());
}

QVariantList LiveMeetingModel::segments() const
{
    QVariantList list;
    for (const MeetingSegment& segment : m_services.recorder.liveSegments()) {
        list.append(QVariantMap{{QStringLiteral("time"), timestampText(segment.start)},
                                {QStringLiteral("speaker"), segment.speaker},
                                {QStringLiteral("text"), segment.text}});
    }
    return list;
}

bool LiveMeetingModel::hasSegments() const
{
    return !m_services.recorder.liveSegments().isEmpty();
}

QVariantList LiveMeetingModel::bars() const
{
    const QList<float> levels = m_services.recorder.levels();
    QVariantList list;
    // Takes the newest levels: of 10, it skips the first 3. With fewer than shownLevels the
    // difference is negative, and the maximum with 0 keeps them all.
    for (float level : levels.mid(std::max<qsizetype>(0, levels.size() - shownLevels)))
        list.append(barHeight(level));
    return list;
}

bool LiveMeetingModel::canUseAI() const
{
    return m_services.cloud.canUseAI();
}

QString LiveMeetingModel::menuTitle() const
{
    return m_working ? QStringLiteral("Catching up…") : QStringLiteral("What did I miss?");
}

bool LiveMeetingModel::menuEnabled() const
{
    return !m_working && hasSegments();
}

QString LiveMeetingModel::hint() const
{
    if (m_working)
        return QStringLiteral("Reading the ") + m_span.toLower() + QStringLiteral(". Lines keep arriving below.");
    return QStringLiteral("Lines appear as people finish sentences.");
}

void LiveMeetingModel::followSegments()
{
    const qsizetype count = m_services.recorder.liveSegments().size();
    const bool grew = count != m_count;
    // Stored even while paused, so lines that came during a pause do not count as new afterwards.
    // An update that leaves the number of lines the same emits no linesAdded.
    m_count = count;
    Q_EMIT segmentsChanged();
    // menuEnabled depends on the lines but is notified by `changed`, so segmentsChanged alone
    // would leave the menu stale.
    Q_EMIT changed();
    if (grew && !paused())
        Q_EMIT linesAdded();
}

void LiveMeetingModel::startCatchUp(double minutes, const QString& label)
{
    // One catch-up at a time; a second request is dropped. An earlier answer stays until the new
    // one replaces it.
    if (m_working)
        return;
    m_working = true;
    m_span = label;
    Q_EMIT changed();
    // The lines are handed over as they are now, so later ones are not part of this answer.
    // `changed` goes out first, so the page shows the work under way before it begins.
    runCatchUp(this, m_services.ai, m_services.recorder.liveSegments(), minutes);
}

// Static, with a guarded pointer, because the model may be destroyed during the wait. `ai` is a
// plain reference and has to outlive the call.
QCoro::Task<> LiveMeetingModel::runCatchUp(QPointer<LiveMeetingModel> self, AIService& ai,
                                           QList<MeetingSegment> segments, double minutes)
{
    const bool whole = minutes < 0;
    const AIResult<QString> answer = co_await ai.catchUp(std::move(segments), whole ? 0 : minutes, whole);
    if (!self)
        co_return;
    // A failure fills the same field with its description, so the page shows either outcome in the
    // same place.
    self->m_catchUp = answer ? answer.value() : answer.error().description();
    self->m_working = false;
    Q_EMIT self->changed();
}

void LiveMeetingModel::hideCatchUp()
{
    // Clears only the answer shown. A catch-up still under way goes on and shows its result when
    // it finishes.
    m_catchUp.reset();
    Q_EMIT changed();
}

} // namespace vimsel
