// The meeting page's pure pieces: inline runs, notes rows, the writing
// bar, the date and attendee lines, watch addresses, level bars and the
// live status line.
#include "FakeMeetingServices.h"
#include "kit/InlineMarkdown.h"
#include "meetingsui/InlineText.h"
#include "meetingsui/LiveMeetingModel.h"
#include "meetingsui/MeetingNotesRows.h"
#include "kit/LongText.h"
#include "meetingsui/MeetingPageModel.h"
#include "meetingsui/WatchPage.h"
#include "platform/dates/IcuLocaleDateFormat.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace vimsel;
using Run = InlineMarkdown::Run;
using Row = MeetingNotesRows::Row;
// addColumn and QFETCH carry column values through Qt's meta-type system, so both list types are
// declared to it here.
Q_DECLARE_METATYPE(QList<InlineMarkdown::Run>)
Q_DECLARE_METATYPE(QList<MeetingNotesRows::Row>)

namespace {

// The helpers fill a run by position: the text, then flags of which the first marks strong, the
// second emphasis and the fourth code, then the address. The third flag is false in all five, so
// no row here expects it set.
Run plain(const QString& text) { return {text, false, false, false, false, {}}; }
Run strong(const QString& text) { return {text, true, false, false, false, {}}; }
Run emphasis(const QString& text) { return {text, false, true, false, false, {}}; }
Run code(const QString& text) { return {text, false, false, false, true, {}}; }
Run linked(const QString& text, const QString& address) { return {text, false, false, false, false, address}; }

// Rows are filled by position too: kind, text, colour name, lead, the lead's colour, the done flag
// of a task, and the space above. The indent is left to its default, which the rows under test
// have to match as well.
Row eyebrow(const QString& text, const QString& color, int top) { return {"eyebrow", text, color, {}, {}, false, top}; }
Row text(const QString& text, const QString& color) { return {"text", text, color, {}, {}, false, 0}; }
// What a catch-up asks of the reader: full ink, a lead in the accent colour and 4 above it.
Row asked(const QString& text, const QString& lead) { return {"text", text, "ink", lead, "accentText", false, 4}; }

// Written in lower case with braces on purpose; watchPage() expects the address to carry it in
// upper case without them.
const QUuid recordingID(QStringLiteral("{0f8e2a5c-1b2d-4c3e-9f10-112233445566}"));

} // namespace

