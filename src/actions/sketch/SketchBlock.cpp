#include "actions/sketch/SketchBlock.h"

#include "kit/Graphemes.h"

namespace vimsel {

QString trimSpacesAndTabs(const QString& line)
{
    qsizetype from = 0;
    qsizetype to = line.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(line.at(from)))
        ++from;
    while (to > from && blank(line.at(to - 1)))
        --to;
    return line.mid(from, to - from);
}

std::optional<SketchBlock> parseSketchBlock(const QString& reply)
{
    const QStringList lines = reply.split(u'\n');
    qsizetype index = 0;
    while (index < lines.size() && !trimSpacesAndTabs(lines[index]).toUpper().startsWith(QLatin1String("[SKETCH")))
        ++index;
    if (index == lines.size())
        return std::nullopt;

    SketchBlock block;
    const QString header = trimSpacesAndTabs(lines[index]);
    QStringList fields;
    for (const QString& piece : header.mid(1, header.size() - 2).split(u'|')) {
        const QString field = piece.trimmed();
        if (!field.isEmpty())
            fields << field;
    }
    if (fields.size() >= 2)
        block.title = Graphemes::left(fields[1], SketchBlock::titleLimit);

    qsizetype characters = 0;
    for (++index; index < lines.size(); ++index) {
        const QString& line = lines[index];
        const QString trimmed = trimSpacesAndTabs(line);
        if (trimmed.toUpper().startsWith(QLatin1String("[/SKETCH"))) {
            if (block.lines.size() < SketchBlock::leastLines)
                return std::nullopt;
            return block;
        }
        if (!trimmed.startsWith(QLatin1String("```"))) {
            const QString kept = Graphemes::left(line, SketchBlock::lineLimit);
            characters += Graphemes::count(kept);
            block.lines << kept;
        }
        if (block.lines.size() > SketchBlock::mostLines || characters > SketchBlock::mostCharacters)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace vimsel
