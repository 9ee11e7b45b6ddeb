/*
 * Adds events to a fake calendar and checks both what was saved and the sentence shown to the
 * user. Each case runs `addCalendarEvent` to its end through `awaitTask`, then compares the
 * outcome with the list of requests the fake has recorded. The accepted cases cover trimming,
 * cutting and the default length; the refused ones set the fake's answer beforehand and check
 * which error text comes out.
 */
#include "cards/CalendarAdd.h"

#include "AwaitTask.h"
#include "FakeCalendar.h"

#include <QTest>

using namespace vimsel;
using Result = platform::Calendar::Result;

class TestCalendarAdd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void events_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<std::optional<QDateTime>>("end");
        QTest::addColumn<std::optional<QString>>("location");
        QTest::addColumn<QString>("savedTitle");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<std::optional<QString>>("savedLocation");
        // `events()` builds the same start again, because the ends below are computed from it.
        // Change one and the other must follow.
        const QDateTime start(QDate(2026, 12, 18), QTime(15, 0));
        QTest::newRow("plain") << "  Lunch \n" << std::optional(start.addSecs(3600)) << std::optional<QString>(" Kiln ")
                               << "Lunch" << qint64(60) << std::optional<QString>("Kiln");
        // Without an end the event lasts 30 minutes. A location of spaces only is saved as no
        // location, not as an empty text.
        QTest::newRow("no end") << "Lunch" << std::optional<QDateTime>() << std::optional<QString>("  ") << "Lunch"
                                << qint64(30) << std::optional<QString>();
        // An end before the start is replaced by the default 30 minutes, not refused. The row also
        // pins the cuts: 250 title characters become 200, and 600 location characters become 500.
        QTest::newRow("end before start") << QString(250, 't') << std::optional(start.addSecs(-60))
                                          << std::optional<QString>(QString(600, 'l')) << QString(200, 't')
                                          << qint64(30) << std::optional<QString>(QString(500, 'l'));
        // An end equal to the start counts as no usable end too, so no event of zero length is
        // saved.
        QTest::newRow("end at start") << "Lunch" << std::optional(start) << std::optional<QString>() << "Lunch"
                                      << qint64(30) << std::optional<QString>();
    }

    // The saved title keeps what it holds; the sentence shows it isolated,
    // without the controls that would reorder or break it.
    void theTitleStaysInsideTheSentence()
    {
        test::FakeCalendar calendar;
        const QDateTime start(QDate(2026, 12, 18), QTime(15, 0));
        // Holds a right-to-left override, a bell and a line break. In the sentence the override
        // vanishes, and the bell and line break together leave one space; the isolate marks around
        // the title keep its direction from affecting the rest.
        const QString title = QStringLiteral("Lunch\u202E at noon\u0007\nnow");
        const ResultCardModel::CalendarOutcome outcome =
            test::awaitTask(addCalendarEvent(calendar, title, start, std::nullopt, std::nullopt));
        QVERIFY(outcome.added);
        QCOMPARE(calendar.added.size(), 1);
        QCOMPARE(calendar.added[0].title, title);
        QCOMPARE(outcome.text, QStringLiteral("Added \u201c\u2068Lunch at noon now\u2069\u201d on Fri 18 Dec at 15:00"));
    }

    void events()
    {
        QFETCH(QString, title);
        QFETCH(std::optional<QDateTime>, end);
        QFETCH(std::optional<QString>, location);
        QFETCH(QString, savedTitle);
        QFETCH(qint64, minutes);
        QFETCH(std::optional<QString>, savedLocation);
        test::FakeCalendar calendar;
        const QDateTime start(QDate(2026, 12, 18), QTime(15, 0));
        const ResultCardModel::CalendarOutcome outcome =
            test::awaitTask(addCalendarEvent(calendar, title, start, end, location));
        QVERIFY(outcome.added);
        // The sentence quotes the title as saved, after trimming and cutting, not as it was typed.
        QCOMPARE(outcome.text, QStringLiteral("Added \u201c\u2068") + savedTitle + QStringLiteral("\u2069\u201d on Fri 18 Dec at 15:00"));
        QCOMPARE(calendar.added.size(), 1);
        QCOMPARE(calendar.added[0].title, savedTitle);
        // `secsTo` counts seconds, so the default of 30 minutes is compared as 1800.
        QCOMPARE(calendar.added[0].start.secsTo(calendar.added[0].end), minutes * 60);
        QCOMPARE(calendar.added[0].location, savedLocation);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<Result>("answer");
        QTest::addColumn<QString>("error");
        // The number of requests that reach the calendar. The fake records an event even when its
        // answer is a refusal, so a failed save still counts as 1.
        QTest::addColumn<int>("asked");
        // The calendar would have accepted this one. The 0 shows that a blank title is refused
        // before the calendar is asked.
        QTest::newRow("blank title") << " \n " << Result{Result::Status::added, {}} << "The event needs a title." << 0;
        QTest::newRow("no default calendar") << "Lunch" << Result{Result::Status::noDefaultCalendar, {}}
                                             << "No writable default calendar is available." << 1;
        QTest::newRow("save error") << "Lunch" << Result{Result::Status::failed, "Backend is busy"} << "Backend is busy"
                                    << 1;
        // The calendar's own words are passed on when there are any; an empty message is replaced
        // by a general sentence, so the user never sees a blank error.
        QTest::newRow("save error without words")
            << "Lunch" << Result{Result::Status::failed, {}} << "The calendar could not save the event." << 1;
    }

    void refusals()
    {
        QFETCH(QString, title);
        QFETCH(Result, answer);
        QFETCH(QString, error);
        QFETCH(int, asked);
        test::FakeCalendar calendar;
        // Must be set before the call, since the fake answers while the task runs.
        calendar.answer = answer;
        const ResultCardModel::CalendarOutcome outcome = test::awaitTask(
            addCalendarEvent(calendar, title, QDateTime::currentDateTime(), std::nullopt, std::nullopt));
        QVERIFY(!outcome.added);
        QCOMPARE(outcome.text, error);
        QCOMPARE(calendar.added.size(), asked);
    }
};

// No window is involved, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestCalendarAdd)
#include "tst_calendaradd.moc"
