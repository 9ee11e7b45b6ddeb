/*
 * Sorts a status text by its opening words, so the prefixes here must match the wording of whoever
 * writes the status. Text that matches no prefix is still shown, as a plain message.
 */
#include "onboarding/SignInLine.h"

namespace vimsel {

SignInLine::SignInLine(const QString& status)
{
    // Trimming first makes a status of spaces alone count as empty, which gives the hint.
    const QString text = status.trimmed();
    const QLatin1String split(": ");
    if (text.isEmpty()) {
        kind = Kind::hint;
    } else if (text.startsWith(QLatin1String("Finish in your browser"))) {
        kind = Kind::inBrowser;
    } else if (text.startsWith(QLatin1String("Finishing sign-in"))) {
        kind = Kind::finishing;
    } else if (text.startsWith(QLatin1String("Signed in. Loading"))) {
        kind = Kind::loading;
    } else if (text.startsWith(QLatin1String("Couldn't start a secure sign-in"))) {
        // The status speaks of a code form "below"; the page words it its own way.
        *this = failure(QStringLiteral("Couldn't start a secure sign-in on this computer."),
                        QStringLiteral("Try again, or sign in with a code instead."));
    } else if ((text.startsWith(QLatin1String("Couldn't")) || text.startsWith(QLatin1String("Signed in, but")))
               && text.contains(split)) {
        // Only the first ": " splits, so "Couldn't connect: error: timeout" gives "Couldn't
        // connect:" and "error: timeout". A "Couldn't" text without it becomes a headline alone,
        // while a "Signed in, but" text without it falls through to message().
        const qsizetype at = text.indexOf(split);
        *this = failure(text.left(at) + QLatin1Char(':'), text.mid(at + split.size()));
    } else if (text.startsWith(QLatin1String("Couldn't")) || text.startsWith(QLatin1String("This sign-in link"))) {
        *this = failure(text);
    } else {
        *this = message(text);
    }
}

SignInLine SignInLine::failure(QString lead, QString detail)
{
    SignInLine line;
    line.kind = Kind::failed;
    line.lead = std::move(lead);
    line.detail = std::move(detail);
    return line;
}

SignInLine SignInLine::message(QString text)
{
    SignInLine line;
    line.kind = Kind::other;
    line.lead = std::move(text);
    return line;
}

} // namespace vimsel
