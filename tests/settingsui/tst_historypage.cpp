// The History page over a real store in a temp folder: day groups in the
// user's zone and locale, the search as typed and its trimmed highlight,
// paging, the clear sheet's count and the store's writes.

#include "FakeFileTrash.h"

#include "platform/dates/IcuLocaleDateFormat.h"
#include "kit/LongText.h"
#include "settingsui/HistoryPageModel.h"
#include "settingsui/QueryHighlighter.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

namespace {

using Range = QueryHighlighter::Range;

// Members are built from top to bottom and destroyed from bottom to top, so the order matters. The
// folder exists before anything is put in it, the store is made from preferences and trash, and
// the model, which holds pointers to the store and the dates, goes first. The callbacks given to
// the model capture this, so a Fixture has to stay where it was built.
struct Fixture {
    QTemporaryDir folder;
    Preferences preferences{folder.filePath(QStringLiteral("preferences.conf"))};
    // The lambda runs at once, so the trash folder is on disk before the fake is given its path.
    test::FakeFileTrash trash{[this] {
        QDir(folder.path()).mkpath(QStringLiteral("trash"));
        return folder.filePath(QStringLiteral("trash"));
    }()};
    Store store{folder.filePath(QStringLiteral("data")), Store::Services{preferences, trash}};
    platform::IcuLocaleDateFormat dates;
    // 9:30 in New York on Thursday 19 December 2024.
    QDateTime now = QDateTime(QDate(2024, 12, 19), QTime(14, 30), Qt::UTC);
    // Collects what the model hands to its copy callback, in order. No system clipboard is
    // involved.
    QStringList copied;
    std::unique_ptr<HistoryPageModel> model;

    // The locale reaches the date format only. Number grouping follows the default QLocale, which
    // clearingCountsInTheLocale sets for itself.
    explicit Fixture(const QString& locale = QStringLiteral("en_US")) : dates(locale) {}

    // Builds the model over whatever the store holds by then. A second call replaces the model, so
    // a reference from an earlier call must no longer be used.
    HistoryPageModel& open()
    {
        HistoryPageModel::Inputs in;
        in.store = &store;
        in.dates = &dates;
        // Reads the field on each call, so a test could move the clock after the model is built.
        in.now = [this] { return now; };
        // A fixed zone keeps the day groups the same on every machine, whatever its own time zone.
        in.zone = QTimeZone("America/New_York");
        in.copy = [this](const QString& text) { copied << text; };
        model = std::make_unique<HistoryPageModel>(std::move(in));
        return *model;
    }

    // The id and the engine keep their HistoryEntry defaults. rowActions needs the ids of two
    // entries to differ, and dayGroups expects the default engine to read as "Basic (no AI)".
    HistoryEntry entry(const QString& text, const QDateTime& date, const QString& app = QStringLiteral("Notes"),
                       const QString& raw = QString())
    {
        HistoryEntry e;
        e.text = text;
        e.raw = raw;
        e.date = date;
        e.appName = app;
        e.bundleID = QStringLiteral("org.gnome.TextEditor");
        return e;
    }

    // Replaces the whole history with entries one second apart, newest first. Even 1,234 of them
    // reach back only about twenty minutes from 9:30, so they all fall on the same New York day.
    void fill(int count)
    {
        QList<HistoryEntry> history;
        for (int i = 0; i < count; ++i)
            history << entry(QStringLiteral("note %1").arg(i), now.addSecs(-i));
        store.setHistory(history);
    }
};

// The day groups' titles, read off their first rows.
QStringList titles(HistoryPageModel& model)
{
    QStringList found;
    for (const QVariantMap& row : model.rows()->items()) {
        if (row.value(QStringLiteral("first")).toBool())
            found << row.value(QStringLiteral("day")).toString();
    }
    return found;
}

// The number of rows in each day group, counted to its last row.
QList<int> groupSizes(HistoryPageModel& model)
{
    // The last number is the group still being counted. A row marked last closes it and starts a
    // new 0, so dayGroups goes through {2, 1, 1, 1, 0}. With no rows the list is just {0}.
    QList<int> sizes{0};
    for (const QVariantMap& row : model.rows()->items()) {
        ++sizes.last();
        if (row.value(QStringLiteral("last")).toBool())
            sizes << 0;
    }
    // Drops the 0 opened after the final group. If the final row were not marked last, this would
    // drop a real count instead, and the size check in dayGroups would fail.
    sizes.removeLast();
    return sizes;
}

int rows(HistoryPageModel& model)
{
    return model.rows()->count();
}

QVariantMap firstEntry(HistoryPageModel& model)
{
    // value(0) gives an empty map when there are no rows, so a missing row shows up as a failed
    // comparison and not as an access out of range.
    return model.rows()->items().value(0);
}

} // namespace

