/*
 * Maps a message from the controller to what the island shows for it: a short word or label, key
 * caps, a tone, text and, for meetings, a second line. Messages are recognised by their English
 * wording, so a change to that wording where they are made must be matched here, or they fall
 * through to the general case. The tests run in order and the first match wins. DictationLook then
 * sizes the body by whether the result has pieces, plain text or a meeting state.
 */
#include "island/FlashLook.h"

#include "island/IslandText.h"
#include "kit/OutsideText.h"

namespace vimsel {

FlashLook FlashLook::make(const QString& message, bool isProblem, const QStringList& holdKeys,
                          const QStringList& talkKeys, const std::optional<QStringList>& pasteKeys)
{
    // Trimmed first, because the tests below compare the whole text or its beginning, and a
    // leading space would defeat them.
    const QString t = message.trimmed();
    const QString dash = QStringLiteral(" \u2013 ");
    const QString esc = QStringLiteral("esc");
    FlashLook look;
    if (t == QLatin1String("Cancelled")) {
        look.word = QStringLiteral("Cancelled");
        look.keys = {esc};
    } else if (t == QLatin1String("No speech detected")) {
        look.text = t;
    } else if (t.contains(QLatin1String("couldn't hear that clearly"), Qt::CaseInsensitive)) {
        look.label = QStringLiteral("Didn't catch it");
        look.text = IslandText::sentences(t);
    } else if (t.startsWith(QStringLiteral("Added \u201C")) && t.contains(QLatin1String("to your dictionary"))) {
        // Both parts must match, so other messages that begin with "Added" and a quote aren't
        // announced as learned.
        look.word = QStringLiteral("Learned");
        look.tone = Tone::learned;
        look.text = IslandText::sentences(t);
    } else if (t.startsWith(QLatin1String("Nothing to paste yet"))) {
        // Without a paste shortcut the caps are empty and the text stands alone.
        look.keys = pasteKeys.value_or(QStringList());
        look.text = QStringLiteral("Nothing to paste yet. Dictate something first.");
    } else if (t.startsWith(QLatin1String("Recovered an interrupted recording"))) {
        look.word = QStringLiteral("Saved");
        look.tone = Tone::saved;
        look.text = QStringLiteral("Recovered an interrupted recording. It's in your library.");
    } else if (t.startsWith(QLatin1String("Ready"))) {
        look.word = QStringLiteral("Ready");
        look.text = QStringLiteral("Hold ") + holdKeys.join(QLatin1Char(' ')) + QStringLiteral(" anywhere you type and speak.");
        // The same sentence as the text, split so that the keys can be drawn as caps between the
        // words. Having pieces also gives the flash a single row instead of measured lines.
        look.pieces = QList<Piece>{Piece::ofWords(QStringLiteral("Hold")), Piece::ofKeys(holdKeys),
                                   Piece::ofWords(QStringLiteral("anywhere you type and speak."))};
    } else if (t.startsWith(QLatin1String("Draw to point")) && !talkKeys.isEmpty()) {
        look.word = QStringLiteral("Point");
        look.keys = {esc};
        look.text = QStringLiteral("Draw to point, then hold ") + talkKeys.join(QLatin1Char(' '))
                    + QStringLiteral(" and ask. Esc clears.");
        look.pieces = QList<Piece>{Piece::ofWords(QStringLiteral("Draw to point, then hold")), Piece::ofKeys(talkKeys),
                                   Piece::ofWords(QStringLiteral("and ask. Esc clears."))};
    } else if (t.startsWith(QLatin1String("Draw to point"))) {
        look.word = QStringLiteral("Point");
        look.keys = {esc};
        look.text = QStringLiteral("Draw to point, then press your Type shortcut to type your question.");
    } else if (t.startsWith(QLatin1String("Meeting notes started by the Meet extension"))) {
        look.text = QStringLiteral("Meeting notes started by the Meet extension.");
        look.detail = QStringLiteral("You chose to start Meet calls without a question.");
        look.meeting = Meeting::started;
    } else if (t.startsWith(QLatin1String("Meeting notes started"))) {
        look.text = QStringLiteral("Meeting notes started.");
        look.detail = QStringLiteral("No bot joins. Only this computer listens.");
        look.meeting = Meeting::started;
    } else if (t.startsWith(QLatin1String("Meeting saved"))) {
        look.text = t.contains(QLatin1String("writing notes")) ? QStringLiteral("Meeting saved \u00B7 writing notes\u2026")
                                                               : QStringLiteral("Meeting saved.");
        look.meeting = Meeting::ended;
    } else if (t.startsWith(QLatin1String("Meeting stopped")) && t.contains(QLatin1String("nothing was said"))) {
        look.text = QStringLiteral("Meeting stopped \u00B7 nothing was said.");
        look.detail = QStringLiteral("So nothing was saved.");
        look.meeting = Meeting::ended;
    } else if (t.startsWith(QLatin1String("Meet tab video saved"))) {
        look.text = QStringLiteral("Meet tab video saved.");
        look.meeting = Meeting::ended;
        QStringList parts = t.split(dash);
        // Drops the fixed part before the first dash and joins the rest again, so a name that
        // holds the same dash survives: "Meet tab video saved – Plan – Draft" gives "Plan –
        // Draft". With no dash the name is empty and no detail is set.
        parts.removeFirst();
        const QString name = parts.join(dash).trimmed();
        if (!name.isEmpty())
            look.detail = QStringLiteral("It's with the notes for ") + OutsideText::isolated(name) + QLatin1Char('.');
    } else {
        look.text = IslandText::sentences(t);
        // The problem flag counts only for messages not recognised above; those keep the word and
        // tone of their own branch.
        if (isProblem) {
            look.word = QStringLiteral("Problem");
            look.tone = Tone::problem;
        }
    }
    return look;
}

} // namespace vimsel
