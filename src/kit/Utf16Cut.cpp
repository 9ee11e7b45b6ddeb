#include "kit/Utf16Cut.h"

#include <QTextBoundaryFinder>

namespace vimsel {

QString Utf16Cut::prefix(const QString& text, qsizetype units)
{
    if (units <= 0)
        return {};
    if (text.size() <= units)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(units);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    return text.left(std::max<qsizetype>(0, finder.position()));
}

QString Utf16Cut::suffix(const QString& text, qsizetype units)
{
    if (units <= 0)
        return {};
    if (text.size() <= units)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(text.size() - units);
    if (!finder.isAtBoundary())
        finder.toNextBoundary();
    const qsizetype start = finder.position() < 0 ? text.size() : finder.position();
    return text.mid(start);
}

} // namespace vimsel