// Qt Test runs a slot once for each row of the _data slot that shares its name. The slots that
// need a store make their own Fixture, so no history carries over from one run to the next.
class TestHistoryPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dayGroups_data();
    void dayGroups();
    void theSearchFiltersAsTyped_data();
    void theSearchFiltersAsTyped();
    void occurrencesNeverOverlap_data();
    void occurrencesNeverOverlap();
    void pagingAndAQueryChange();
    void theEmptyState();
    void clearingCountsInTheLocale_data();
    void clearingCountsInTheLocale();
    void rowActions();
    void aLongEntryShowsItsStart();
};

void TestHistoryPage::dayGroups_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("titles");
    // The second "Today" belongs to entry e, which has today's date but comes after the 17th in
    // the list. Groups follow the list's order and are not gathered by date.
    QTest::newRow("en_US") << QStringLiteral("en_US")
                           << QStringList{"Today", "Yesterday", "December 17, 2024", "Today"};
    // Only the written-out date changes with the locale. "Today" and "Yesterday" stay in English.
    QTest::newRow("de_DE") << QStringLiteral("de_DE")
                           << QStringList{"Today", "Yesterday", "17. Dezember 2024", "Today"};
}

void TestHistoryPage::dayGroups()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, titles);
    Fixture f(locale);
    // 00:30 in New York is still the 19th there (05:30 UTC); 04:00 UTC is
    // the evening before. Only consecutive days merge.
    const QDateTime early(QDate(2024, 12, 19), QTime(5, 30), Qt::UTC);
    // 04:00 UTC is 23:00 on the 18th in New York. Grouped by UTC day, a, b and c would make one
    // group of three.
    const QDateTime lateYesterday(QDate(2024, 12, 19), QTime(4, 0), Qt::UTC);
    f.store.setHistory({f.entry("a", f.now), f.entry("b", early), f.entry("c", lateYesterday),
                        f.entry("d", QDateTime(QDate(2024, 12, 17), QTime(20, 0), Qt::UTC)), f.entry("e", f.now)});
    HistoryPageModel& model = f.open();
    // The fetched column hides the helper of the same name, so the helper needs the leading
    // colons.
    QCOMPARE(::titles(model), titles);
    const QList<int> sizes = groupSizes(model);
    // The titles count the rows marked first and the sizes count those marked last, so equal
    // lengths mean that each group has both its marks.
    QCOMPARE(sizes.size(), titles.size());
    QCOMPARE(sizes.value(0), 2);
    // The time's form depends on the locale, so the exact text is checked for one only. ICU puts a
    // narrow no-break space before AM.
    if (locale == QLatin1String("en_US"))
        QCOMPARE(firstEntry(model).value("meta").toString(), QStringLiteral("9:30\u202fAM · Basic (no AI)"));
}

