/*
 * Exercises the card that counts down to the next calendar meeting, from the calendar read to the
 * drawn QML. A Rig joins a real store and date format to fakes for the calendar, notch, sounds,
 * session and detector, and supplies the clock. Tests list meetings, set the clock and then call
 * start() or refresh() to have the calendar read, or at() to move time and update a card that is
 * showing. CountdownLook turns a meeting and a moment into the texts and colours, and is also
 * tested directly.
 */
#include "FakeMeetingServices.h"
#include "FakeNotchPresenter.h"
#include "FakeSessionState.h"
#include "LogTail.h"
#include "StoreFixture.h"

#include "meetings/api/UpcomingMeetings.h"
#include "meetings/countdown/CalendarCountdown.h"
#include "platform/dates/IcuLocaleDateFormat.h"
#include "store/Store.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QtQml/qqmlextensionplugin.h>

// Static QML plugins are linked in only if something refers to them. These lines do so, which
// makes both modules available to the engine in view().
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_MeetingsPlugin)

using namespace vimsel;

namespace {

// Answers with whatever the test has listed and notes each request. The length of windows is
// therefore the number of calendar reads, which the tests use to show that no needless read takes
// place.
class ListedMeetings final : public UpcomingMeetings {
public:
    QCoro::Task<QList<UpcomingMeeting>> upcomingMeetings(double within) override
    {
        windows.append(within);
        // A copy: g++ 12 moves a member named by co_return.
        co_return QList<UpcomingMeeting>(listed);
    }
    // Keeps the callback for the test to call by hand. The context is not watched, so tellChange
    // may be called only while the countdown is alive.
    void watchChanges(QObject* context, std::function<void()> changed) override
    {
        (void)context;
        tellChange = std::move(changed);
    }
    QList<UpcomingMeeting> listed;
    QList<double> windows;
    std::function<void()> tellChange;
};

// Records each cue as its name and volume, such as "notice 1".
class Cues final : public SoundCues {
public:
    void play(Cue cue, double volume) override { played << QStringLiteral("%1 %2").arg(name(cue)).arg(volume); }
    QStringList played;
};

// The start of the meetings: 10:30 UTC.
const QDateTime tenThirty(QDate(2026, 3, 10), QTime(10, 30), Qt::UTC);

// The meeting lasts half an hour, 10:30 to 11:00, and has a Zoom link unless the caller passes
// another or std::nullopt. Tests give meetings different ids because the countdown remembers by id
// which ones it has shown.
UpcomingMeeting meeting(const QString& id, std::optional<QUrl> link = QUrl("https://acme.zoom.us/j/42"))
{
    UpcomingMeeting m;
    m.id = id;
    m.title = QStringLiteral("Design review");
    m.start = tenThirty;
    m.end = tenThirty.addSecs(1800);
    m.joinUrl = std::move(link);
    return m;
}

// The order of the members matters. The countdown is built last from services(), which hands out
// references and pointers to the members above it, so they must exist before it and be destroyed
// after it. The callbacks capture this, so a Rig has to stay where it was made.
struct Rig {
    test::StoreFixture data;
    std::unique_ptr<Store> store = data.open();
    ListedMeetings calendar;
    platform::IcuLocaleDateFormat dates{QStringLiteral("en_US")};
    test::FakeNotchPresenter notch;
    Cues cues;
    QStringList rims;
    QList<QUrl> opened;
    // 110 s before the start lies inside the two minutes in which a card may appear, so a plain
    // refresh() shows one.
    QDateTime clock = tenThirty.addSecs(-110);
    // Once started, the clock runs from `clock` on.
    QElapsedTimer running;
    test::FakeSessionState session;
    test::FakeMeetingDetector detector;
    CalendarCountdown countdown{services()};

    // Without a detector, watch() is not called at all, which is how the tests cover a countdown
    // that has none.
    explicit Rig(bool withDetector = true)
    {
        if (withDetector)
            countdown.watch([this]() -> MeetingDetector* { return &detector; });
    }

    // The values are matched to the fields by position. The time callback returns the fixed clock
    // until running is started, and from then on adds the real time that has passed.
    CalendarCountdown::Services services()
    {
        return {*store,
                calendar,
                dates,
                &notch,
                &cues,
                [this](int times) { rims << QString::number(times); },
                [this](const QUrl& url) { opened << url; },
                [this] { return running.isValid() ? clock.addMSecs(running.elapsed()) : clock; },
                &session};
    }

