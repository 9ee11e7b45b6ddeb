#include "jobs/CollapseWhitespace.h"

#include <QStringList>

#include <utility>

namespace vimsel {

QString collapseWhitespace(const QString& text)
{
    QStringList pieces;
    QString piece;
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!piece.isEmpty())
                pieces.append(std::exchange(piece, QString()));
        } else {
            piece += c;
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces.join(u' ');
}

} // namespace vimsel