void TestHistoryPage::theSearchFiltersAsTyped_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("highlight");
    QTest::addColumn<QString>("line");
    QTest::newRow("any case, in the text") << QStringLiteral("BUDGET") << QStringList{"the budget is set"}
                                           << QStringLiteral("BUDGET")
                                           << QStringLiteral("1 result for “BUDGET” in text, what was heard and app names");
    // "umm" is only in the raw text of this entry; the text shown to the user does not contain it.
    QTest::newRow("what was heard") << QStringLiteral("umm") << QStringList{"Call me back."} << QStringLiteral("umm")
                                    << QStringLiteral("1 result for “umm” in text, what was heard and app names");
    QTest::newRow("an app's name only") << QStringLiteral("Terminal") << QStringList{"ls -la"}
                                        << QStringLiteral("Terminal")
                                        << QStringLiteral("1 result for “Terminal” in text, what was heard and app names");
    // Only "two  spaces" has two spaces in a row, so the filter must use the query untrimmed.
    // Trimmed, it is empty, which leaves nothing to highlight.
    QTest::newRow("spaces only: filtered, not highlighted")
        << QStringLiteral("  ") << QStringList{"two  spaces"} << QString()
        << QStringLiteral("1 result for “  ” in text, what was heard and app names");
    // The result line quotes the query with its spaces, while the highlight gets "is".
    QTest::newRow("as typed, trimmed for the highlight")
        << QStringLiteral(" is ") << QStringList{"the budget is set"} << QStringLiteral("is")
        << QStringLiteral("1 result for “ is ” in text, what was heard and app names");
    QTest::newRow("nothing") << QStringLiteral("zebra") << QStringList{} << QStringLiteral("zebra")
                             << QStringLiteral("0 results for “zebra” in text, what was heard and app names");
}

void TestHistoryPage::theSearchFiltersAsTyped()
{
    QFETCH(QString, query);
    QFETCH(QStringList, texts);
    QFETCH(QString, highlight);
    QFETCH(QString, line);
    Fixture f;
    f.store.setHistory({f.entry("the budget is set", f.now), f.entry("two  spaces", f.now),
                        f.entry("Call me back.", f.now, QStringLiteral("Notes"), QStringLiteral("umm call me back")),
                        f.entry("ls -la", f.now, QStringLiteral("Terminal"))});
    HistoryPageModel& model = f.open();
    model.setQuery(query);
    QStringList shown;
    for (const HistoryEntry& entry : model.matches())
        shown << entry.text;
    QCOMPARE(shown, texts);
    QCOMPARE(model.highlight(), highlight);
    QCOMPARE(model.resultLine(), line);
}

void TestHistoryPage::occurrencesNeverOverlap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<Range>>("ranges");
    // After a match at 0 the search goes on from 2. Going on from 1 would add the overlapping {1,
    // 2}.
    QTest::newRow("aa in aaaa") << QStringLiteral("aaaa") << QStringLiteral("aa") << QList<Range>{{0, 2}, {2, 2}};
    // One letter is left after the first match, too few for another.
    QTest::newRow("aa in aaa") << QStringLiteral("aaa") << QStringLiteral("aa") << QList<Range>{{0, 2}};
    // Each pair is a start and a length: the matches begin at 0, 3 and 6 and are two characters
    // long.
    QTest::newRow("any case") << QStringLiteral("Go go GO") << QStringLiteral("go")
                              << QList<Range>{{0, 2}, {3, 2}, {6, 2}};
    // An empty string is found at every position and has no length to step over, so it has to give
    // no ranges at all.
    QTest::newRow("empty query") << QStringLiteral("text") << QString() << QList<Range>{};
}

void TestHistoryPage::occurrencesNeverOverlap()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QList<Range>, ranges);
    QCOMPARE(QueryHighlighter::ranges(text, query), ranges);
}