    // Positive values lie before the start and negative ones after it: 5 gives 10:29:55 and -0.5
    // gives half a second past 10:30. Working in milliseconds keeps the fractions. advance() is
    // called directly, so no test has to wait for a timer tick.
    void at(double secondsLeft)
    {
        clock = tenThirty.addMSecs(qint64(-secondsLeft * 1000));
        countdown.advance();
    }
};

} // namespace

class TestMeetingCountdown : public QObject {
    Q_OBJECT

    QTemporaryDir m_log;

private Q_SLOTS:
    void initTestCase()
    {
        // The expected texts name 10:30 and 11:00, the times in UTC, so the local zone is set to
        // it before a time is formatted. tzset() makes the C library read the variable again.
        qputenv("TZ", "UTC");
        tzset();
        // Done once before the other tests, so the log lines they look for go to the temporary
        // folder. If it fails, Qt Test skips the rest.
        QVERIFY(test::LogTail::pinFolder(m_log.path()));
    }

    void showsOncePerMeeting()
    {
        Rig rig;
        test::LogTail log;
        rig.calendar.listed = {meeting("a@1.0")};
        rig.countdown.start();
        // start() reads the calendar at once and does not wait for a first timer.
        QCOMPARE(rig.calendar.windows, QList<double>{CalendarCountdown::lookAhead});
        QVERIFY(rig.countdown.showing());
        // The title is wrapped in the marks U+2068 and U+2069, which isolate its text direction
        // from the words around it.
        QCOMPARE(rig.notch.calls, QStringList{"present \u2068Design review\u2069"});
        QCOMPARE(rig.notch.lastSlot, NotchStack::Slot::Countdown);
        QCOMPARE(rig.cues.played, QStringList{"notice 1"});
        QCOMPARE(rig.rims, QStringList{"2"});
        QVERIFY(log.lines().contains(QStringLiteral("countdown: shown with a join link")));
        // No second poll while it shows; none again once closed.
        rig.countdown.refresh();
        QCOMPARE(rig.calendar.windows.size(), 1);
        rig.countdown.hide();
        QCOMPARE(rig.notch.calls.last(), QStringLiteral("dismiss"));
        // The meeting is still listed and still within its two minutes, so only the memory of its
        // id keeps the card away.
        rig.countdown.refresh();
        QVERIFY(!rig.countdown.showing());
    }

    // Two meetings at once: the first gets its card, the second after it
    // closes, and none once both have started a minute ago.
    void twoAtOnce()
    {
        Rig rig;
        rig.calendar.listed = {meeting("a@1.0"), meeting("b@1.0", std::nullopt)};
        rig.countdown.refresh();
        QCOMPARE(rig.countdown.meeting()->id, QStringLiteral("a@1.0"));
        // Joining opens the link and closes the card, which frees the place for the second meeting
        // at the next refresh.
        rig.countdown.join();
        QCOMPARE(rig.opened, QList<QUrl>{QUrl("https://acme.zoom.us/j/42")});
        rig.countdown.refresh();
        QCOMPARE(rig.countdown.meeting()->id, QStringLiteral("b@1.0"));
        // Taking notes passes the meeting's title to the detector and closes the card as well.
        rig.countdown.takeNotes();
        QCOMPARE(rig.detector.calls, QStringList{"notes Design review"});
        QVERIFY(!rig.countdown.showing());

        Rig late;
        late.calendar.listed = {meeting("a@1.0")};
        // At exactly 60 s after the start, a card that was not yet shown no longer appears.
        late.clock = tenThirty.addSecs(60);
        late.countdown.refresh();
        QVERIFY(!late.countdown.showing());
    }

    void heldOff()
    {
        Rig rig;
        rig.calendar.listed = {meeting("a@1.0")};
        // The meeting is due, so the detector's prompt is the sole reason for no card. It is
        // cleared before the setting is tried, so that each cause is tested alone.
        rig.detector.current = MeetingDetector::Prompt{};
        rig.countdown.refresh();
        QVERIFY(!rig.countdown.showing());
        rig.detector.current.reset();
        Settings settings = rig.store->settings();
        settings.meetingCountdown = false;
        rig.store->setSettings(settings);
        rig.countdown.refresh();
        QVERIFY(!rig.countdown.showing());
    }

