/*
 * Checks how meeting notes are split into typed blocks and how a meeting becomes Markdown text and
 * a file name. The table-driven tests pair a slot ending in _data with the slot of the same name,
 * which QtTest runs once for each row. Small builders make the expected blocks and one fixed
 * meeting, so expected strings can be written out in full. One test passes the exported document
 * through the cmark program and checks the resulting tree, and another saves a file under the
 * generated name. The tests share no state, so their order does not matter.
 */
#include "meetingsui/MeetingMarkdown.h"
#include "meetingsui/MeetingNotes.h"
#include "store/SafeFileWriter.h"

#include "Prerequisite.h"

#include <QXmlStreamReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

using Block = MeetingNotes::Block;
using Kind = MeetingNotes::Block::Kind;
// QtTest keeps column values by meta-type, and the blocks column of parse_data() holds this list.
Q_DECLARE_METATYPE(QList<MeetingNotes::Block>)

namespace {

Block heading(const QString& text) { return {Kind::heading, text, std::nullopt, false}; }
Block paragraph(const QString& text) { return {Kind::paragraph, text, std::nullopt, false}; }
Block bullet(const QString& text) { return {Kind::bullet, text, std::nullopt, false}; }
// The owner comes first here, as in a Markdown line, while the block itself takes the text before
// the owner.
Block task(const std::optional<QString>& owner, const QString& text, bool done) { return {Kind::task, text, owner, done}; }

// An absent summary and an empty one are different cases: documents() expects the empty one to
// leave its blank lines in the export.
Meeting meeting(std::optional<QString> summary)
{
    Meeting meeting;
    meeting.id = QUuid::createUuid();
    meeting.date = QDateTime(QDate(2026, 12, 17), QTime(14, 5), Qt::LocalTime);
    meeting.title = QStringLiteral("Budget review");
    meeting.summary = std::move(summary);
    // The times cover both stamp forms: 75.4 s prints as 01:15, and 3725 s, which is 3600 + 120 +
    // 5, as 1:02:05. The asterisks in the second text show that spoken words are passed on
    // unescaped.
    meeting.segments = {{QStringLiteral("You"), 75.4, 80, QStringLiteral("Let's start.")},
                        {QStringLiteral("Others"), 3725, 3730, QStringLiteral("Agreed *loudly*.")}};
    return meeting;
}

} // namespace