void TestHistoryPage::pagingAndAQueryChange()
{
    Fixture f;
    // One more than a page of 500, the smallest history that needs the button.
    f.fill(501);
    HistoryPageModel& model = f.open();
    QCOMPARE(rows(model), 500);
    QCOMPARE(model.pagingLine(), QStringLiteral("Showing 500 of 501."));
    // The button offers what is left when that is less than a page.
    QCOMPARE(model.moreButton(), QStringLiteral("Show 1 more"));
    model.showMore();
    QCOMPARE(rows(model), 501);
    QCOMPARE(model.pagingLine(), QString());
    // Every query change sets the limit back.
    model.setQuery(QStringLiteral("note"));
    // showMore had raised the limit, so 500 here shows that setQuery put it back.
    QCOMPARE(model.limit(), 500);
    QCOMPARE(rows(model), 500);
    // The result line counts every match, not just the 500 rows on the page.
    QCOMPARE(model.resultLine(), QStringLiteral("501 results for “note” in text, what was heard and app names"));
    f.fill(1200);
    // All 1,200 notes match the query, which leaves 700 beyond the first page. The button offers
    // one page of them, not all 700.
    QCOMPARE(model.moreButton(), QStringLiteral("Show 500 more"));
}

void TestHistoryPage::theEmptyState()
{
    Fixture f;
    HistoryPageModel& model = f.open();
    QVERIFY(model.empty());
    // The default trigger names the key that works here.
    QCOMPARE(model.triggerKeyCaps(), QStringList{"Right Ctrl"});
    // This is a copy, so the change reaches the model only through setSettings.
    Settings settings = f.store.settings();
    settings.triggerKey = TriggerKey::rightOption;
    f.store.setSettings(settings);
    QCOMPARE(model.triggerKeyCaps(), QStringList{"Right Alt"});
    QCOMPARE(rows(model), 0);
    model.setQuery(QStringLiteral("x"));
    QCOMPARE(model.resultLine(), QStringLiteral("0 results for “x” in text, what was heard and app names"));
    // Listening starts before the entry is added, so a signal sent during addHistory is counted
    // too.
    QSignalSpy changes(&model, &HistoryPageModel::changed);
    f.store.addHistory(f.entry("first", f.now));
    // The signal may come later from the event loop. The wait ends as soon as it arrives, and ten
    // seconds is only the upper bound.
    QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty(), 10000);
    // The query "x" is still set and is in neither "first" nor "Notes", so empty() depends on the
    // history and not on the matches.
    QVERIFY(!model.empty());
}

void TestHistoryPage::clearingCountsInTheLocale_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("button");
    QTest::newRow("1,234") << 1234 << QStringLiteral("Delete all 1,234 dictations?")
                           << QStringLiteral("Delete 1,234 dictations");
    QTest::newRow("one") << 1 << QStringLiteral("Delete all 1 dictation?") << QStringLiteral("Delete 1 dictation");
}

void TestHistoryPage::clearingCountsInTheLocale()
{
    QFETCH(int, count);
    QFETCH(QString, title);
    QFETCH(QString, button);
    // The default holds for the whole process and stays set for the slots that run after this one.
    // Without it the comma in 1,234 would depend on the machine.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    Fixture f;
    f.fill(count);
    HistoryPageModel& model = f.open();
    QCOMPARE(model.clearTitle(), title);
    QCOMPARE(model.clearButton(), button);
    model.setConfirmClear(true);
    model.clearAll();
    // clearAll closes the sheet itself; nothing here sets the flag back.
    QVERIFY(!model.confirmClear());
    QVERIFY(f.store.history().isEmpty());
    QVERIFY(model.empty());
    // The empty list reaches the file.
    Store reread(f.folder.filePath(QStringLiteral("data")), Store::Services{f.preferences, f.trash});
    // The first store is still open, so the empty list must have been written without waiting for
    // its destructor.
    QVERIFY(reread.history().isEmpty());
}

