// What reaches the assistant outside a held-key turn: the hands-free
// listener's reports, routine results and files dropped on the notch.
#include "talk/TalkAssistant.h"

#include "kit/Graphemes.h"
#include "store/DiagnosticLog.h"

#include <QFileInfo>

#include <algorithm>

namespace vimsel {

using Kind = AssistantController::State::Kind;
using Event = ConversationListener::Event;

// Acts on one listener report. Started and Utterance form a pair: the first notes the front app
// and shows listening, the second uses that app and hands the words on. The others leave the
// target app alone.
void TalkAssistant::handleHandsFreeEvent(const Event& event)
{
    const Turns& turns = m_services.turns;
    switch (event.kind) {
    case Event::Kind::Utterance:
        diagnosticLog(QStringLiteral("hands-free: heard %1 characters").arg(Graphemes::count(event.text)));
        // Filled here only when Started did not set it, so the app that was in front when speech
        // began wins over the one in front now.
        if (m_targetApp.isEmpty() && turns.frontAppID)
            m_targetApp = turns.frontAppID();
        setState(State::of(Kind::thinking, QStringLiteral("Looking at your screen\u2026")));
        handleHeard(event.text, Purpose::talk, true);
        return;
    case Event::Kind::Level:
        // Dropping the oldest level for each new one keeps the list at its current length, a
        // sliding window.
        if (!m_levels.isEmpty())
            m_levels.removeFirst();
        m_levels.append(event.level);
        Q_EMIT levelsChanged();
        return;
    case Event::Kind::Failed:
        // The listener is inside its own report: it goes once that returns.
        if (m_conversation)
            m_conversation.release()->deleteLater();
        showMessage(event.text, SoundCues::Cue::error);
        return;
    case Event::Kind::Started:
        // Speech may start a turn only from these resting states. In others, such as thinking, the
        // report is dropped before it can change the target app.
        switch (m_state.kind) {
        case Kind::idle:
        case Kind::answer:
        case Kind::walkthrough:
        case Kind::agentFailed:
        case Kind::message:
            break;
        default:
            return;
        }
        if (turns.frontAppID)
            m_targetApp = turns.frontAppID();
        if (turns.prefetchContext)
            turns.prefetchContext(m_listenGeneration, true);
        setState(State::of(Kind::listening));
        return;
    case Event::Kind::BargeIn:
        // Silences the answer and clears the listener's speaking flag, but leaves the state as it
        // is.
        stopSpeech();
        if (m_conversation)
            m_conversation->assistantSpeaking = false;
        diagnosticLog(QStringLiteral("hands-free: interrupted"));
        return;
    }
}

// The routine's name is only shown; the spoken text and the noted answer leave it out.
void TalkAssistant::showRoutineMessage(const QString& name, const QString& text)
{
    dismiss(false, true);
    noteLastAnswer(text);
    setState(State::of(Kind::answer, name + QStringLiteral(": ") + text));
    announce(text);
    // Reading time at 14 characters a second with a floor of 10 seconds: 70 characters stay for 10
    // seconds, 280 for 20.
    scheduleDismiss(false, std::max(double(Graphemes::count(text)) / 14.0, 10.0));
}

// Keeps the first local files up to the limit, in drop order. The attachments hook is called even
// with an empty list; the bubble and the question field need at least one file. An unset hook
// skips only its own step.
void TalkAssistant::filesDropped(const QList<QUrl>& files)
{
    QList<QUrl> kept;
    for (const QUrl& file : files)
        if (file.isLocalFile() && kept.size() < mostAttachments)
            kept << file;
    if (hookFilled(bool(m_services.turns.setAttachments), "talk: the assistant", "set attachments"))
        m_services.turns.setAttachments(kept);
    if (kept.isEmpty())
        return;
    QStringList names;
    for (const QUrl& file : kept)
        names << QFileInfo(file.toLocalFile()).fileName();
    if (hookFilled(bool(m_services.output.cursor), "talk: the assistant", "cursor"))
        m_services.output.cursor->showBubble(QStringLiteral("Got ") + names.join(QStringLiteral(", "))
                                                 + QStringLiteral(". Ask me about it."),
                                             false);
    if (hookFilled(bool(m_services.turns.showTypedQuestion), "talk: the assistant", "show typed question"))
        m_services.turns.showTypedQuestion();
    diagnosticLog(QStringLiteral("talk: %1 file(s) dropped on the notch").arg(kept.size()));
}

} // namespace vimsel