// The notes read into blocks, and the Markdown of copies and exports.
class TestNotes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QList<Block>>("blocks");
        QTest::newRow("hash heading with bold") << "## **Decisions**" << QList{heading("Decisions")};
        QTest::newRow("bold line, colon inside") << "**Decisions:**" << QList{heading("Decisions")};
        QTest::newRow("bold line, colon after") << "**Decisions**:" << QList{heading("Decisions")};
        // A known label with text after it gives two blocks. An unknown one, as in the next row,
        // stays a single paragraph and keeps its asterisks.
        QTest::newRow("known label") << "**Action items:** Finance owns the deck"
                                     << QList{heading("Action items"), paragraph("Finance owns the deck")};
        QTest::newRow("unknown label") << "**Marketing:** will send the deck"
                                       << QList{paragraph("**Marketing:** will send the deck")};
        QTest::newRow("done task with owner") << "- [x] **Finance:** send the invoice"
                                              << QList{task(QStringLiteral("Finance"), "send the invoice", true)};
        QTest::newRow("open task") << "* [ ] Review budget" << QList{task(std::nullopt, "Review budget", false)};
        // The split is at the first colon even inside a clock time: "Call at 10" is three words,
        // so it passes as an owner and "30" is left as the text.
        QTest::newRow("owner up to the first colon") << "- [ ] Call at 10:30"
                                                     << QList{task(QStringLiteral("Call at 10"), "30", false)};
        // One word more than the row above, and the whole line stays the task's text with no
        // owner.
        QTest::newRow("four-word owner refused") << "- [ ] One two three four: go"
                                                 << QList{task(std::nullopt, "One two three four: go", false)};
        QTest::newRow("numbered item") << "12) Wrap up" << QList{bullet("Wrap up")};
        // Two digits make a list number, three do not, so the line keeps its number as plain text.
        QTest::newRow("three digits") << "123. Wrap up" << QList{paragraph("123. Wrap up")};
        QTest::newRow("plus marker") << "+ Wrap up" << QList{paragraph("+ Wrap up")};
        QTest::newRow("five hashes") << "##### Deep" << QList{paragraph("##### Deep")};
        // Too long for a heading, so the line stays a paragraph with its markers.
        QTest::newRow("bold of 61") << "**" + QString(61, 'a') + "**" << QList{paragraph("**" + QString(61, 'a') + "**")};
        // A line of spaces counts as blank, and no carriage return may remain in the text.
        QTest::newRow("blank lines and CRLF") << "One\r\n\r\n   \r\nTwo" << QList{paragraph("One"), paragraph("Two")};
        QTest::newRow("bullet glyph") << "• Ship it" << QList{bullet("Ship it")};
    }

    void parse()
    {
        QFETCH(QString, markdown);
        QFETCH(QList<Block>, blocks);
        // Whole lists are compared, so a missing, extra or reordered block fails too.
        QCOMPARE(MeetingNotes::parse(markdown), blocks);
    }

    void times()
    {
        // The first time wins: 1 × 3600 + 2 × 60 + 3 = 3723.
        QCOMPARE(MeetingNotes::firstTime(QStringLiteral("at 1:02:03 and 4:05")), std::optional<double>(3723));
        QCOMPARE(MeetingNotes::firstTime(QStringLiteral("around 12:34")), std::optional<double>(754));
        // Three digits before the colon are no time, and the 23:45 inside them must not be picked
        // out either.
        QCOMPARE(MeetingNotes::firstTime(QStringLiteral("123:45")), std::nullopt);
        // The brackets, the full stop after them and the outer spaces all go.
        const MeetingNotes::Timed timed = MeetingNotes::splitTrailingTime(QStringLiteral(" Send the budget (12:40). "));
        QCOMPARE(timed.text, QStringLiteral("Send the budget"));
        QCOMPARE(timed.time, std::optional<QString>(QStringLiteral("12:40")));
        // With nothing before it the time is not split off.
        QCOMPARE(MeetingNotes::splitTrailingTime(QStringLiteral("(12:40)")).time, std::nullopt);
        // A group that took no part is left out, not given as empty.
        QCOMPARE(MeetingNotes::captures(QStringLiteral("(a)|(b)"), QStringLiteral("b")), QStringList{"b"});
        // A pattern that does not compile gives no list at all.
        QCOMPARE(MeetingNotes::captures(QStringLiteral("(unclosed"), QStringLiteral("x")), std::nullopt);
    }

    void notes()
    {
        // A Summary heading is dropped at the top but kept further down.
        QCOMPARE(MeetingMarkdown::notes(QStringLiteral("**Summary**\nWe met.\n**Summary**")),
                 QStringLiteral("We met.\n## Summary"));
        QCOMPARE(MeetingMarkdown::notes(QStringLiteral("\n  **Decisions:**  \n- go\n\n")),
                 QStringLiteral("## Decisions\n- go"));
    }

    void documents()
    {
        const QString transcript = QStringLiteral("**01:15 You:** Let's start.\n\n**1:02:05 Others:** Agreed *loudly*.");
        QCOMPARE(MeetingMarkdown::transcript(meeting(std::nullopt).segments), transcript);
        QCOMPARE(MeetingMarkdown::document(meeting(std::nullopt)),
                 "# Budget review\n\n## Transcript\n\n" + transcript + "\n");
        // The empty notes still take their place between two blank lines, hence four line breaks
        // in a row.
        QCOMPARE(MeetingMarkdown::document(meeting(QString())),
                 "# Budget review\n\n\n\n## Transcript\n\n" + transcript + "\n");
        QCOMPARE(MeetingMarkdown::meetingNotes(meeting(QStringLiteral("**Summary**\nShipped."))),
                 QStringLiteral("# Budget review\n\nShipped."));
    }

    // The export read by a CommonMark reader: one title, the transcript
    // heading, one paragraph per segment opening with its strong stamp.
    void documentAsCommonMark()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("cmark")).isEmpty())
            VIMSEL_MISSING_PREREQUISITE("cmark");
        QProcess cmark;
        cmark.start(QStringLiteral("cmark"), {QStringLiteral("-t"), QStringLiteral("xml")});
        QVERIFY(cmark.waitForStarted());
        cmark.write(MeetingMarkdown::document(meeting(QStringLiteral("**Decisions**\n- ship"))).toUtf8());
        // cmark reads its input to the end, so without this it would keep waiting and
        // waitForFinished() would time out.
        cmark.closeWriteChannel();
        QVERIFY(cmark.waitForFinished());
        QXmlStreamReader xml(cmark.readAllStandardOutput());
        QStringList headings;
        QStringList stamps;
        // Counts open elements: the document is 1, its blocks are 2 and their direct children are
        // 3.
        int depth = 0;
        QString block;
        QString text;
        bool firstChild = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                ++depth;
                if (depth == 2) {
                    // A heading is kept as its level and a space, such as "2 ". Element names hold
                    // no space, so the trailing space marks a heading when the block ends.
                    block = xml.name().toString() == QStringLiteral("heading")
                        ? xml.attributes().value(QStringLiteral("level")).toString() + QLatin1Char(' ')
                        : xml.name().toString();
                    text.clear();
                    firstChild = true;
                } else if (depth == 3 && block == QStringLiteral("paragraph") && firstChild) {
                    // Each segment's paragraph opens with its strong stamp.
                    QCOMPARE(xml.name().toString(), QStringLiteral("strong"));
                    // This reads past the closing tag, which the loop then never sees, so depth is
                    // lowered by hand on the next line.
                    stamps << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                    --depth;
                    firstChild = false;
                }
            } else if (xml.isCharacters()) {
                text += xml.text();
            } else if (xml.isEndElement()) {
                if (depth == 2 && block.endsWith(QLatin1Char(' ')))
                    headings << block + text.simplified();
                --depth;
            }
        }
        // The loop also stops at malformed XML, which would otherwise pass for a short document.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(stamps, (QStringList{"01:15 You:", "1:02:05 Others:"}));
        QCOMPARE(headings, (QStringList{"1 Budget review", "2 Decisions", "2 Transcript"}));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("forbidden only") << "///" << "Meeting.md";
        // Forbidden characters become spaces and the end is trimmed. The colon's space joins the
        // one after it, and the pair is not collapsed.
        QTest::newRow("forbidden inside") << "Q1: plan/review?" << "Q1  plan review.md";
        QTest::newRow("control characters") << "a\tb\u0007c" << "a b c.md";
        // The limit of 90 leaves out the extension.
        QTest::newRow("cut to 90") << QString(100, 'x') << QString(90, 'x') + ".md";
    }

    void fileNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        Meeting named = meeting(std::nullopt);
        named.title = title;
        QCOMPARE(MeetingMarkdown::fileName(named), name);
    }

    // 90 CJK graphemes are 270 bytes: the name is cut so that ext4 keeps it.
    void longCjkTitleSaves()
    {
        Meeting named = meeting(std::nullopt);
        named.title = QString(90, QChar(0x4F1A));
        const QString name = MeetingMarkdown::fileName(named);
        QVERIFY(name.toUtf8().size() <= 255);
        // At 3 bytes a character, 81 characters and ".md" take 246 bytes, so the cut may not go
        // much below the limit of 255.
        QVERIFY(name.startsWith(QString(81, QChar(0x4F1A))));
        QTemporaryDir folder;
        QVERIFY(SafeFileWriter::write(folder.filePath(name), MeetingMarkdown::document(named).toUtf8()));
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestNotes)
#include "tst_notes.moc"