void TestHistoryPage::rowActions()
{
    Fixture f;
    HistoryEntry command = f.entry("Dear Ann,", f.now, QStringLiteral("Mail"), QStringLiteral("dear ann comma"));
    command.mode = DictationMode::command;
    command.instruction = QStringLiteral("make it formal");
    command.engine = CleanupEngineKind::vimsel;
    const HistoryEntry plain = f.entry("plain", f.now.addSecs(-5));
    f.store.setHistory({command, plain});
    HistoryPageModel& model = f.open();
    // The row actions find their entry by this form of the id, without braces.
    const QString id = command.id.toString(QUuid::WithoutBraces);
    // The map is a snapshot. After each toggle the row has to be fetched again to see the new
    // state.
    QVariantMap shown = firstEntry(model);
    QVERIFY(shown.value("command").toBool());
    QCOMPARE(shown.value("said").toString(), QStringLiteral("You said: “make it formal”"));
    // Only the ending is compared, which leaves out the time in front of it.
    QVERIFY(shown.value("meta").toString().endsWith(QStringLiteral(" · Vimsel AI")));
    QVERIFY(!shown.value("rawOpen").toBool());

    model.toggleRaw(id);
    QVERIFY(firstEntry(model).value("rawOpen").toBool());
    model.toggleRaw(id);
    QVERIFY(!firstEntry(model).value("rawOpen").toBool());

    // Copy takes the text that went in, never what was heard.
    model.copy(id);
    QCOMPARE(f.copied, QStringList{"Dear Ann,"});

    model.remove(id);
    // The store drops the entry at once, while the row may stay a little longer, so only the row
    // count is waited for.
    QCOMPARE(f.store.history().size(), 1);
    QCOMPARE(f.store.history().first().id, plain.id);
    // The row goes once history.json no longer holds it.
    QTRY_COMPARE_WITH_TIMEOUT(rows(model), 1, 10000);
}

// A dictation of 200,000 characters, heard and written: its row holds the
// start of each until it is opened whole, then every piece; searching and
// copying still see the whole entry.
void TestHistoryPage::aLongEntryShowsItsStart()
{
    Fixture f;
    // The word sits after 200,000 other characters, so a search of the row's shortened text would
    // miss it.
    const QString text = QString(200'000, u'x') + QStringLiteral(" needle");
    // A different letter from the text, so a mix-up of the two would fail the comparisons.
    const QString raw(200'000, u'y');
    f.store.setHistory({f.entry(text, f.now, QStringLiteral("Terminal"), raw)});
    HistoryPageModel& model = f.open();
    // Fetches the row anew on each call, since toggles change it. first() needs at least one row,
    // which holds after the search too because the entry matches.
    const auto row = [&model] { return model.rows()->items().first(); };
    QCOMPARE(row().value("text").toString(), LongText::preview(text));
    // The preview may be one character longer than what fits in a piece, so the last one is taken
    // off first.
    QVERIFY(LongText::fitsPiece(row().value("text").toString().chopped(1)));
    QVERIFY(row().value("textPieces").toStringList().isEmpty());
    QVERIFY(row().value("long").toBool());
    QCOMPARE(row().value("raw").toString(), LongText::preview(raw));
    model.toggleRaw(row().value("id").toString());
    model.toggleWhole(row().value("id").toString());
    QCOMPARE(row().value("textPieces").toStringList(), LongText::pieces(text));
    // Joined again, the pieces must give exactly what was heard, with nothing lost or repeated at
    // the cuts.
    QCOMPARE(row().value("rawPieces").toStringList().join(QString()), raw);
    QVERIFY(row().value("whole").toBool());
    model.toggleWhole(row().value("id").toString());
    QVERIFY(row().value("textPieces").toStringList().isEmpty());
    // The end of the text is still found, and Copy takes it whole.
    model.setQuery(QStringLiteral("needle"));
    QCOMPARE(model.matches().size(), 1);
    // Copy gets only the id, so the text has to come from the entry and not from the row's
    // preview.
    model.copy(row().value("id").toString());
    QCOMPARE(f.copied, QStringList{text});
}

// Runs with a QCoreApplication and no display. That gives the timed waits their event loop, and
// the copy callback keeps the clipboard out of it.
QTEST_GUILESS_MAIN(TestHistoryPage)
#include "tst_historypage.moc"
