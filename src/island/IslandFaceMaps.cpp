#include "island/IslandFaceMaps.h"

#include "island/CaptionFit.h"
#include "island/GuideRows.h"
#include "island/IslandJobDial.h"
#include "kit/OutsideText.h"
#include "kit/mark/MarkState.h"
#include "kit/KeyNames.h"

#include <QVariantList>

#include <cmath>
#include <limits>

namespace vimsel::islandfaces {

namespace {

using MK = MarkState::Kind;
using TKind = AssistantController::State::Kind;

QVariantMap mark(MK kind, bool still = false, int done = 0, int steps = 0)
{
    return {{QStringLiteral("kind"), int(kind)},
            {QStringLiteral("still"), still},
            {QStringLiteral("done"), done},
            {QStringLiteral("steps"), steps}};
}

QVariantList list(const QList<double>& values)
{
    QVariantList out;
    for (double value : values)
        out.append(value);
    return out;
}

QVariantMap caption(const CaptionFit& fit, int lines)
{
    return {{QStringLiteral("dim"), fit.dim}, {QStringLiteral("bright"), fit.bright}, {QStringLiteral("lines"), lines}};
}

QString optional(const std::optional<QString>& text)
{
    return text.value_or(QString());
}

QVariantList pieces(const QList<FlashLook::Piece>& from)
{
    QVariantList out;
    for (const FlashLook::Piece& piece : from) {
        if (piece.words)
            out.append(QVariantMap{{QStringLiteral("words"), *piece.words}});
        else
            out.append(QVariantMap{{QStringLiteral("keys"), piece.keys}});
    }
    return out;
}

QString progressGlyph(IslandText::ProgressKind kind)
{
    using K = IslandText::ProgressKind;
    switch (kind) {
    case K::finished: return QStringLiteral("checkmark");
    case K::web: return QStringLiteral("magnifyingglass");
    case K::app: return QStringLiteral("dot");
    case K::file: return QStringLiteral("doc");
    case K::script: return QStringLiteral("terminal");
    case K::waiting:
    case K::other: break;
    }
    return {};
}

QVariantMap shell(double width, double bodyHeight, double top, double left, double bottom, double right)
{
    return {{QStringLiteral("width"), width},
            {QStringLiteral("bodyHeight"), bodyHeight},
            {QStringLiteral("insetTop"), top},
            {QStringLiteral("insetLeft"), left},
            {QStringLiteral("insetBottom"), bottom},
            {QStringLiteral("insetRight"), right}};
}

} // namespace

QString handsFreeClock(double seconds)
{
    const qint64 s = std::isfinite(seconds) && seconds > 0 ? qint64(std::min(seconds, 1e9)) : 0;
    if (s >= 540)
        return QStringLiteral("1 min left");
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString timestampText(double seconds)
{
    const qint64 s = std::isfinite(seconds) && seconds > 0 ? qint64(std::min(seconds, 1e9)) : 0;
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QVariantMap dictation(const DictationInput& in)
{
    const DictationLook& look = in.look;
    QVariantMap m = shell(look.width, look.bodyHeight(), look.insets.top(), look.insets.left(), look.insets.bottom(),
                          look.insets.right());
    m[QStringLiteral("gap")] = look.gap;
    m[QStringLiteral("rows")] = list(look.rows);
    using S = DictationLook::Stage;
    switch (look.stage) {
    case S::listening:
        m[QStringLiteral("stage")] = QStringLiteral("listening");
        m[QStringLiteral("cancelButton")] = in.handsFree;
        m[QStringLiteral("recordingDot")] = look.meetingRunning;
        m[QStringLiteral("mark")] = mark(MK::Listening);
        m[QStringLiteral("word")] = in.handsFree ? QStringLiteral("Hands-free") : in.command ? QStringLiteral("Command") : QString();
        m[QStringLiteral("wordColor")] = in.handsFree ? QStringLiteral("dimText") : QStringLiteral("white");
        m[QStringLiteral("soundLowered")] = in.otherSoundLowered;
        m[QStringLiteral("clock")] = in.handsFree ? handsFreeClock(in.takeSeconds) : QString();
        m[QStringLiteral("keys")] = in.handsFree ? QStringList() : look.keys;
        m[QStringLiteral("voiceBars")] = true;
        m[QStringLiteral("finishButton")] = in.handsFree;
        m[QStringLiteral("selectionLine")] = optional(look.selectionLine);
        if (look.caption)
            m[QStringLiteral("caption")] = caption(*look.caption, look.messageLines);
        m[QStringLiteral("notesLine")] = look.meetingRunning
                                             ? QStringLiteral("Notes keep running \u00B7 ") + timestampText(in.meetingSeconds)
                                             : QString();
        break;
    case S::writing:
    case S::inserted: {
        const bool inserted = look.stage == S::inserted;
        m[QStringLiteral("stage")] = inserted ? QStringLiteral("inserted") : QStringLiteral("writing");
        m[QStringLiteral("mark")] = inserted ? mark(MK::Working, false, 1, 1) : mark(MK::Thinking);
        m[QStringLiteral("word")] = inserted ? QStringLiteral("Inserted") : QStringLiteral("Writing");
        m[QStringLiteral("wordColor")] = inserted ? QStringLiteral("mint") : QStringLiteral("dimText");
        m[QStringLiteral("targetApp")] = optional(in.targetAppName);
        break;
    }
    case S::message: {
        const FlashLook& flash = look.flash;
        m[QStringLiteral("stage")] = QStringLiteral("message");
        const bool started = flash.meeting == FlashLook::Meeting::started;
        m[QStringLiteral("recordingDot")] = started;
        m[QStringLiteral("warning")] = !started && flash.tone == FlashLook::Tone::problem;
        m[QStringLiteral("mark")] = mark(MK::Idle, !(flash.label || flash.word == QStringLiteral("Ready")));
        m[QStringLiteral("word")] = optional(flash.word);
        m[QStringLiteral("wordColor")] = flash.tone == FlashLook::Tone::saved     ? QStringLiteral("mint")
                                         : flash.tone == FlashLook::Tone::learned ? QStringLiteral("butter")
                                                                                  : QStringLiteral("dimText");
        m[QStringLiteral("rightMark")] = started;
        m[QStringLiteral("keys")] = flash.keys;
        m[QStringLiteral("label")] = optional(flash.label);
        m[QStringLiteral("meeting")] = flash.meeting.has_value();
        m[QStringLiteral("text")] = optional(flash.text);
        m[QStringLiteral("detail")] = optional(flash.detail);
        if (!flash.meeting && flash.pieces)
            m[QStringLiteral("pieces")] = pieces(*flash.pieces);
        else if (!flash.meeting && flash.text)
            m[QStringLiteral("caption")] = caption({QString(), *flash.text}, look.messageLines);
        break;
    }
    }
    return m;
}

QVariantMap guide(const GuideCard& card)
{
    const GuideRows rows = GuideRows::of(card);
    QVariantList parts;
    const QList<GuideRows::PartState> states = GuideRows::planParts(card.plan, card.part);
    for (int i = 0; i < states.size(); ++i) {
        const char* state = states[i] == GuideRows::PartState::current ? "current"
                            : states[i] == GuideRows::PartState::done  ? "done"
                                                                       : "coming";
        parts.append(QVariantMap{{QStringLiteral("number"), i + 1},
                                 {QStringLiteral("title"), card.plan.at(i)},
                                 {QStringLiteral("state"), QString::fromLatin1(state)}});
    }
    QVariantList buttons;
    for (const GuideRows::Button& button : rows.buttons)
        buttons.append(QVariantMap{{QStringLiteral("title"), button.title},
                                   {QStringLiteral("primary"), button.style == GuideRows::Style::primary},
                                   {QStringLiteral("enabled"), button.enabled},
                                   {QStringLiteral("action"), int(button.action)}});
    return {{QStringLiteral("headline"), rows.headline},
            {QStringLiteral("lessonBadge"), rows.lessonBadge},
            {QStringLiteral("planStrip"), rows.planStrip},
            {QStringLiteral("parts"), parts},
            {QStringLiteral("problem"), optional(rows.problem)},
            {QStringLiteral("hasProblem"), rows.problem.has_value()},
            {QStringLiteral("problemLines"), rows.problemLines},
            {QStringLiteral("busy"), rows.busy},
            {QStringLiteral("stepText"), rows.stepText},
            {QStringLiteral("keyCaps"), rows.keyCaps},
            {QStringLiteral("stepLines"), rows.stepLines},
            {QStringLiteral("note"), optional(rows.note)},
            {QStringLiteral("noteHeight"), rows.noteHeight},
            {QStringLiteral("buttons"), buttons},
            {QStringLiteral("spacerIndex"), rows.spacerIndex}};
}

QVariantMap talk(const TalkInput& in)
{
    const TalkLook look = TalkLook::make(in.state, in.caption, in.jobs, in.context);
    QVariantMap m = shell(look.width, look.bodyHeight(), 6, 18, 16, 18);
    m[QStringLiteral("gap")] = look.gap;
    m[QStringLiteral("rows")] = list(look.rows);
    const QString dim = QStringLiteral("dimText");
    m[QStringLiteral("wordColor")] = dim;
    const auto countdown = in.state.kind == TKind::agent ? IslandText::countdown(in.state.text) : std::nullopt;
    const QStringList defaultTalk{modifierName(modifierFlag::control), modifierName(modifierFlag::option)};
    const QStringList talkKeys = in.keys.talk.isEmpty() ? defaultTalk : in.keys.talk;
    const int firstLines = look.rows.isEmpty() ? 1 : 0;
    QString body = QStringLiteral("none");
    switch (in.state.kind) {
    case TKind::listening: {
        m[QStringLiteral("mark")] = mark(MK::Listening);
        m[QStringLiteral("word")] = QStringLiteral("Listening");
        QStringList keys = in.purpose == AssistantController::Purpose::write && !in.keys.writeFromScreen.isEmpty()
                               ? in.keys.writeFromScreen
                               : talkKeys;
        m[QStringLiteral("keys")] = keys;
        m[QStringLiteral("voiceBars")] = QStringLiteral("live");
        if (!in.caption.isEmpty()) {
            body = QStringLiteral("caption");
            m[QStringLiteral("caption")] = caption(fitCaption(in.caption, 6, look.width - 42), 1);
        }
        break;
    }
    case TKind::thinking:
        m[QStringLiteral("mark")] = mark(MK::Thinking);
        m[QStringLiteral("word")] = QStringLiteral("Thinking");
        m[QStringLiteral("symbol")] = QStringLiteral("eye");
        m[QStringLiteral("symbolLabel")] = QStringLiteral("Looking at your screen");
        body = QStringLiteral("thinking");
        m[QStringLiteral("thinkingText")] = in.state.text;
        if (!in.caption.isEmpty())
            m[QStringLiteral("caption")] = caption({QString(), in.caption}, look.captionLines);
        break;
    case TKind::answer:
        m[QStringLiteral("mark")] = mark(MK::Speaking);
        m[QStringLiteral("word")] = look.voiceOff ? QStringLiteral("Captions") : QStringLiteral("Speaking");
        if (look.voiceOff) {
            m[QStringLiteral("symbol")] = QStringLiteral("speaker.slash");
            m[QStringLiteral("symbolLabel")] = QStringLiteral("Voice off");
        } else {
            m[QStringLiteral("voiceBars")] = QStringLiteral("resting");
        }
        m[QStringLiteral("closeButton")] = true;
        break;
    case TKind::walkthrough:
        if (in.state.card) {
            const GuideCard& card = *in.state.card;
            m[QStringLiteral("mark")] = card.problem    ? mark(MK::Idle)
                                        : card.finished ? mark(MK::Working, false, 1, 1)
                                        : card.busy     ? mark(MK::Thinking)
                                                        : mark(MK::Speaking);
            m[QStringLiteral("word")] = card.replaying ? QStringLiteral("Lesson") : QStringLiteral("Guide");
            m[QStringLiteral("rightWord")] = IslandText::stepLabel(card);
            m[QStringLiteral("guide")] = guide(card);
            body = QStringLiteral("guide");
        }
        break;
    case TKind::agent:
        m[QStringLiteral("mark")] = countdown ? mark(MK::Idle) : mark(MK::Control);
        m[QStringLiteral("word")] = QStringLiteral("Agent");
        m[QStringLiteral("rightWord")] = countdown ? QStringLiteral("Starting in ") + countdown->first
                                                   : QStringLiteral("Step ") + QString::number(in.state.step);
        m[QStringLiteral("caption")] = caption({QString(), countdown ? countdown->second : in.state.text},
                                               firstLines ? 1 : int(look.rows.first() / 20));
        body = countdown ? QStringLiteral("countdown") : QStringLiteral("handsOff");
        break;
    case TKind::confirm:
    case TKind::question: {
        const bool confirm = in.state.kind == TKind::confirm;
        m[QStringLiteral("mark")] = confirm ? mark(MK::Idle) : mark(MK::Speaking);
        m[QStringLiteral("word")] = QStringLiteral("Agent");
        m[QStringLiteral("rightWord")] = confirm ? QStringLiteral("Needs you") : QStringLiteral("Question");
        m[QStringLiteral("askText")] = in.state.text;
        m[QStringLiteral("askLines")] = firstLines ? 1 : int(look.rows.first() / 21);
        body = confirm ? QStringLiteral("confirm") : QStringLiteral("question");
        if (!confirm) {
            m[QStringLiteral("hintKeys")] = talkKeys;
            if (in.keys.typeHint) {
                m[QStringLiteral("hintVerb")] = in.keys.typeHint->first;
                m[QStringLiteral("hintTypeKeys")] = in.keys.typeHint->second;
            }
        }
        break;
    }
    case TKind::agentFailed:
        m[QStringLiteral("mark")] = mark(MK::Idle);
        m[QStringLiteral("word")] = QStringLiteral("Agent");
        m[QStringLiteral("rightWord")] = QStringLiteral("Stopped");
        m[QStringLiteral("caption")] = caption({QString(), QStringLiteral("Agent stopped: ") + in.state.text},
                                               firstLines ? 1 : int(look.rows.first() / 20));
        body = QStringLiteral("failed");
        break;
    case TKind::message:
        if (look.progress) {
            const ProgressLine& line = *look.progress;
            m[QStringLiteral("mark")] = line.kind == IslandText::ProgressKind::waiting ? mark(MK::Listening)
                                                                                      : mark(MK::Working, false, 0, 0);
            if (line.job) {
                const auto [done, steps] = line.job->checklistProgress();
                m[QStringLiteral("dial")] = QVariantMap{{QStringLiteral("done"), steps >= 1 ? done : 0},
                                                        {QStringLiteral("steps"), std::max(steps, 1)},
                                                        {QStringLiteral("tick"), line.kind == IslandText::ProgressKind::finished}};
                m[QStringLiteral("jobLine")] = IslandText::jobLine(*line.job, line.kind);
            }
            m[QStringLiteral("progressText")] = line.text;
            m[QStringLiteral("progressGlyph")] = progressGlyph(line.kind);
            body = QStringLiteral("progress");
        } else if (look.note) {
            const TalkNote& note = *look.note;
            using NK = TalkNote::Kind;
            switch (note.kind) {
            case NK::said: m[QStringLiteral("mark")] = mark(MK::Speaking); break;
            case NK::started: m[QStringLiteral("mark")] = mark(MK::Working, false, 0, 0); break;
            case NK::trouble: m[QStringLiteral("mark")] = mark(MK::Idle); break;
            case NK::memory:
            case NK::inserted:
            case NK::copied:
            case NK::plain: m[QStringLiteral("mark")] = mark(MK::Idle, true); break;
            }
            m[QStringLiteral("word")] = optional(note.word);
            m[QStringLiteral("wordColor")] = note.kind == NK::inserted ? QStringLiteral("mint")
                                             : note.kind == NK::memory ? QStringLiteral("butter")
                                                                       : dim;
            m[QStringLiteral("keys")] = note.keys;
            m[QStringLiteral("label")] = optional(note.label);
            if (note.kind == NK::inserted)
                m[QStringLiteral("targetApp")] = optional(in.frontOtherApp);
            m[QStringLiteral("closeButton")] = note.kind == NK::said;
            const QString text = optional(note.text);
            if (!text.isEmpty()) {
                body = QStringLiteral("caption");
                if (note.kind == NK::said) {
                    const CaptionFit fit = fitCaptionTwoLines(text, std::numeric_limits<int>::max(), look.width - 36);
                    m[QStringLiteral("caption")] = caption({QString(), fit.dim + fit.bright}, look.captionLines);
                } else {
                    m[QStringLiteral("caption")] = caption({QString(), text}, look.captionLines);
                }
            }
        }
        break;
    case TKind::idle:
        break;
    }
    m[QStringLiteral("body")] = body;
    m[QStringLiteral("hasMark")] = m.contains(QStringLiteral("mark"));
    return m;
}

QVariantMap prompt(const PromptInput& in)
{
    QVariantMap m = shell(440, 105, 8, 18, 16, 16);
    m[QStringLiteral("markStill")] = !in.playful;
    m[QStringLiteral("remaining")] = in.remaining;
    m[QStringLiteral("ring")] = double(in.remaining) / CallPromptMemory::offerSeconds;
    m[QStringLiteral("countdownHelp")] = QStringLiteral("Closes in %1 seconds if you do not answer").arg(in.remaining);
    const QString app = OutsideText::isolated(in.app);
    m[QStringLiteral("title")] = QStringLiteral("Take notes on this ") + app + QStringLiteral(" call?");
    m[QStringLiteral("subtitle")] = in.videoOn ? QStringLiteral("No bot joins. Video is the ") + app
                                                     + QStringLiteral(" window only, never your desktop.")
                                               : QStringLiteral("No bot joins. Vimsel listens on this computer only.");
    m[QStringLiteral("videoToggle")] = in.canRecordWindow;
    m[QStringLiteral("videoOn")] = in.videoOn;
    m[QStringLiteral("accept")] = in.videoOn ? QStringLiteral("Take notes and video") : QStringLiteral("Take notes");
    return m;
}

QVariantMap meeting(const MeetingInput& in)
{
    QVariantMap m = shell(in.paused ? 360 : in.note ? 420 : 300, 40, 2, 16, 10, 10);
    m[QStringLiteral("paused")] = in.paused;
    using Source = MeetingVideoDirector::Source;
    m[QStringLiteral("mark")] = in.paused                                 ? mark(MK::Idle, true)
                                : in.source == Source::waitingForWindow ? mark(MK::Thinking)
                                                                        : mark(MK::Listening);
    m[QStringLiteral("clock")] = timestampText(in.seconds);
    if (!in.paused && in.note) {
        const bool paused = in.note->contains(QLatin1String("paused"), Qt::CaseInsensitive);
        m[QStringLiteral("videoSymbol")] = paused ? QStringLiteral("eye.slash")
                                           : in.source == Source::sharedScreen ? QStringLiteral("display")
                                                                                : QStringLiteral("video");
        m[QStringLiteral("videoColor")] = paused ? QStringLiteral("orange")
                                          : in.source == Source::sharedScreen ? QStringLiteral("mint")
                                                                               : QStringLiteral("dimText");
        QString note = *in.note;
        m[QStringLiteral("videoNote")] = note.replace(QStringLiteral(" \u2013 "), QStringLiteral(" \u00B7 "));
    }
    return m;
}

QVariantMap working(const QList<JobSnapshot>& running, const WorkingFace& face, double notch)
{
    QVariantMap m = shell(WorkingFace::width(notch), 0, 6, 18, 16, 18);
    m[QStringLiteral("label")] = WorkingFace::label(int(running.size()));
    QVariantList dials;
    for (const JobSnapshot& job : WorkingFace::dialJobs(running)) {
        const WorkingFace::Dial dial = face.dial(job, notch);
        dials.append(QVariantMap{{QStringLiteral("done"), dial.done},
                                 {QStringLiteral("steps"), dial.steps},
                                 {QStringLiteral("tick"), dial.tick},
                                 {QStringLiteral("size"), dial.size}});
    }
    m[QStringLiteral("dials")] = dials;
    return m;
}

} // namespace vimsel::islandfaces
