// The library page's items and item details in JSON, and the catalog the
// server's thread lists and searches them from as the store changes.

#include "server/LibraryCatalog.h"
#include "server/LibraryItems.h"
#include "server/SearchText.h"
#include "kit/TextTrim.h"
#include "store/JsonCoding.h"

#include <QJsonArray>
#include <QTest>

#include <thread>
#include <vector>

using namespace vimsel;

namespace {

// The time of day is fixed and in UTC, so the seconds compared later don't depend on the machine's
// time zone, and two records given the same day get exactly equal dates. The day must exist in
// April, 1 to 30, or the date is invalid.
QDateTime at(int day)
{
    return QDateTime(QDate(2025, 4, day), QTime(9, 30), Qt::UTC);
}

// Records as the store reads them, with the fields the library takes
// from their stored form.
Recording recording(const QString& title, int day, const QJsonObject& extra = {})
{
    // Every call makes a fresh id, so two records with the same title are still different items.
    // Tests that need the id read it back from the record.
    QJsonObject object{{"id", json::uuidText(QUuid::createUuid())},
                       {"date", json::referenceSeconds(at(day))},
                       {"fileName", title + ".mp4"},
                       {"title", title},
                       {"kind", "screen"},
                       {"duration", 61.5}};
    // Inserting under a key that is already there replaces its value, so extra can override a
    // default as well as add a field: {"kind", "meeting"} takes the place of "screen".
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    // The result is dereferenced unchecked, so the defaults plus extra must always form an object
    // that fromJson accepts.
    return *Recording::fromJson(object);
}

// Builds a meeting the way recording() builds a recording. Several searches below rely on the
// default segments: the word "budget" stands only in Ann's line, so a hit on it comes from the
// transcript unless a test puts the word elsewhere itself. Passing an empty "segments" array
// removes it.
Meeting meeting(const QString& title, int day, const QJsonObject& extra = {})
{
    QJsonObject object{{"id", json::uuidText(QUuid::createUuid())},
                       {"date", json::referenceSeconds(at(day))},
                       {"title", title},
                       {"duration", 1800.0},
                       {"segments", QJsonArray{QJsonObject{{"speaker", "You"}, {"start", 3.2}, {"end", 5.0}, {"text", "Hello there"}},
                                               QJsonObject{{"speaker", "Ann"}, {"start", 5.0}, {"end", 7.0}, {"text", "The budget is fine"}}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    return *Meeting::fromJson(object);
}

// Gives the id in its text form, to compare with json::uuidText(). An item that is no object or
// has no id yields an empty string, which equals no real id.
QString idOf(const QJsonValue& item)
{
    return item.toObject().value("id").toString();
}

} // namespace

// Qt Test runs each private slot as a test of its own, except those ending in _data, which fill
// the rows for the slot of the same name. The class has no fields, so each test builds its own
// records and none depends on another having run.
class TestLibraryItems : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Four records give three items, newest first: the recording of day 3 merged with its meeting,
    // the lone meeting of day 2 and the recording of day 1. The merged item takes id and duration
    // from the recording, 61.5 rather than the meeting's 1800, and the app from the meeting.
    void meetingWithItsRecordingIsListedOnce()
    {
        const Meeting call = meeting("Planning", 3, {{"app", QString(60, 'z')}});
        Recording video = recording("Planning video", 3, {{"kind", "meeting"}, {"videoRemoved", true}});
        video.meetingID = call.id;
        const Meeting alone = meeting("Stand-up", 2, {{"app", "Zoom"}});
        // This recording names a meeting that isn't in the list. It must still be listed, as a
        // plain recording with an empty app.
        const Recording orphan = [&] {
            Recording r = recording("Orphan", 1);
            r.meetingID = QUuid::createUuid();
            return r;
        }();
        const QJsonArray list = LibraryCatalog({video, orphan}, {call, alone}).items(std::nullopt);
        QCOMPARE(list.size(), 3);
        const QJsonObject first = list[0].toObject();
        // The exact number of keys is part of the check, so adding a field to a list item or
        // dropping one means changing this count too.
        QCOMPARE(first.keys().size(), 10);
        QCOMPARE(first["id"].toString(), json::uuidText(video.id));
        QCOMPARE(first["type"].toString(), QStringLiteral("meeting"));
        QCOMPARE(first["hasVideo"].toBool(), false);
        // The thumbnail path is still given although the video was removed.
        QCOMPARE(first["thumbnail"].toString(), "/thumb/" + json::uuidText(video.id));
        // The app name of 60 letters comes out cut to 40.
        QCOMPARE(first["app"].toString(), QString(40, 'z'));
        QCOMPARE(first["duration"].toDouble(), 61.5);
        QCOMPARE(first["date"].toDouble(), double(at(3).toSecsSinceEpoch()));

        const QJsonObject meetingItem = list[1].toObject();
        QCOMPARE(meetingItem["id"].toString(), json::uuidText(alone.id));
        QCOMPARE(meetingItem["type"].toString(), QStringLiteral("meeting"));
        // The default of true makes the check fail if the key is absent, not only if it has the
        // wrong value.
        QCOMPARE(meetingItem["hasVideo"].toBool(true), false);
        QCOMPARE(meetingItem["thumbnail"].toString(), QString());
        QCOMPARE(meetingItem["app"].toString(), QStringLiteral("Zoom"));
        QCOMPARE(meetingItem["duration"].toDouble(), 1800.0);

        QCOMPARE(list[2].toObject()["app"].toString(), QString());
        QCOMPARE(list[2].toObject()["type"].toString(), QStringLiteral("screen"));
    }

    // Both records are of day 5 and aren't linked, so they stay two items and only the rule for
    // ties decides their order.
    void equalDatesKeepRecordingsFirst()
    {
        const Meeting call = meeting("Call", 5);
        const Recording video = recording("Video", 5);
        const QJsonArray list = LibraryCatalog({video}, {call}).items(std::nullopt);
        QCOMPARE(idOf(list[0]), json::uuidText(video.id));
        QCOMPARE(idOf(list[1]), json::uuidText(call.id));
    }

    // The column names and types here must match the QFETCH lines in excerpts(), which looks them
    // up by name at run time.
    void excerpts_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("excerpt");
        // The heading's marks and its word "Summary" both go, as do the list dash and the
        // asterisks, and the two lines leave just "Budget approved".
        QTest::newRow("marks and the heading word") << "## Summary\n- **Budget** approved" << "Budget approved";
        // An excerpt is cut at 160 characters, here from 500.
        QTest::newRow("long") << QString(500, 'a') << QString(160, 'a');
        QTest::newRow("empty") << "" << "";
        // Quote marks, backticks, brackets, underscores and the number sign are dropped even
        // inside a line, while the colon and the ampersand stay.
        QTest::newRow("other marks stay") << "> Quote: `x` [link] _a_ #1 & 2" << "Quote: x link a 1 & 2";
    }

    void excerpts()
    {
        QFETCH(QString, summary);
        QFETCH(QString, excerpt);
        QCOMPARE(LibraryItems::excerpt(summary), excerpt);
    }

    // Finds a recording by words that only its linked meeting holds, and an unlinked one by its
    // own transcript.
    void search()
    {
        const Meeting call = meeting("Weekly", 3);
        Recording video = recording("Recording", 3);
        video.meetingID = call.id;
        const Recording screen = [&] {
            Recording r = recording("Screen", 2);
            r.segments = QList<TranscriptSegment>{{0, 1, "the roadmap slide"}};
            return r;
        }();
        const LibraryCatalog items({video, screen}, {call});
        // A query of nothing but white space counts as no query, so both items come back.
        QCOMPARE(items.items(QStringLiteral("  \t ")).size(), 2);
        // The spaces around the query are trimmed and its case is ignored. The hit is the merged
        // item, so its id is the recording's, not the meeting's.
        const QJsonArray budget = items.items(QStringLiteral(" BUDGET "));
        QCOMPARE(budget.size(), 1);
        QCOMPARE(idOf(budget[0]), json::uuidText(video.id));
        QCOMPARE(idOf(items.items(QStringLiteral("roadmap"))[0]), json::uuidText(screen.id));
        QCOMPARE(items.items(QStringLiteral("nowhere")).size(), 0);
        // The start of 3.2 seconds is written in whole minutes and seconds, as [00:03].
        QVERIFY(LibraryItems::searchText(video, &call).contains("[00:03] You: Hello there"));
    }

    // A long text answers from its byte pairs what they can tell, and is
    // scanned for the rest; a short one is scanned.
    void searchText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("needle");
        QTest::addColumn<bool>("found");
        QByteArray longText;
        // The phrase has 13 bytes, so the loop stops after 1539 repeats, at 20007 bytes.
        while (longText.size() < 20000)
            longText += "roadmap team ";
        // The tail adds a letter of two bytes, and a pair, "zq", that occurs only at the very end.
        // The space after \xa9 also ends the hex escape, which would otherwise take in any hex
        // digit that followed.
        longText += "caf\xc3\xa9 zq";
        QTest::newRow("two letters") << longText << QByteArray("ro") << true;
        // The text has "zq" but not "qz", so the order within a pair matters.
        QTest::newRow("two letters it lacks") << longText << QByteArray("qz") << false;
        QTest::newRow("the last two bytes") << longText << QByteArray("zq") << true;
        // The pairs "am", "ma" and "ap" all occur in the text, yet never as "amap". Pairs alone
        // can rule a needle out but can't prove that it is there, hence the scan.
        QTest::newRow("its pairs, but not in a row") << longText << QByteArray("amap") << false;
        // Here "ma" and "te" occur but "at" doesn't, so the missing pair is enough to say no.
        QTest::newRow("a pair it lacks") << longText << QByteArray("mate") << false;
        // The needle runs over the seam between two repeats of the phrase.
        QTest::newRow("words") << longText << QByteArray("map team road") << true;
        // A single byte forms no pair, so this row and the next can't be answered from a pair of
        // the needle.
        QTest::newRow("one letter") << longText << QByteArray("d") << true;
        QTest::newRow("one letter it lacks") << longText << QByteArray("x") << false;
        QTest::newRow("a letter of two bytes") << longText << QByteArray("\xc3\xa9") << true;
        QTest::newRow("short text") << QByteArray("roadmap") << QByteArray("dm") << true;
        QTest::newRow("short text that lacks it") << QByteArray("roadmap") << QByteArray("qz") << false;
        // An empty needle is found in any text, as with QByteArray::contains().
        QTest::newRow("nothing sought") << QByteArray("roadmap") << QByteArray() << true;
    }