class TestPageKit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every data row. dateLine() changes the default locale, so without this the rows
    // after it would depend on the order of the tests.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void inlineRuns_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QList<Run>>("runs");
        QTest::newRow("plain") << "Ship it." << QList{plain("Ship it.")};
        QTest::newRow("strong and emphasis") << "**Ship** it *now*"
                                             << QList{strong("Ship"), plain(" it "), emphasis("now")};
        // Marks with no partner stay in the text as typed, and the text stays one run.
        QTest::newRow("unbalanced strong") << "Ship **it" << QList{plain("Ship **it")};
        QTest::newRow("code") << "run `make`" << QList{plain("run "), code("make")};
        QTest::newRow("https link") << "[deck](https://example.com/d)" << QList{linked("deck", "https://example.com/d")};
        // The address ends at the parenthesis that matches its first one. Ending at the first ")"
        // would cut it to "javascript:alert(1" and leave a stray ")" after "click".
        QTest::newRow("javascript link stays text") << "[click](javascript:alert(1))" << QList{plain("click")};
        QTest::newRow("parentheses in an address")
            << "[wiki](https://example.com/a_(b)) end" << QList{linked("wiki", "https://example.com/a_(b)"), plain(" end")};
        // A refused link gives up its address but keeps its words, and they join the text before
        // them: one run "see it", not "see " and "it".
        QTest::newRow("file link stays text") << "see [it](file:///etc/passwd)" << QList{plain("see it")};
        // Only inline marks are read here. Headings, bullets and the line break pass through, as
        // splitting into blocks is the work of the notes rows.
        QTest::newRow("block marks stay") << "# Title\n- item" << QList{plain("# Title\n- item")};
        // The backslash goes and the star stays, without opening emphasis.
        QTest::newRow("escaped star") << "a \\*b\\* c" << QList{plain("a *b* c")};
        QTest::newRow("spaced stars are text") << "2 * 3 * 4" << QList{plain("2 * 3 * 4")};
    }

    void inlineRuns()
    {
        QFETCH(QString, markdown);
        QFETCH(QList<Run>, runs);
        // The second argument decides which addresses stay links. With liveLink the https rows
        // keep theirs, while javascript: and file: lose theirs.
        QCOMPARE(InlineMarkdown::runs(markdown, InlineText::liveLink), runs);
    }

    void notesRows_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<bool>("catchUp");
        QTest::addColumn<QList<Row>>("rows");
        const QString forYou = QStringLiteral("**For you:** Can you send the budget? (12:40)");
        // In a catch-up the time in brackets moves out of the text into the lead: "… the budget?
        // (12:40)" becomes "… the budget?" under "Asked of you · 12:40".
        QTest::newRow("for you, catch-up") << forYou << true
                                           << QList{asked("Can you send the budget?", "Asked of you · 12:40")};
        // The same markdown in plain notes becomes two rows, and the time stays in the text.
        QTest::newRow("for you, notes") << forYou << false
                                        << QList{eyebrow("FOR YOU", "inkTertiary", 0),
                                                 text("Can you send the budget? (12:40)", "inkSecondary")};
        // In a catch-up this heading is reworded to "ASKED OF YOU", and so is "For you" in the
        // next row. The bullets below it stay ordinary bullets.
        QTest::newRow("for your review before bullets")
            << "## For your review\n- Check the numbers" << true
            << QList{eyebrow("ASKED OF YOU", "accentText", 0), Row{"bullet", "Check the numbers", "ink", {}, {}, false, 0}};
        // An eyebrow has 4 above it except as the first row, where it has 0 as in the row before.
        // A heading with nothing under it still makes its row.
        QTest::newRow("for you at the end") << "Intro\n## For you" << true
                                            << QList{text("Intro", "ink"), eyebrow("ASKED OF YOU", "accentText", 4)};
        QTest::newRow("first paragraph is never asked") << "Hello" << true << QList{text("Hello", "ink")};
        // The owner is cut from the task and becomes its lead, with the colon turned into a dot:
        // "**You:** send it" gives "You ·" and "send it". The lead keeps the case it was typed in,
        // and a task without an owner has an empty lead.
        QTest::newRow("tasks and owners")
            << "- [x] **You:** send it\n- [ ] you: call\n- [ ] plain" << false
            << QList{Row{"task", "send it", "inkSecondary", "You ·", "accentText", true, 0},
                     Row{"task", "call", "inkSecondary", "you ·", "ink", false, 0},
                     Row{"task", "plain", "inkSecondary", {}, {}, false, 0}};
    }

    void notesRows()
    {
        QFETCH(QString, markdown);
        QFETCH(bool, catchUp);
        QFETCH(QList<Row>, rows);
        QCOMPARE(MeetingNotesRows::rows(markdown, catchUp), rows);
    }

    // A block longer than a piece goes on in texts under its own text; notes
    // too long for rows come as pieces instead.
    void longNotesInPieces_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("indent");
        QTest::newRow("a paragraph") << "" << "text" << 0;
        QTest::newRow("a bullet") << "- " << "bullet" << 16;
        QTest::newRow("a task") << "- [ ] " << "task" << 24;
    }

    void longNotesInPieces()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, kind);
        QFETCH(int, indent);
        // 5,000 characters with spaces to cut at, then 3,000 with none, so both ways of finding
        // the end of a piece are used.
        const QString block = QStringLiteral("word ").repeated(1000) + QString(3000, u'[');
        const QList<Row> rows = MeetingNotesRows::rows("## Notes\n" + prefix + block + "\nAfter", false);
        // The heading and "After" take two rows, so more than four means the block was cut into
        // three pieces or more.
        QVERIFY(rows.size() > 4);
        QCOMPARE(rows.first().kind, QStringLiteral("eyebrow"));
        QCOMPARE(rows.at(1).kind, kind);
        QString joined;
        // Skips the eyebrow at the start and "After" at the end, leaving just the pieces of the
        // block.
        for (qsizetype at = 1; at + 1 < rows.size(); ++at) {
            QVERIFY(LongText::fitsPiece(rows.at(at).text));
            // The first piece keeps the block's own kind. The later ones are plain texts, set in
            // by 16 under a bullet or 24 under a task, so that they line up with its text and get
            // no second mark.
            if (at > 1) {
                QCOMPARE(rows.at(at).kind, QStringLiteral("text"));
                QCOMPARE(rows.at(at).indent, indent);
            }
            joined += rows.at(at).text;
        }
        // Joined without a separator, so a cut that swallowed or doubled a space would show here.
        QCOMPARE(joined, block.trimmed());
        QCOMPARE(rows.last().text, QStringLiteral("After"));
        // The indent ends with the block and must not leak into the next paragraph.
        QCOMPARE(rows.last().indent, 0);

        MeetingNotesRows notes;
        // The brackets alone are one character past the limit, so no rows are made. The pieces
        // hold the raw markdown, its "- " or "- [ ] " included.
        const QString tooLong = prefix + QString(LongText::limit + 1, u'[');
        notes.setMarkdown(tooLong);
        QVERIFY(notes.rowList().isEmpty());
        QCOMPARE(notes.pieces().join(QString()), tooLong);
        // The same object goes back to notes short enough for rows, so the old pieces have to be
        // cleared and not just left unused.
        notes.setMarkdown(prefix + block);
        QVERIFY(notes.pieces().isEmpty());
    }

    void notesRowsCap_data()
    {
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("drawn");
        QTest::newRow("120") << 120 << 120;
        // One block past the cap: the 121st is dropped, and no row is added to say so.
        QTest::newRow("121") << 121 << 120;
    }

    void notesRowsCap()
    {
        QFETCH(int, blocks);
        QFETCH(int, drawn);
        QStringList lines;
        for (int i = 0; i < blocks; ++i)
            lines << QStringLiteral("- item %1").arg(i);
        QCOMPARE(MeetingNotesRows::rows(lines.join('\n'), false).size(), drawn);
    }

    void writingProgress_data()
    {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("progress");
        QTest::newRow("start") << 0.0 << 0.0;
        QTest::newRow("future") << -5.0 << 0.0;
        // Progress is the elapsed time over 60 s, so 30 gives 0.5. It stops at 0.92, reached at
        // 55.2 s, so the bar never looks finished while the notes are still being written.
        QTest::newRow("half") << 30.0 << 0.5;
        QTest::newRow("55.2 s") << 55.2 << 0.92;
        QTest::newRow("later") << 600.0 << 0.92;
    }

    void writingProgress()
    {
        QFETCH(double, elapsed);
        QFETCH(double, progress);
        QCOMPARE(MeetingPageModel::writingProgress(elapsed), progress);
    }

    void dateLine_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<std::optional<QString>>("app");
        QTest::addColumn<QString>("line");
        // The app name stands between U+2068 and U+2069, which keep its writing direction from
        // affecting the rest of the line.
        QTest::newRow("en_US, Zoom") << "en_US" << std::optional<QString>(QStringLiteral("Zoom"))
                                     << "Tue, Jan 14, 2025 · 3:45 PM · 42:10 · \u2068Zoom\u2069";
        // A stored app name cannot turn the line around it.
        QTest::newRow("an override in the app") << "en_GB" << std::optional<QString>(QStringLiteral("Zoom\u202Eevil"))
                                                << "Tue, 14 Jan 2025 · 15:45 · 42:10 · \u2068Zoomevil\u2069";
        // Without an app the separator before it goes too.
        QTest::newRow("en_GB, no app") << "en_GB" << std::optional<QString>() << "Tue, 14 Jan 2025 · 15:45 · 42:10";
        // An optional that holds an empty name is not the same as no optional: the separator is
        // still written, but no isolates around nothing.
        QTest::newRow("empty app counts") << "en_GB" << std::optional<QString>(QString())
                                          << "Tue, 14 Jan 2025 · 15:45 · 42:10 · ";
    }

    void dateLine()
    {
        QFETCH(QString, locale);
        QFETCH(std::optional<QString>, app);
        QFETCH(QString, line);
        QLocale::setDefault(QLocale(locale));
        platform::IcuLocaleDateFormat dates(locale);
        Meeting meeting;
        meeting.date = QDateTime(QDate(2025, 1, 14), QTime(15, 45));
        // 2,530 seconds, shown as 42:10.
        meeting.duration = 42 * 60 + 10;
        meeting.app = app;
        // Some ICU data puts a narrow no-break space, U+202F, before AM and PM. It is turned into
        // a plain space so that the expected line holds with either.
        QCOMPARE(MeetingPageModel::meetingDateLine(meeting, dates).replace(QChar(0x202F), ' '), line);
    }

    void attendees_data()
    {
        QTest::addColumn<std::optional<QStringList>>("attendees");
        QTest::addColumn<std::optional<QString>>("line");
        QTest::newRow("none") << std::optional<QStringList>() << std::optional<QString>();
        // A list with no one but the reader gives no line at all, just like a missing list.
        QTest::newRow("only you") << std::optional<QStringList>(QStringList{"You"}) << std::optional<QString>();
        QTest::newRow("trimmed, empty dropped")
            << std::optional<QStringList>(QStringList{"You", " \tAnn ", "", "Bo"}) << std::optional<QString>("You, \u2068Ann\u2069 and \u2068Bo\u2069");
        // The reader comes first even when the list leaves them out.
        QTest::newRow("one") << std::optional<QStringList>(QStringList{"Ann"}) << std::optional<QString>("You and \u2068Ann\u2069");
        QStringList fifteen;
        QStringList shown{"You"};
        for (int i = 1; i <= 15; ++i) {
            fifteen << QStringLiteral("P%1").arg(i);
            // Twelve others are named at most. P13 to P15 are dropped without a count, so the line
            // ends in "P11 and P12".
            if (i <= 12)
                shown << QStringLiteral("\u2068P%1\u2069").arg(i);
        }
        // The last name is taken off because it is joined with "and" where the others have commas.
        const QString last = shown.takeLast();
        QTest::newRow("fifteen") << std::optional<QStringList>(fifteen)
                                 << std::optional<QString>(shown.join(", ") + " and " + last);
    }

    void attendees()
    {
        QFETCH(std::optional<QStringList>, attendees);
        QFETCH(std::optional<QString>, line);
        Meeting meeting;
        meeting.attendees = attendees;
        QCOMPARE(MeetingPageModel::attendeesLine(meeting), line);
    }

    void watchPage_data()
    {
        QTest::addColumn<std::optional<double>>("at");
        QTest::addColumn<QString>("query");
        // Parts of a second are cut off, not rounded: 75.9 gives 75.
        QTest::newRow("75.9") << std::optional<double>(75.9) << "t=75";
        QTest::newRow("negative") << std::optional<double>(-3) << "t=0";
        QTest::newRow("NaN") << std::optional<double>(std::nan("")) << "";
        // Held at 2^53, up to which a double holds every whole number exactly. Converting 1e300 to
        // an integer without this bound would be undefined.
        QTest::newRow("huge") << std::optional<double>(1e300) << "t=9007199254740992";
        QTest::newRow("infinite") << std::optional<double>(-std::numeric_limits<double>::infinity()) << "t=0";
        QTest::newRow("none") << std::optional<double>() << "";
    }

    void watchPage()
    {
        QFETCH(std::optional<double>, at);
        QFETCH(QString, query);
        const QUrl url = WatchPage::url(QUrl(QStringLiteral("http://127.0.0.1:4000/")), recordingID, at);
        // The base address already ends in "/", and the path must not come out with two.
        QCOMPARE(url.path(), QStringLiteral("/watch/0F8E2A5C-1B2D-4C3E-9F10-112233445566"));
        QCOMPARE(url.query(), query);
    }

    void levelBars_data()
    {
        QTest::addColumn<float>("level");
        QTest::addColumn<double>("height");
        // Heights run from 3 to 14. The rows fit 3 + 44 × level: 0.1 gives 7.4, while 0.3 would
        // give 16.2 and is held at 14.
        QTest::newRow("-1") << -1.0f << 3.0;
        // NaN compares false with everything, so it needs its own care to end at the lowest
        // height.
        QTest::newRow("NaN") << std::nanf("") << 3.0;
        QTest::newRow("0") << 0.0f << 3.0;
        QTest::newRow("0.1") << 0.1f << 7.4;
        QTest::newRow("0.3") << 0.3f << 14.0;
        QTest::newRow("5") << 5.0f << 14.0;
    }

    void levelBars()
    {
        QFETCH(float, level);
        QFETCH(double, height);
        // Compared with a tolerance because 0.1f is not exactly 0.1. The error is near 7e-8 after
        // scaling, too much for QCOMPARE on doubles.
        QVERIFY(std::abs(LiveMeetingModel::barHeight(level) - height) < 1e-6);
    }

    void liveStatus_data()
    {
        QTest::addColumn<QStringList>("attendees");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("line");
        QTest::newRow("alone") << QStringList{"You"} << true << "Started 2:05 PM · 12:34 so far";
        QTest::newRow("one other") << QStringList{"You", "Ann"} << true << "Started 2:05 PM · 12:34 so far · you and 1 other";
        // Entries are counted, not different names, so two people called Ann are two others. The
        // reader is not in this list and is not subtracted.
        QTest::newRow("duplicates count") << QStringList{"Ann", "Ann"} << true
                                          << "Started 2:05 PM · 12:34 so far · you and 2 others";
        // Without a start time the line falls back to the time passed in as now, 15:00, hence
        // "3:00 PM".
        QTest::newRow("not started") << QStringList{} << false << "Started 3:00 PM · 12:34 so far";
    }

    void liveStatus()
    {
        QFETCH(QStringList, attendees);
        QFETCH(bool, started);
        QFETCH(QString, line);
        test::FakeMeetingRecorder recorder;
        recorder.attendees = attendees;
        // 754 seconds, shown as 12:34. The length comes from the recorder and not from the clock:
        // 14:05 to 15:00 would be 55 minutes.
        recorder.seconds = 12 * 60 + 34;
        if (started)
            recorder.started = QDateTime(QDate(2026, 12, 17), QTime(14, 5));
        const QDateTime now(QDate(2026, 12, 17), QTime(15, 0));
        QCOMPARE(LiveMeetingModel::statusLine(recorder, now).replace(QChar(0x202F), ' '), line);
    }
};

int main(int argc, char** argv)
{
    // Data functions run before init(), so the locale is fixed here for them as well.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCoreApplication app(argc, argv);
    TestPageKit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pagekit.moc"