    // Between meetings the countdown reads nothing until two minutes
    // before the next one, and then shows it.
    void sleepsUntilTheNextMeeting()
    {
        Rig rig;
        rig.calendar.listed = {meeting("a@1.0")};
        // 120.8 s before the start is 0.8 s too early for the card, so the test waits for about a
        // second of real time.
        rig.clock = tenThirty.addMSecs(-120'800);
        // The clock must run before start(). With a fixed clock the meeting would never come
        // within two minutes, however long the timer slept.
        rig.running.start();
        rig.countdown.start();
        QVERIFY(!rig.countdown.showing());
        QTRY_VERIFY_WITH_TIMEOUT(rig.countdown.showing(), 10000);
        // One read at the start and one when the time had come. A larger count would mean that it
        // polled in between.
        QCOMPARE(rig.calendar.windows.size(), 2);
        QVERIFY(rig.clock.addMSecs(rig.running.elapsed()).secsTo(tenThirty) <= 120);
    }

    // What changes what the countdown would show has the calendar read at
    // once: a meeting added, the setting turned back on, a wake from sleep.
    void changesAreReadAtOnce_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("calendar") << "calendar";
        QTest::newRow("setting") << "setting";
        QTest::newRow("wake") << "wake";
    }

    void changesAreReadAtOnce()
    {
        QFETCH(QString, change);
        Rig rig;
        // The setting is turned off before start(), so that turning it on later is a real change.
        if (change == QLatin1String("setting")) {
            Settings settings = rig.store->settings();
            settings.meetingCountdown = false;
            rig.store->setSettings(settings);
        }
        rig.countdown.start();
        QVERIFY(!rig.countdown.showing());
        // Listed only after the first read, so the card can appear only if the change leads to a
        // second one.
        rig.calendar.listed = {meeting("a@1.0")};
        if (change == QLatin1String("calendar")) {
            // An empty std::function would throw when called, so this first makes sure that the
            // countdown has asked to be told of changes.
            QVERIFY(rig.calendar.tellChange);
            rig.calendar.tellChange();
        } else if (change == QLatin1String("setting")) {
            Settings settings = rig.store->settings();
            settings.meetingCountdown = true;
            rig.store->setSettings(settings);
        } else {
            rig.session.wake();
        }
        // Waits with the event loop running, as the new read need not finish within the call that
        // set it off.
        QTRY_VERIFY_WITH_TIMEOUT(rig.countdown.showing(), 10000);
        QCOMPARE(rig.countdown.meeting()->id, QStringLiteral("a@1.0"));
    }

    // A call ends the card only once the meeting started; left alone it
    // goes 240 s after the start; without a detector notes just close it.
    void exits()
    {
        Rig rig;
        rig.calendar.listed = {meeting("a@1.0")};
        rig.countdown.refresh();
        // The prompt comes after the card is up. With 5 s left the card stays, and half a second
        // past the start it closes.
        rig.detector.current = MeetingDetector::Prompt{};
        rig.at(5);
        QVERIFY(rig.countdown.showing());
        rig.at(-0.5);
        QVERIFY(!rig.countdown.showing());

        Rig alone(false);
        alone.calendar.listed = {meeting("a@1.0")};
        alone.countdown.refresh();
        alone.at(-240);
        // The limit itself still counts: the card stays at exactly 240 s and is gone at 240.5 s.
        QVERIFY(alone.countdown.showing());
        alone.at(-240.5);
        QVERIFY(!alone.countdown.showing());
        alone.calendar.listed = {meeting("b@1.0")};
        alone.clock = tenThirty.addSecs(-50);
        alone.countdown.refresh();
        alone.countdown.takeNotes();
        QVERIFY(!alone.countdown.showing());
        QVERIFY(alone.detector.calls.isEmpty());
    }