    void searchText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, needle);
        QFETCH(bool, found);
        QCOMPARE(SearchText(text).contains(needle), found);
    }

    // Letter case is ignored as QString::toLower() has it, also outside
    // ASCII and across the parts of the text.
    void searchIgnoresCase_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        // The query begins in the title and ends in the summary "Ça va", so it matches only if the
        // parts are joined by a single space.
        QTest::newRow("accents across title and notes") << "ÉTÉ Ünïcode" << "ünïcode ça" << true;
        // QString::toLower() turns a capital sigma into σ even at the end of a word, so the query
        // is spelled with σ there and not with ς.
        QTest::newRow("Greek capitals") << "ΣΊΣΥΦΟΣ plan" << "σίσυφοσ P" << true;
        // Lowercasing İ gives two code points, an i and a combining dot above, so the text grows.
        // The query is written with that dot.
        QTest::newRow("dotted capital I") << "İstanbul trip" << QString::fromUtf8("i̇stanbul") << true;
        QTest::newRow("dotless i is another letter") << "Istanbul" << "ıstanbul" << false;
        QTest::newRow("wide letters") << "ＦＵＬＬ width" << "ｆｕｌｌ w" << true;
        // These letters take two UTF-16 units each, so case must be folded by code point and not
        // by unit.
        QTest::newRow("outside the basic plane") << QString::fromUtf8("𐐀 Deseret") << QString::fromUtf8("𐐨 d") << true;
        // A surrogate without its partner has no valid UTF-8 form. The words around it must still
        // be found.
        QTest::newRow("a lone surrogate") << QStringLiteral("half ") + QChar(0xD800) + QStringLiteral(" pair") << "half" << true;
    }

    void searchIgnoresCase()
    {
        QFETCH(QString, title);
        QFETCH(QString, query);
        QFETCH(bool, found);
        const Recording item = recording(title, 1, {{"summary", "Ça va"}});
        QCOMPARE(LibraryCatalog({item}, {}).items(query).size(), found ? 1 : 0);
        // Repeats the search with plain QString calls on the item's text, so the catalog has to
        // agree with toLower() in every row.
        QCOMPARE(LibraryItems::searchText(item, nullptr).toLower().contains(trimmedSpaces(query).toLower()), found);
    }

    // A catalog made after a change lists and finds what changed, also
    // where only the linked meeting did, and drops what went away.
    void catalogFollowsChanges()
    {
        QList<Meeting> meetings{meeting("Weekly", 3, {{"app", "Meet"}})};
        Recording video = recording("Recording", 3);
        video.meetingID = meetings[0].id;
        QList<Recording> recordings{video, recording("Screen", 2)};
        // Made without an earlier catalog. The later ones are each given the one before, and must
        // answer from the current lists all the same.
        const LibraryCatalog first(recordings, meetings);
        QCOMPARE(first.items(QStringLiteral("budget")).size(), 1);

        // Replaces the line that held "budget". The linked recording itself is unchanged, so its
        // item has to be made anew because of the meeting alone.
        meetings[0].segments[1].text = QStringLiteral("The forecast moved");
        meetings[0].app = QStringLiteral("Zoom");
        recordings[1].title = QStringLiteral("Renamed screen");
        const LibraryCatalog second(recordings, meetings, &first);
        QCOMPARE(second.items(QStringLiteral("budget")).size(), 0);
        const QJsonArray forecast = second.items(QStringLiteral("forecast"));
        QCOMPARE(forecast.size(), 1);
        QCOMPARE(forecast[0].toObject()["app"].toString(), QStringLiteral("Zoom"));
        QCOMPARE(second.items(std::nullopt)[1].toObject()["title"].toString(), QStringLiteral("Renamed screen"));
        // The earlier catalog keeps answering with the title it was made with, although the list
        // it was made from has changed since.
        QCOMPARE(first.items(std::nullopt)[1].toObject()["title"].toString(), QStringLiteral("Screen"));

        // With its recording gone, the meeting is no longer covered by another item and is listed
        // by itself. The count therefore stays at two, and "forecast" now finds an item of type
        // meeting.
        recordings.removeFirst();
        const LibraryCatalog third(recordings, meetings, &second);
        QCOMPARE(third.items(std::nullopt).size(), 2);
        QCOMPARE(third.items(QStringLiteral("forecast"))[0].toObject()["type"].toString(), QStringLiteral("meeting"));
        QVERIFY(!third.recording(video.id));
        QCOMPARE(third.recording(recordings[0].id)->title, QStringLiteral("Renamed screen"));
    }

    // A new catalog lists before any search text is made; the texts made
    // apart on other threads, each handed out once, find what a search
    // finds, and a catalog made after a change needs only the changed
    // item's text again.
    void searchTextsMadeApart()
    {
        // The second meeting has no segments, so "budget" can't find it. The three items are the
        // linked pair, the screen recording and this meeting.
        QList<Meeting> meetings{meeting("Weekly", 3), meeting("Alone", 1, {{"segments", QJsonArray()}})};
        Recording video = recording("Recording", 3);
        video.meetingID = meetings[0].id;
        QList<Recording> recordings{video, recording("Screen", 2, {{"summary", "Budget again"}})};
        LibraryCatalog first(recordings, meetings);
        QVERIFY(first.isReadyFor(std::nullopt));
        // A blank query lists everything and needs no search text, so it can be answered at once.
        QVERIFY(first.isReadyFor(QStringLiteral("  ")));
        QVERIFY(!first.isReadyFor(QStringLiteral("budget")));
        QCOMPARE(first.items(std::nullopt).size(), 3);

        // The number asked for is an upper bound on the shares. Three items are split over two
        // here, while asking for four further down gives one share, since one item changed.
        std::vector<LibraryCatalog::Texts> shares = first.unindexed(2);
        QCOMPARE(shares.size(), size_t(2));
        // The texts are out but not yet made. Asking again must not hand them out twice.
        QVERIFY(first.unindexed(2).empty());
        std::vector<std::thread> makers;
        // Each thread works on its own share through a reference into the vector, so the vector
        // mustn't change size until all threads are joined.
        for (LibraryCatalog::Texts& share : shares)
            makers.emplace_back([&share] { share.make(); });
        for (std::thread& maker : makers)
            maker.join();
        // Making the texts isn't enough. The catalog can search only after index() has taken the
        // shares back, which happens here on the test's own thread after the joins.
        QVERIFY(!first.isReadyFor(QStringLiteral("budget")));
        for (LibraryCatalog::Texts& share : shares)
            first.index(std::move(share));
        QVERIFY(first.isReadyFor(QStringLiteral("budget")));
        const QJsonArray budget = first.items(QStringLiteral("BUDGET"));
        // One hit comes from the linked meeting's transcript, the other from the summary "Budget
        // again", in order of date.
        QCOMPARE(budget.size(), 2);
        QCOMPARE(idOf(budget[0]), json::uuidText(video.id));
        QCOMPARE(idOf(budget[1]), json::uuidText(recordings[1].id));

        recordings[1].title = QStringLiteral("Renamed screen");
        LibraryCatalog second(recordings, meetings, &first);
        QVERIFY(!second.isReadyFor(QStringLiteral("budget")));
        std::vector<LibraryCatalog::Texts> changed = second.unindexed(4);
        QCOMPARE(changed.size(), size_t(1));
        changed[0].make();
        second.index(std::move(changed[0]));
        QVERIFY(second.isReadyFor(QStringLiteral("budget")));
        QCOMPARE(second.items(QStringLiteral("renamed")).size(), 1);
    }

    // A catalog made while the texts of the one before are still out
    // hands out only its changed item's; the older texts, taken back,
    // serve the items it kept, and the changed item is searched by its
    // new text only.
    void aChangeWhileTextsAreOut()
    {
        const QList<Meeting> meetings{meeting("Weekly", 3)};
        QList<Recording> recordings{recording("Screen", 2, {{"summary", "Budget again"}})};
        LibraryCatalog first(recordings, meetings);
        // The two records aren't linked, so they are two items with one share each.
        std::vector<LibraryCatalog::Texts> out = first.unindexed(2);
        QCOMPARE(out.size(), size_t(2));

        recordings[0].title = QStringLiteral("Renamed screen");
        LibraryCatalog second(recordings, meetings, &first);
        std::vector<LibraryCatalog::Texts> changed = second.unindexed(2);
        QCOMPARE(changed.size(), size_t(1));
        // The older texts are made only now, after the record changed and the second catalog
        // exists. They still hold the old title.
        std::thread maker([&] {
            for (LibraryCatalog::Texts& share : out)
                share.make();
        });
        maker.join();
        // The shares came from the first catalog but are given to the second, which takes the
        // meeting's text and still waits for the renamed recording's.
        for (LibraryCatalog::Texts& share : out)
            second.index(std::move(share));
        QVERIFY(!second.isReadyFor(QStringLiteral("budget")));
        changed[0].make();
        second.index(std::move(changed[0]));
        QVERIFY(second.isReadyFor(QStringLiteral("budget")));
        QCOMPARE(second.items(QStringLiteral("renamed")).size(), 1);
        // Both the old and the new title contain "screen", and the item must still come back just
        // once.
        QCOMPARE(second.items(QStringLiteral("screen")).size(), 1);
        QCOMPARE(second.items(QStringLiteral("budget")).size(), 2);
        QVERIFY(second.unindexed(2).empty());
    }

    // A meeting's id is given only for a recording that is the one recording linked to it. There
    // is none if a second recording shares the meeting, if the meeting isn't in the list, or if
    // the id passed is a meeting's own.
    void soleMeeting()
    {
        const Meeting call = meeting("Call", 1);
        Recording first = recording("First", 1);
        first.meetingID = call.id;
        Recording second = recording("Second", 1);
        second.meetingID = call.id;
        QCOMPARE(LibraryItems::soleMeetingID(first.id, {first}, {call}), std::optional<QUuid>(call.id));
        QCOMPARE(LibraryItems::soleMeetingID(first.id, {first, second}, {call}), std::nullopt);
        QCOMPARE(LibraryItems::soleMeetingID(first.id, {first}, {}), std::nullopt);
        QCOMPARE(LibraryItems::soleMeetingID(call.id, {first}, {call}), std::nullopt);
    }

    // The first recording has no summary, transcript or app of its own and shows its meeting's,
    // while chapters, status and file name are its own. The second has no meeting and shows what
    // it holds itself.
    void recordingDetail()
    {
        const Meeting call = meeting("Call", 1, {{"summary", "Meeting notes"}, {"app", "Meet"}});
        Recording video = recording("Video", 1, {{"kind", "meeting"},
                                                 {"chapters", QJsonArray{QJsonObject{{"start", 12.0}, {"title", "Intro"}}}},
                                                 {"status", "Writing notes\u2026"}});
        video.meetingID = call.id;
        const LibraryItems items({video}, {call});
        const QJsonObject detail = *items.detail(video.id, true, "Vimsel AI");
        QCOMPARE(detail.keys().size(), 15);
        QCOMPARE(detail["video"].toString(), "/media/" + json::uuidText(video.id));
        QCOMPARE(detail["summary"].toString(), QStringLiteral("Meeting notes"));
        QCOMPARE(detail["transcript"].toArray()[1].toObject()["speaker"].toString(), QStringLiteral("Ann"));
        // The parentheses around the braces are needed: QCOMPARE is a macro, and commas inside
        // braces alone would split its arguments.
        QCOMPARE(detail["chapters"].toArray(), QJsonArray({QJsonObject{{"start", 12.0}, {"title", "Intro"}}}));
        QCOMPARE(detail["status"].toString(), QStringLiteral("Writing notes\u2026"));
        QCOMPARE(detail["aiAvailable"].toBool(), true);
        QCOMPARE(detail["aiEngine"].toString(), QStringLiteral("Vimsel AI"));
        QCOMPARE(detail["fileName"].toString(), QStringLiteral("Video.mp4"));
        QCOMPARE(detail["app"].toString(), QStringLiteral("Meet"));

        Recording own = recording("Own", 2);
        // The segment is given without a speaker. In the detail the key is still there, with an
        // empty string.
        own.segments = QList<TranscriptSegment>{{1, 2, "words"}};
        own.summary = QStringLiteral("Own notes");
        own.videoRemoved = true;
        const QJsonObject alone = *LibraryItems({own}, {}).detail(own.id, false, "Not signed in to Vimsel");
        QCOMPARE(alone["transcript"].toArray(),
                 QJsonArray({QJsonObject{{"start", 1.0}, {"end", 2.0}, {"text", "words"}, {"speaker", ""}}}));
        // Removing the video empties its path but leaves the thumbnail's.
        QCOMPARE(alone["video"].toString(), QString());
        QCOMPARE(alone["thumbnail"].toString(), "/thumb/" + json::uuidText(own.id));
        QCOMPARE(alone["summary"].toString(), QStringLiteral("Own notes"));
        QCOMPARE(alone["chapters"].toArray(), QJsonArray());
        QCOMPARE(alone["app"].toString(), QString());
    }

    void meetingDetail()
    {
        const Meeting call = meeting("Call", 1, {{"chapters", QJsonArray{QJsonObject{{"start", 0.0}, {"title", "Start"}}}}});
        const QJsonObject detail = *LibraryItems({}, {call}).detail(call.id, false, "x");
        // One key fewer than for a recording, as a meeting's detail has no thumbnail key at all.
        // Video and file name are there but empty.
        QCOMPARE(detail.keys().size(), 14);
        QVERIFY(!detail.contains("thumbnail"));
        QCOMPARE(detail["type"].toString(), QStringLiteral("meeting"));
        QCOMPARE(detail["video"].toString(), QString());
        QCOMPARE(detail["fileName"].toString(), QString());
        QCOMPARE(detail["transcript"].toArray().size(), 2);
        QCOMPARE(detail["chapters"].toArray().size(), 1);
        // An id that belongs to no record gives no detail at all, rather than an empty object.
        QCOMPARE(LibraryItems({}, {call}).detail(QUuid::createUuid(), false, "x"), std::nullopt);
    }

    // Attendees come first, then a blank line, then one line per segment with its start in whole
    // seconds, so 3.2 becomes [00:03]. Without attendees and segments the text is empty, with no
    // heading left over.
    void transcriptText()
    {
        QCOMPARE(meeting("A", 1, {{"attendees", QJsonArray{"A", "B"}}}).transcriptText(),
                 QStringLiteral("Attendees: A, B\n\n[00:03] You: Hello there\n[00:05] Ann: The budget is fine"));
        QCOMPARE(meeting("A", 1, {{"attendees", QJsonArray{}}, {"segments", QJsonArray{}}}).transcriptText(),
                 QString());
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The include after it brings in
// moc's output, which a Q_OBJECT class defined in a .cpp file needs, and it must come after the
// class.
QTEST_GUILESS_MAIN(TestLibraryItems)
#include "tst_libraryitems.moc"
