/*
 * Plays a scripted typing run once the user's next spoken words arrive. appeared() leads to
 * listen(), which puts a handler in the shared words slot or tries again on a timer; the words
 * then pass through cleanHeard() to run(), which frees the slot and starts the play() coroutine.
 * play() changes the rows, ticks and pointer and emits changed as it goes. Each run has its own
 * StoppableRun, so stop() or a newer run can end it at its next check.
 */
#include "onboarding/DriveDemo.h"

#include "kit/Graphemes.h"
#include "onboarding/StoppableRun.h"
#include "screen/api/CompanionCursor.h"
#include "store/DiagnosticLog.h"
#include "talk/api/AssistantController.h"
#include "voice/api/SoundCues.h"

#include <algorithm>

namespace vimsel {

namespace {

constexpr int rowCount = 3;

bool trimmable(QChar c)
{
    return c.isSpace() || c.isPunct();
}

} // namespace

DriveDemo::DriveDemo(Services services, std::function<void()> onDone, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_onDone(std::move(onDone)), m_rows(rowCount)
{
}

DriveDemo::~DriveDemo()
{
    stop();
}

QStringList DriveDemo::practiceRows()
{
    return {QStringLiteral("Show Vimsel what you're working on"), QStringLiteral("Ask it when you're stuck"),
            QStringLiteral("Let it do the clicking")};
}

std::optional<QString> DriveDemo::cleanHeard(const QString& text)
{
    // The two scans stop where they meet, so text of only spaces and punctuation gives none, while
    // " Open it, please! " becomes "Open it, please".
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && trimmable(text.at(from)))
        ++from;
    while (to > from && trimmable(text.at(to - 1)))
        --to;
    if (from == to)
        return std::nullopt;
    return Graphemes::left(text.mid(from, to - from), 80);
}

void DriveDemo::appeared()
{
    if (m_finished) {
        if (m_onDone)
            m_onDone();
        return;
    }
    listen();
}

void DriveDemo::listen()
{
    m_retry.reset();
    if (m_running)
        return;
    // Guarded, so a handler or timer callback that fires after the demo is gone does nothing.
    QPointer<DriveDemo> self(this);
    if (m_services.heard.take([self](const QString& words) {
            if (self)
                self->heardWords(words);
        }))
        return;
    // A job question waits for words in the slot: the demo arms once it frees.
    if (hookFilled(bool(m_services.clock), "onboarding: drive demo", "clock"))
        m_retry = m_services.clock->after(slotRetrySeconds, [self] {
            if (self)
                self->listen();
        });
}

void DriveDemo::heardWords(const QString& text)
{
    m_heard = cleanHeard(text);
    Q_EMIT changed();
    run();
}

void DriveDemo::run()
{
    if (m_running)
        return;
    m_retry.reset();
    m_services.heard.release();
    m_running = true;
    // A closing line still spoken from the last run ends.
    if (m_run)
        m_run->stop();
    // A fresh token for each run: with the stopped one, the new run would end at its first check.
    m_run = std::make_shared<StoppableRun>();
    Q_EMIT changed();
    play(this, m_run);
}

void DriveDemo::restart()
{
    if (m_running)
        return;
    // play() writes rows by index, so the list must hold rowCount empty strings rather than be
    // empty.
    m_rows = QStringList(rowCount);
    m_ticked.clear();
    m_finished = false;
    m_heard.reset();
    run();
}

void DriveDemo::stop()
{
    m_retry.reset();
    if (m_run)
        std::exchange(m_run, nullptr)->stop();
    m_services.heard.release();
    // A finished run leaves the pointer on its last row, so that still has to be cleared and
    // announced. With no run and no pointer nothing visible changes, and no signal goes out.
    if (!m_running && m_pointer < 0)
        return;
    m_running = false;
    m_pointer = -1;
    Q_EMIT changed();
}

QCoro::Task<> DriveDemo::play(QPointer<DriveDemo> demo, std::shared_ptr<StoppableRun> run)
{
    // Every wait is followed by a check: a stopped run does nothing more.
    const auto over = [&demo, &run] { return !demo || run->stopped(); };
    // Copied, so the closing part can still reach the cursor and the assistant if the demo is
    // deleted meanwhile.
    Services services = demo->m_services;
    platform::Clock& clock = *services.clock;
    if (QPointer<AssistantController> assistant = services.assistant ? services.assistant() : nullptr)
        co_await assistant->speakWithReveal(startLine, [](int) {}, run->cancelled);
    const QStringList texts = practiceRows();
    for (int i = 0; i < rowCount; ++i) {
        if (over())
            co_return;
        demo->m_pointer = i;
        Q_EMIT demo->changed();
        co_await pauseRun(run, clock, 0.45);
        const QString& text = texts[i];
        const qsizetype length = Graphemes::count(text);
        // Rows grow by whole graphemes, so no character shows half built. The 22 of "Let it do the
        // clicking" take about 0.48 seconds.
        for (qsizetype k = 1; k <= length; ++k) {
            if (over())
                co_return;
            demo->m_rows[i] = Graphemes::left(text, k);
            Q_EMIT demo->changed();
            co_await pauseRun(run, clock, 0.022);
        }
        co_await pauseRun(run, clock, 0.2);
        if (over())
            co_return;
        if (services.cues)
            services.cues->play(SoundCues::Cue::tick, 0.5);
        demo->m_ticked.insert(i);
        Q_EMIT demo->changed();
        co_await pauseRun(run, clock, 0.35);
    }
    if (over())
        co_return;
    // Running ends before the closing line, so the user can restart while it is spoken; run() then
    // stops that speech through the old token.
    demo->m_running = false;
    demo->m_finished = true;
    Q_EMIT demo->changed();
    if (demo->m_onDone)
        demo->m_onDone();
    if (QPointer<AssistantController> assistant = services.assistant ? services.assistant() : nullptr) {
        if (services.cursor)
            services.cursor->showBubble(bubbleLine, true);
        co_await assistant->speakWithReveal(closingLine, [](int) {}, run->cancelled);
    }
}

QVariantList DriveDemo::tickedList() const
{
    // A QSet has no order, so the rows are walked by index: ticks on 2 and 0 give 0, 2.
    QVariantList list;
    for (int i = 0; i < rowCount; ++i)
        if (m_ticked.contains(i))
            list << i;
    return list;
}

QString DriveDemo::headLine() const
{
    if (!m_running)
        return QStringLiteral("Ask me to do it and I'll take the mouse while you watch. Move it any time and it's "
                              "yours again.");
    if (!m_heard)
        return startLine;
    return QStringLiteral("You said \u201C") + *m_heard + QStringLiteral("\u201D. ") + startLine;
}

} // namespace vimsel
