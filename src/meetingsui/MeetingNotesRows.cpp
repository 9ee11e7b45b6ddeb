/*
 * Turns notes Markdown into rows ready to draw, with kind, colour, lead and spacing already
 * decided. rows() works on the blocks from MeetingNotes::parse() and looks at the neighbours of a
 * block to merge a "for you" heading with the paragraph after it. The setters store the new input,
 * run read() to refill both the rows and the pieces, and then emit the one change signal, so a
 * view told of a change finds both up to date.
 */
#include "meetingsui/MeetingNotesRows.h"

#include "kit/LongText.h"
#include "meetingsui/MeetingNotes.h"

namespace vimsel {

namespace {

using Kind = MeetingNotes::Block::Kind;

bool forYou(const MeetingNotes::Block& block)
{
    return block.kind == Kind::heading && block.text.toLower().startsWith(QStringLiteral("for you"));
}

} // namespace

QList<MeetingNotesRows::Row> MeetingNotesRows::rows(const QString& markdown, bool catchUp)
{
    if (LongText::isLong(markdown))
        return {};
    const QList<MeetingNotes::Block> blocks = MeetingNotes::parse(markdown).mid(0, maxBlocks);
    const QString textColor = catchUp ? QStringLiteral("ink") : QStringLiteral("inkSecondary");
    QList<Row> rows;
    for (qsizetype at = 0; at < blocks.size(); ++at) {
        const MeetingNotes::Block& block = blocks.at(at);
        // Looked up before the switch because a "for you" heading depends on what follows it. The
        // look ahead is within the capped list, so a paragraph cut off by the cap does not count.
        const bool nextIsParagraph = at + 1 < blocks.size() && blocks.at(at + 1).kind == Kind::paragraph;
        Row row;
        row.text = block.text;
        switch (block.kind) {
        case Kind::heading:
            row.kind = QStringLiteral("eyebrow");
            row.topPadding = at == 0 ? 0 : 4;
            if (catchUp && forYou(block)) {
                // The heading makes no row here: the paragraph after it carries "Asked of you" as
                // its lead. Without such a paragraph, for example when bullets follow, the heading
                // is drawn itself.
                if (nextIsParagraph)
                    continue;
                row.text = QStringLiteral("Asked of you");
                row.color = QStringLiteral("accentText");
            } else {
                row.color = QStringLiteral("inkTertiary");
            }
            row.text = row.text.toUpper();
            break;
        case Kind::paragraph:
            row.kind = QStringLiteral("text");
            row.color = textColor;
            // Asks the block list and not the rows made so far, since the heading before this
            // paragraph was skipped. "Send the budget (12:40)." becomes the lead "Asked of you ·
            // 12:40" and the text "Send the budget". A second paragraph after it has no such
            // heading directly before it and is drawn as usual.
            if (catchUp && at > 0 && forYou(blocks.at(at - 1))) {
                const MeetingNotes::Timed timed = MeetingNotes::splitTrailingTime(block.text);
                row.text = timed.text;
                row.lead = QStringLiteral("Asked of you") + (timed.time ? QStringLiteral(" · ") + *timed.time : QString());
                row.leadColor = QStringLiteral("accentText");
                row.color = QStringLiteral("ink");
                row.topPadding = 4;
            }
            break;
        case Kind::bullet:
            row.kind = QStringLiteral("bullet");
            row.color = textColor;
            break;
        case Kind::task:
            row.kind = QStringLiteral("task");
            row.color = QStringLiteral("inkSecondary");
            row.done = block.done;
            if (block.owner) {
                row.lead = *block.owner + QStringLiteral(" ·");
                row.leadColor = *block.owner == QStringLiteral("You") ? QStringLiteral("accentText") : QStringLiteral("ink");
            }
            break;
        }
        if (LongText::fitsPiece(row.text)) {
            rows.append(row);
            continue;
        }
        const QStringList pieces = LongText::pieces(row.text);
        // The first piece keeps the row's kind, lead, tick and padding. The pieces after it are
        // plain texts in the same colour, without a lead or padding, so a bullet or box is drawn
        // once.
        row.text = pieces.first();
        rows.append(row);
        // Has to agree with the room the view gives a bullet (16) and a task's box (24), or the
        // later pieces would not line up under the first.
        const int indent = row.kind == QStringLiteral("bullet") ? 16 : row.kind == QStringLiteral("task") ? 24 : 0;
        for (qsizetype piece = 1; piece < pieces.size(); ++piece)
            rows.append(Row{QStringLiteral("text"), pieces.at(piece), row.color, {}, {}, false, 0, indent});
    }
    return rows;
}

void MeetingNotesRows::setMarkdown(const QString& markdown)
{
    if (markdown == m_markdown)
        return;
    m_markdown = markdown;
    read();
    Q_EMIT changed();
}

void MeetingNotesRows::setCatchUp(bool catchUp)
{
    if (catchUp == m_catchUp)
        return;
    m_catchUp = catchUp;
    read();
    Q_EMIT changed();
}

void MeetingNotesRows::read()
{
    // Pieces are filled for long notes alone, and rows() returns nothing for those by the same
    // isLong() test, so a view never gets the same notes both ways.
    m_pieces = LongText::isLong(m_markdown) ? LongText::pieces(m_markdown) : QStringList();
    QVariantList list;
    for (const Row& row : rows(m_markdown, m_catchUp)) {
        list.append(QVariantMap{{QStringLiteral("kind"), row.kind},
                                {QStringLiteral("text"), row.text},
                                {QStringLiteral("color"), row.color},
                                {QStringLiteral("lead"), row.lead},
                                {QStringLiteral("leadColor"), row.leadColor},
                                {QStringLiteral("done"), row.done},
                                {QStringLiteral("topPadding"), row.topPadding},
                                {QStringLiteral("indent"), row.indent}});
    }
    m_rows = list;
}

} // namespace vimsel