    // Covers the stages of a card: calm, urgent, "Now" and started. The character U+202F before AM
    // is the narrow space that ICU puts there for en_US.
    void look_data()
    {
        QTest::addColumn<double>("secondsLeft");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<bool>("urgent");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("range");
        QTest::newRow("0:45 white") << 45.0 << "0:45" << false << "\u2068Design review\u2069 starts at 10:30\u202fAM."
                                    << "Join when you're ready." << "10:30 to 11:00\u202fAM";
        QTest::newRow("0:25 orange") << 25.0 << "0:25" << true << "\u2068Design review\u2069 starts at 10:30\u202fAM."
                                     << "Join when you're ready." << "10:30 to 11:00\u202fAM";
        // Seconds are rounded up, so 0.4 s reads 0:01 and the card does not show 0:00 before the
        // start. In the next row 64.2 s becomes 65 s, or 1:05.
        QTest::newRow("0:01 at 0.4 s") << 0.4 << "0:01" << true << "\u2068Design review\u2069 starts at 10:30\u202fAM."
                                       << "Join when you're ready." << "10:30 to 11:00\u202fAM";
        QTest::newRow("1:05") << 64.2 << "1:05" << false << "\u2068Design review\u2069 starts at 10:30\u202fAM."
                              << "Join when you're ready." << "10:30 to 11:00\u202fAM";
        QTest::newRow("Now") << -30.0 << "Now" << true << "\u2068Design review\u2069 has started."
                             << "Join now, or take notes and join after." << "10:30 to 11:00\u202fAM";
        // 130 s counts as 2 full minutes. The closing time 10:34 is the start plus the 240 s that
        // exits() checks. The empty countdown column means that the card shows none.
        QTest::newRow("Started") << -130.0 << "" << false << "\u2068Design review\u2069 started 2 min ago."
                                 << "This card goes at 10:34\u202fAM, or once you are on the call."
                                 << "Started 10:30\u202fAM";
    }

    void look()
    {
        QFETCH(double, secondsLeft);
        QFETCH(QString, countdown);
        QFETCH(bool, urgent);
        QFETCH(QString, headline);
        QFETCH(QString, detail);
        QFETCH(QString, range);
        Rig rig;
        // show() puts the card up without reading the calendar. The rows are reached by moving the
        // clock afterwards, including 130 s past the start, where refresh() would no longer open a
        // card.
        rig.countdown.show(meeting("a@1.0"));
        rig.at(secondsLeft);
        const CountdownLook& look = rig.countdown.look();
        QCOMPARE(look.showsCountdown ? look.countdown : QString(), countdown);
        QCOMPARE(look.urgent, urgent);
        QCOMPARE(look.countdownColor, urgent ? CountdownLook::orange : QColor(Qt::white));
        QCOMPARE(look.barFill, urgent ? CountdownLook::orange : CountdownLook::cyan);
        // The bar is full at two minutes and empty at the start. 45 s gives 45 / 120 = 0.375, and
        // negative values are held at 0.
        QCOMPARE(look.barFraction, std::clamp(secondsLeft / 120, 0.0, 1.0));
        QCOMPARE(look.headline, headline);
        QCOMPARE(look.detail, detail);
        QCOMPARE(look.timeRange, range);
        QCOMPARE(look.kind, QStringLiteral("Meeting \u00b7 Zoom"));
        // With a link, joining is the main action and notes take the lesser style. kindsAndRanges
        // expects "primary" for a meeting without a link.
        QCOMPARE(look.notesKind, QStringLiteral("panel"));
        QVERIFY(look.showsJoin);
    }

    void kindsAndRanges()
    {
        platform::IcuLocaleDateFormat us(QStringLiteral("en_US"));
        platform::IcuLocaleDateFormat gb(QStringLiteral("en_GB"));
        UpcomingMeeting m = meeting("a@1.0", std::nullopt);
        m.location = QStringLiteral("  Room 4  ");
        // 11:30 to 12:30 crosses noon, so each end needs its own AM or PM. In 10:30 to 11:00 both
        // fall in the morning, and one at the end is enough.
        m.start = QDateTime(QDate(2026, 3, 10), QTime(11, 30), Qt::UTC);
        m.end = m.start.addSecs(3600);
        CountdownLook look = CountdownLook::of(m, m.start.addSecs(-50), false, us);
        // The spaces around the location are trimmed, and the text is isolated because it comes
        // from the calendar.
        QCOMPARE(look.kind, QStringLiteral("Meeting \u00b7 \u2068Room 4\u2069"));
        QCOMPARE(look.timeRange, QStringLiteral("11:30\u202fAM to 12:30\u202fPM"));
        QCOMPARE(look.detail, QStringLiteral("No call link. Vimsel can take notes from your mic in the room."));
        QCOMPARE(look.notesKind, QStringLiteral("primary"));
        QVERIFY(!look.showsJoin);
        QCOMPARE(CountdownLook::of(m, m.start.addSecs(-50), false, gb).timeRange, QStringLiteral("11:30 to 12:30"));
        // With neither a link nor a location, the kind is the bare word, with no separator left
        // hanging.
        m.location.reset();
        QCOMPARE(CountdownLook::of(m, m.start, false, us).kind, QStringLiteral("Meeting"));
        m.joinUrl = QUrl("https://meet.google.com/abc-defg-hij");
        m.attendees = {"Ann", "Bo"};
        look = CountdownLook::of(m, m.start.addSecs(-50), true, us);
        QCOMPARE(look.kind, QStringLiteral("Meeting \u00b7 Google Meet"));
        QCOMPARE(look.detail, QStringLiteral("With \u2068Ann\u2069 and \u2068Bo\u2069."));
        m.joinUrl = QUrl("https://www.whereby.com/room");
        QCOMPARE(CountdownLook::of(m, m.start, false, us).kind, QStringLiteral("Meeting \u00b7 \u2068whereby.com\u2069"));
    }

