/*
 * Checks the helpers that turn pieces of a reply into usable values: times, routines, helper
 * names, site addresses, event ends and seen notes. Bad input leads either to a default, such as
 * nine o'clock, or to an empty optional, and the rows fix which of the two applies. Play lines are
 * tested through MusicLine::play with fake services that record what would have been opened,
 * searched or shown.
 */
#include "actions/reply/MusicLine.h"
#include "actions/reply/ReplyLines.h"

#include <QJsonDocument>
#include <QTest>

using namespace vimsel;

using Weekdays = QSet<qint64>;
Q_DECLARE_METATYPE(Weekdays)
Q_DECLARE_METATYPE(std::optional<QString>)

class ReplyLinesTest : public QObject {
    Q_OBJECT

    static QJsonObject object(const char* json) { return QJsonDocument::fromJson(json).object(); }

private Q_SLOTS:
    void routineTimes_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<qint64>("minute");
        // Minutes count from midnight: 7 × 60 + 30 = 450, and the last valid one is 23 × 60 + 59 =
        // 1439.
        QTest::newRow("7:30") << "7:30" << qint64(450);
        QTest::newRow("23:59") << "23:59" << qint64(1439);
        // Anything but a valid hour and minute gives 540, which is 09:00. A bare "7" is therefore
        // not read as seven o'clock, and no error is reported.
        QTest::newRow("hour only") << "7" << qint64(540);
        QTest::newRow("three parts") << "7:30:10" << qint64(540);
        QTest::newRow("hour past the day") << "25:00" << qint64(540);
        QTest::newRow("negative hour") << "-1:30" << qint64(540);
        QTest::newRow("minute past the hour") << "8:60" << qint64(540);
        QTest::newRow("words") << "seven thirty" << qint64(540);
    }

    void routineTimes()
    {
        QFETCH(QString, time);
        QFETCH(qint64, minute);
        QCOMPARE(ReplyLines::minuteOfDay(time), minute);
    }

    void routines_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("made");
        QTest::addColumn<Weekdays>("weekdays");
        QTest::addColumn<bool>("agent");
        QTest::addColumn<bool>("screen");
        // Days are numbered from Sunday as 1 to Saturday as 7, so 2 to 6 is Monday to Friday.
        // QDate::dayOfWeek starts with Monday as 1, so its values can't be used here unconverted.
        const Weekdays workdays{2, 3, 4, 5, 6};
        QTest::newRow("defaults") << R"({"name":"News","prompt":"Read the news"})" << true << workdays << false << false;
        QTest::newRow("weekend") << R"({"name":"N","prompt":"P","weekdays":[1,7],"agent":true,"use_screen":true})"
                                 << true << Weekdays{1, 7} << true << true;
        // 0, 8 and 9 lie outside 1 to 7 and are dropped. The set left over is empty, and the
        // workdays take its place, so the routine doesn't end up without a day.
        QTest::newRow("no valid weekday") << R"({"name":"N","prompt":"P","weekdays":[0,8,9]})" << true << workdays
                                          << false << false;
        // Only real JSON Booleans switch a flag on: "yes" and 1 both leave it off, and the routine
        // is still made.
        QTest::newRow("flags not Booleans") << R"({"name":"N","prompt":"P","agent":"yes","use_screen":1})" << true
                                            << workdays << false << false;
        // Name and prompt must both be strings, or no routine is made. The remaining columns are
        // then fillers, as the test returns before reading the routine.
        QTest::newRow("no prompt") << R"({"name":"N"})" << false << Weekdays{} << false << false;
        QTest::newRow("name not a string") << R"({"name":3,"prompt":"P"})" << false << Weekdays{} << false << false;
    }

    void routines()
    {
        QFETCH(QString, json);
        QFETCH(bool, made);
        QFETCH(Weekdays, weekdays);
        QFETCH(bool, agent);
        QFETCH(bool, screen);
        const std::optional<Routine> routine
            = ReplyLines::routineFromReply(QJsonDocument::fromJson(json.toUtf8()).object());
        QCOMPARE(routine.has_value(), made);
        if (!routine)
            return;
        QCOMPARE(routine->weekdays, weekdays);
        QCOMPARE(routine->mode == Routine::Mode::agent, agent);
        QCOMPARE(routine->useScreen, screen);
        // None of the rows gives a time, so each routine made must get the default of 540 minutes.
        QCOMPARE(routine->minuteOfDay, qint64(540));
        QVERIFY(routine->enabled);
        QVERIFY(!routine->lastRun);
        QCOMPARE(routine->timeText(), QStringLiteral("09:00"));
    }

    void helpers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<qsizetype>>("index");
        // Case, accents and outer blanks are folded away before comparing, which leaves "zoe
        // martin", the name at index 2.
        QTest::newRow("case and accents") << "  zoé MARTIN " << std::optional<qsizetype>(2);
        QTest::newRow("part of the name") << "Scout" << std::optional<qsizetype>(1);
        // Matching works both ways: the text may be part of a stored name, or contain a whole one.
        QTest::newRow("holds the whole name") << "ask Research Scout please" << std::optional<qsizetype>(1);
        // Both "Research Scout" and "Zoe Martin" contain an "o", and the lower index wins.
        QTest::newRow("first of several") << "o" << std::optional<qsizetype>(1);
        QTest::newRow("no match") << "Nobody" << std::optional<qsizetype>();
        // A lone accent folds to nothing. Without a check for that it would match the first name,
        // since an empty string is part of any string.
        QTest::newRow("empty after folding") << "  \u0301 " << std::optional<qsizetype>();
        // These three jamo compose to U+D55C, the stored name at index 3, so both spellings must
        // be normalised before comparing.
        QTest::newRow("Hangul jamo") << "\u1112\u1161\u11AB" << std::optional<qsizetype>(3);
        // The 400,000 marks all fold away and leave "zoe". Folding has to cope with such a run in
        // reasonable time.
        QTest::newRow("a pile of marks") << QStringLiteral("Zoe") + QStringLiteral("\u0301\u0316").repeated(200'000)
                                         << std::optional<qsizetype>(2);
        // Makes 150,000 × 7 + 10 = 1,050,010 characters. The repeated "Scout" doesn't match index
        // 1, because longer text must hold the whole stored name, and only "Zoe Martin" is there
        // in full.
        QTest::newRow("a megabyte") << QStringLiteral("Sco\u0301ut ").repeated(150'000) + QStringLiteral("Zoe Martin")
                                    << std::optional<qsizetype>(2);
    }

    void helpers()
    {
        QFETCH(QString, name);
        QFETCH(std::optional<qsizetype>, index);
        // A stored name that folds to nothing matches no one.
        const QStringList names{QString(), QStringLiteral("Research Scout"), QStringLiteral("Zoe Martin"),
                                QStringLiteral("\uD55C")};
        QCOMPARE(ReplyLines::helperIndex(name, names), index);
    }

    void sites()
    {
        QCOMPARE(ReplyLines::siteURL(QStringLiteral("Google Docs")), QUrl(QStringLiteral("https://docs.google.com")));
        QCOMPARE(ReplyLines::siteURL(QStringLiteral("twitter")), ReplyLines::siteURL(QStringLiteral("X")));
        QVERIFY(!ReplyLines::siteURL(QStringLiteral("my bank")));
    }

    void sourceHosts_data()
    {
        QTest::addColumn<QUrl>("kept");
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("same");
        QTest::newRow("same host") << QUrl("https://a.org/x") << QUrl("https://a.org/y") << true;
        QTest::newRow("other host") << QUrl("https://a.org/x") << QUrl("https://b.org/x") << false;
        // Neither text has a host when parsed as a URL, and two empty hosts count as the same.
        QTest::newRow("both without") << QUrl("note") << QUrl("other") << true;
        QTest::newRow("one without") << QUrl("note") << QUrl("https://a.org") << false;
    }

    void sourceHosts()
    {
        QFETCH(QUrl, kept);
        QFETCH(QUrl, url);
        QFETCH(bool, same);
        QCOMPARE(ReplyLines::sameSourceHost(kept, url), same);
    }

    void eventEnds()
    {
        const QDateTime start(QDate(2026, 12, 20), QTime(10, 0));
        QCOMPARE(ReplyLines::endIfAfterStart(start, start.addSecs(3600)), start.addSecs(3600));
        // An end equal to the start is rejected too, so an event of zero length gets no end.
        QVERIFY(!ReplyLines::endIfAfterStart(start, start));
        QVERIFY(!ReplyLines::endIfAfterStart(start, start.addSecs(-60)));
    }

    void seen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pageOrJobs");
        QTest::addColumn<std::optional<QString>>("kept");
        using Kept = std::optional<QString>;
        // Brackets become blanks and only the outer ones are trimmed, which is why the doubled
        // blanks inside remain.
        QTest::newRow("plain") << " a [chart] of <sales>\n" << false << Kept("a  chart  of  sales");
        QTest::newRow("plain, cut") << QString(200, u'a') << false << Kept(QString(140, u'a'));
        QTest::newRow("plain, empty") << " [] " << false << Kept();
        QTest::newRow("page, cleaned") << "the *pricing* table: 3 plans!" << true << Kept("the pricing table 3 plans");
        // Text about a page or jobs follows stricter rules: one word or thirteen words are refused
        // outright.
        QTest::newRow("page, one word") << "pricing" << true << Kept();
        QTest::newRow("page, thirteen words") << QStringLiteral("w ").repeated(13) << true << Kept();
        // Eight words of ten letters make 87 characters with their blanks. The length refuses
        // them, and unlike plain text they are not cut to fit.
        QTest::newRow("page, too long") << QStringLiteral("abcdefghij ").repeated(8) << true << Kept();
    }

    void seen()
    {
        QFETCH(QString, text);
        QFETCH(bool, pageOrJobs);
        QFETCH(std::optional<QString>, kept);
        QCOMPARE(ReplyLines::seenText(text, pageOrJobs), kept);
    }

    // Play lines: a Spotify item plays there; other queries are searched in
    // Spotify unless they ask for the music library.
    void music_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("library");
        // The part before the bar picks the service and the rest is the query, whose blank must be
        // encoded as %20.
        QTest::newRow("search") << "spotify | lo-fi beats" << true << "spotify:search:lo-fi%20beats" << "";
        QTest::newRow("one piece") << "Miles Davis" << true << "spotify:search:Miles%20Davis" << "";
        QTest::newRow("music hint") << "MUSIC | Blue in Green" << true << "" << "Blue in Green";
        // Without Spotify the query goes to the music library, even though the line doesn't name
        // it.
        QTest::newRow("not installed") << "Miles Davis" << false << "" << "Miles Davis";
    }

    void music()
    {
        QFETCH(QString, text);
        QFETCH(bool, installed);
        QFETCH(QString, opened);
        QFETCH(QString, library);
        QStringList urls, searched, captions;
        MusicLine::Services services;
        // Finding no Spotify item forces play to fall back on a search address or the library.
        services.spotifyURI = [](QString) { return std::optional<QString>(); };
        services.spotifyInstalled = [installed] { return installed; };
        services.openURL = [&](QUrl url) { urls << url.toString(QUrl::FullyEncoded); };
        services.playInLibrary = [&](QString query, std::function<void(bool)> done) {
            searched << query;
            // Reports at once that nothing was found, which is what brings up the caption checked
            // at the end.
            done(false);
        };
        services.showCaption = [&](QString caption) { captions << caption; };
        MusicLine::play(text, services);
        // An empty column demands that no call was made, a filled one exactly one call, so a line
        // that both opens Spotify and searches the library fails.
        QCOMPARE(urls, opened.isEmpty() ? QStringList{} : QStringList{opened});
        QCOMPARE(searched, library.isEmpty() ? QStringList{} : QStringList{library});
        if (!library.isEmpty())
            QCOMPARE(captions, QStringList{"I couldn't find " + library + " in your Music library."});
    }
};

QTEST_GUILESS_MAIN(ReplyLinesTest)
#include "tst_replylines.moc"