    // A title cannot reorder or mark up the card's own words: in the text
    // runs the card lays out, " starts at " reads left to right after it,
    // and no control character reaches the card.
    void titleKeepsToItself_data()
    {
        QTest::addColumn<QString>("title");
        // U+202E would turn the words after it right to left.
        QTest::newRow("right-to-left override") << QStringLiteral("Board \u202Eevil");
        // U+2067 opens an isolate that the title never closes, so it could swallow the card's own
        // closing mark.
        QTest::newRow("unclosed isolate") << QStringLiteral("Board \u2067evil");
        // The U+2069 in the title would end the card's isolate early, leaving the override after
        // it to act on " starts at ".
        QTest::newRow("isolate closed early") << QStringLiteral("\u05E9\u05DC\u05D5\u05DD\u2069\u202E");
        QTest::newRow("bell and escape") << QStringLiteral("Board\u0007\u001B]0;pwned\u0007");
    }

    void titleKeepsToItself()
    {
        QFETCH(QString, title);
        platform::IcuLocaleDateFormat us{QStringLiteral("en_US")};
        UpcomingMeeting m = meeting("a@1.0");
        m.title = title;
        const QString headline = CountdownLook::of(m, tenThirty.addSecs(-45), false, us).headline;
        // Looks at the characters between the opening mark at index 0 and the first closing mark,
        // which is the title as the card shows it.
        for (const QChar c : headline.mid(1, headline.indexOf(QChar(0x2069)) - 1))
            QVERIFY2(c.category() != QChar::Other_Control && c.direction() != QChar::DirRLO
                         && c.direction() != QChar::DirRLI && c.direction() != QChar::DirPDI,
                     qPrintable(QString::number(c.unicode(), 16)));
        // Comparing strings would not show the order on screen, so the headline is really laid out
        // on one line and the cursor positions are measured.
        QTextLayout layout(headline, QFont());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const int at = int(headline.indexOf(QStringLiteral(" starts at ")));
        QVERIFY(at > 0);
        // " starts at " has 11 characters. If each one's right edge lies further right than its
        // left edge, the words run left to right.
        for (int i = at; i < at + 11; ++i)
            QVERIFY2(line.cursorToX(i) < line.cursorToX(i + 1), qPrintable(QString::number(i - at)));
    }

    // The card draws the model's texts, offscreen.
    void view()
    {
        Rig rig;
        rig.countdown.show(meeting("a@1.0"));
        rig.at(25);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, CalendarCountdown::view());
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // The model is passed as an initial property, so it is there when the bindings are first
        // evaluated. The root is declared after the rig and the engine and so is destroyed before
        // them.
        std::unique_ptr<QObject> root(
            component.createWithInitialProperties({{"model", QVariant::fromValue(&rig.countdown)}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        // Finds an item by its objectName. A missing item gives "(missing)", so the comparison
        // fails with a readable text and not with a crash.
        const auto text = [&root](const char* name) {
            QObject* item = root->findChild<QObject*>(QLatin1String(name));
            return item ? item->property("text").toString() : QStringLiteral("(missing)");
        };
        QCOMPARE(text("countdown"), QStringLiteral("0:25"));
        QCOMPARE(text("headline"), QStringLiteral("\u2068Design review\u2069 starts at 10:30\u202fAM."));
        QCOMPARE(text("notes"), QStringLiteral("Take notes"));
        QCOMPARE(text("join"), QStringLiteral("Join call"));
        QCOMPARE(root->property("implicitWidth").toDouble(), 400.0);
        // 61 s after the start the countdown is over. The item stays in the tree but is invisible,
        // while at 30 s past it still reads "Now".
        rig.at(-61);
        QVERIFY(!root->findChild<QQuickItem*>(QStringLiteral("countdown"))->isVisible());
    }
};

// The text layout, its fonts and the QML items need a GUI application, so the guiless main would
// not do here.
QTEST_MAIN(TestMeetingCountdown)
#include "tst_meetingcountdown.moc"
