/*
 * Checks plain text and geometry results of the helper code, with no window or display. Most of it
 * is table-driven: a function ending in _data fills rows, and its partner fetches one row at a
 * time and compares a single call against the expected value. The remaining tests build their
 * input in place. Dates are local times, so the process time zone is fixed before the first table
 * is built, and the locale is passed by hand wherever the wording of a day matters.
 */
#include "helpers/HelperLook.h"
#include "helpers/HelperMemory.h"
#include "helpers/HelperStatus.h"
#include "kit/DayDistanceText.h"
#include "platform/dates/IcuLocaleDateFormat.h"

#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace vimsel;

// Registers both types with Qt's meta-type system, through which addColumn and QFETCH carry table
// values.
Q_DECLARE_METATYPE(HelperLook)
Q_DECLARE_METATYPE(HelperMemory::Fact)

namespace {

// Builds a job whose first `done` steps are completed and the rest pending: (2, 5) completes steps
// 0 and 1 and leaves 2 to 4 pending. With zero steps the list stays empty.
Job checklistJob(int done, int steps)
{
    Job job;
    job.title = QStringLiteral("Compare prices");
    for (int i = 0; i < steps; ++i)
        job.steps.append({QStringLiteral("step %1").arg(i), i < done ? QStringLiteral("completed")
                                                                        : QStringLiteral("pending")});
    return job;
}

} // namespace

// Facts, looks and status words of the helper views; days in London, so
// that the spring clock change falls inside the tables.
class TstHelperWords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs initTestCase before the other slots and pairs a test with its table by the
    // _data suffix, so the two names must change together.
    void initTestCase();
    void facts_data();
    void facts();
    void factsAreNewestFirstWithinTheLimit();
    void kilobytes();
    void factJob();
    void looks_data();
    void looks();
    void everyLookReadsBack();
    void avatarAndRing();
    void dayWords_data();
    void dayWords();
    void railLine();
    void tileStatus_data();
    void tileStatus();
};

void TstHelperWords::initTestCase()
{
    // Must happen before any local QDateTime is made; tzset then makes the C library read the new
    // TZ. In another zone the clock-change row would no longer cross a change.
    qputenv("TZ", "Europe/London");
    qputenv("LANG", "en_GB.UTF-8");
    ::tzset();
}

void TstHelperWords::facts_data()
{
    using Fact = HelperMemory::Fact;
    QTest::addColumn<QString>("line");
    QTest::addColumn<Fact>("fact");
    // The list dash and a valid day are taken off the text, and the day goes into the date field.
    QTest::newRow("store line") << QStringLiteral("- 2025-03-04: x") << Fact{QDate(2025, 3, 4), QStringLiteral("x"), {}};
    // With nothing after the colon the day is not split off: the line stays as text, less its
    // trailing space.
    QTest::newRow("day and colon only") << QStringLiteral("2025-03-04: ") << Fact{{}, QStringLiteral("2025-03-04:"), {}};
    // Month 13 is no date, so only the dash goes and the rest is kept as text.
    QTest::newRow("not a day") << QStringLiteral("- 2025-13-04: x") << Fact{{}, QStringLiteral("2025-13-04: x"), {}};
    // The title between the curly quotes becomes the source, and the closing folder note is
    // dropped from the text.
    QTest::newRow("organiser line")
        << QStringLiteral("- 2025-03-04: Earlier job \u201CCRM prices\u201D: Three were cheaper. (folder: /j/crm)")
        << Fact{QDate(2025, 3, 4), QStringLiteral("Three were cheaper."), QStringLiteral("CRM prices")};
    QTest::newRow("no closing mark") << QStringLiteral("Earlier job \u201COpen ended")
                                     << Fact{{}, QStringLiteral("Earlier job \u201COpen ended"), {}};
    // The folder note is cut only when a space precedes it; here the whole line stays.
    QTest::newRow("note without its space") << QStringLiteral("Kept(folder: /j)")
                                            << Fact{{}, QStringLiteral("Kept(folder: /j)"), {}};
    // Text is cut at 500 characters and the source at 80.
    QTest::newRow("long text and source")
        << QStringLiteral("Earlier job \u201C") + QString(100, u's') + QStringLiteral("\u201D: ") + QString(700, u't')
        << Fact{{}, QString(500, u't'), QString(80, u's')};
}

void TstHelperWords::facts()
{
    QFETCH(QString, line);
    QFETCH(HelperMemory::Fact, fact);
    const QList<HelperMemory::Fact> read = HelperMemory::facts(line + u'\n', 200);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first(), fact);
}

void TstHelperWords::factsAreNewestFirstWithinTheLimit()
{
    QVERIFY(HelperMemory::facts(QString(), 200).isEmpty());
    // The blank line after each fact must not count towards the limit. Of facts 0 to 249 the
    // newest 200 remain, last line first, so the result runs from 249 down to 50.
    QString text;
    for (int i = 0; i < 250; ++i)
        text += QStringLiteral("- 2025-03-04: fact %1\n\n").arg(i);
    const QList<HelperMemory::Fact> read = HelperMemory::facts(text, 200);
    QCOMPARE(read.size(), 200);
    QCOMPARE(read.first().text, QStringLiteral("fact 249"));
    QCOMPARE(read.last().text, QStringLiteral("fact 50"));
}

// Whole units of 1024, rounded down, except that text which isn't empty counts as at least 1: 2047
// gives 1 and 2048 gives 2.
void TstHelperWords::kilobytes()
{
    QCOMPARE(HelperMemory::kilobytes(QString()), 0);
    QCOMPARE(HelperMemory::kilobytes(QStringLiteral("a")), 1);
    QCOMPARE(HelperMemory::kilobytes(QString(2047, u'a')), 1);
    QCOMPARE(HelperMemory::kilobytes(QString(2048, u'a')), 2);
}

void TstHelperWords::factJob()
{
    Job run;
    run.title = QStringLiteral("Price check");
    run.summary = QStringLiteral("**Three** plans were cheaper than ours.\nOUTCOME: done");
    // Matches although the summary has bold marks inside and more words after it. The shorter
    // "Three plans" also begins the summary but finds no job, so a common beginning alone is not
    // enough.
    const HelperMemory::Fact fact{{}, QStringLiteral("Three plans were cheaper"), {}};
    QCOMPARE(HelperMemory::jobTitle(fact, {run}), std::optional<QString>(QStringLiteral("Price check")));
    QCOMPARE(HelperMemory::jobTitle({{}, QStringLiteral("Three plans"), {}}, {run}), std::nullopt);
}

void TstHelperWords::looks_data()
{
    using G = HelperGlyph;
    using P = HelperPastel;
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<HelperLook>("look");
    QTest::newRow("look string") << QStringLiteral("look:pencil:mint") << HelperLook{G::pencil, P::mint};
    // Case and surrounding white space are ignored.
    QTest::newRow("capitals and spaces") << QStringLiteral("  LOOK:Pencil:MINT \n") << HelperLook{G::pencil, P::mint};
    // Empty pieces between colons are skipped.
    QTest::newRow("doubled colons") << QStringLiteral("look::clock::peach") << HelperLook{G::clock, P::peach};
    // From here to "unknown pastel", a look string without exactly one known glyph and one known
    // pastel falls back whole to the default look; the valid star is not kept.
    QTest::newRow("glyph only") << QStringLiteral("look:star") << HelperLook{};
    QTest::newRow("third piece") << QStringLiteral("look:star:butter:x") << HelperLook{};
    QTest::newRow("unknown pastel") << QStringLiteral("look:star:teal") << HelperLook{};
    // Names without the look prefix are mapped to a glyph and pastel pair; an unmapped one such as
    // "xmark" gets the default.
    QTest::newRow("binoculars") << QStringLiteral("binoculars") << HelperLook{G::magnifier, P::sky};
    QTest::newRow("hammer") << QStringLiteral("hammer") << HelperLook{G::blocks, P::butter};
    QTest::newRow("square.and.pencil") << QStringLiteral("square.and.pencil") << HelperLook{G::pencil, P::mint};
    QTest::newRow("text.bubble") << QStringLiteral("text.bubble") << HelperLook{G::document, P::mint};
    QTest::newRow("wand.and.stars") << QStringLiteral("wand.and.stars") << HelperLook{G::star, P::butter};
    QTest::newRow("checklist") << QStringLiteral("checklist") << HelperLook{G::document, P::mint};
    QTest::newRow("empty") << QString() << HelperLook{};
    QTest::newRow("xmark") << QStringLiteral("xmark") << HelperLook{};
}

void TstHelperWords::looks()
{
    QFETCH(QString, symbol);
    QFETCH(HelperLook, look);
    QCOMPARE(HelperLook::fromSymbol(symbol), look);
}

void TstHelperWords::everyLookReadsBack()
{
    // Goes through allCases, so an added glyph or pastel must also survive being written and read
    // back.
    for (HelperGlyph glyph : allCases<HelperGlyph>())
        for (HelperPastel pastel : allCases<HelperPastel>()) {
            const HelperLook look{glyph, pastel};
            QCOMPARE(HelperLook::fromSymbol(look.symbol()), look);
        }
    // Pins the default that the fallback rows above express as HelperLook{}.
    QCOMPARE(HelperLook().symbol(), QStringLiteral("look:magnifier:sky"));
}

void TstHelperWords::avatarAndRing()
{
    const HelperAvatarGeometry still = HelperAvatarGeometry::of(40, false);
    QCOMPARE(still.outer, 40.0);
    QCOMPARE(still.ringWidth, 0.0);
    // A working avatar needs more room than its nominal size: 40 grows to 55 to hold the ring,
    // while a still one stays at 40.
    const HelperAvatarGeometry working = HelperAvatarGeometry::of(40, true);
    QCOMPARE(working.outer, 55.0);
    QCOMPARE(working.ringDiameter, 50.0);
    QCOMPARE(working.ringWidth, 3.75);

    const QColor orange(255, 106, 43);
    // With no steps or just one there is nothing to divide, so a single half-transparent segment
    // covers the full circle from 0 to 1.
    for (int steps : {0, 1}) {
        const QList<HelperRingSegment> ring = HelperRingSegment::of(0, steps, false);
        QCOMPARE(ring.size(), 1);
        QCOMPARE(ring.first().from, 0.0);
        QCOMPARE(ring.first().to, 1.0);
        // rgb() leaves out the alpha, which is compared separately with a tolerance because QColor
        // stores it rounded.
        QCOMPARE(ring.first().color.rgb(), orange.rgb());
        QVERIFY(qAbs(ring.first().color.alphaF() - 0.5f) < 0.01f);
    }
    // The ring stops at 12 segments however many steps there are.
    const QList<HelperRingSegment> twenty = HelperRingSegment::of(15, 20, true);
    QCOMPARE(twenty.size(), 12);
    for (const HelperRingSegment& segment : twenty)
        QCOMPARE(segment.color, orange);
    // One of three done: the first segment is solid orange, the next is half-transparent orange,
    // and the last is a faint dark tone.
    const QList<HelperRingSegment> three = HelperRingSegment::of(1, 3, false);
    QCOMPARE(three[0].color, orange);
    QVERIFY(qAbs(three[1].color.alphaF() - 0.5f) < 0.01f);
    QCOMPARE(three[2].color.rgb(), QColor(22, 22, 29).rgb());
    QVERIFY(qAbs(three[2].color.alphaF() - 0.18f) < 0.01f);
    // A segment starts half a gap after its share of the circle, here 1/3, so neighbours split the
    // gap between them.
    QVERIFY(qAbs(three[1].from - (1.0 / 3 + HelperRingSegment::gapFraction / 2)) < 1e-12);
}

void TstHelperWords::dayWords_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("words");
    const QDateTime now(QDate(2025, 4, 1), QTime(9, 30));
    // Nine hours back is 00:30 on the same date. A later date also reads as today.
    QTest::newRow("0 days") << now.addSecs(-3600 * 9) << now << QStringLiteral("today");
    QTest::newRow("future") << now.addDays(3) << now << QStringLiteral("today");
    // Calendar dates count, not elapsed hours: 23:59 to 09:30 is under ten hours, yet it is
    // yesterday.
    QTest::newRow("1 day, minutes apart") << QDateTime(QDate(2025, 3, 31), QTime(23, 59)) << now
                                          << QStringLiteral("yesterday");
    QTest::newRow("6 days") << now.addDays(-6) << now << QStringLiteral("6 days ago");
    // 29 March 23:30 GMT to 1 April BST, across the clock change.
    QTest::newRow("across the change") << QDateTime(QDate(2025, 3, 29), QTime(23, 30)) << now
                                       << QStringLiteral("3 days ago");
    // Days 7 to 13 read as last week; from 14 the date itself is shown, 1 April less 14 days being
    // 18 March.
    QTest::newRow("7 days") << now.addDays(-7) << now << QStringLiteral("last week");
    QTest::newRow("13 days") << now.addDays(-13) << now << QStringLiteral("last week");
    QTest::newRow("14 days") << now.addDays(-14) << now << QStringLiteral("18 Mar");
}

void TstHelperWords::dayWords()
{
    QFETCH(QDateTime, date);
    QFETCH(QDateTime, now);
    QFETCH(QString, words);
    platform::IcuLocaleDateFormat dates(QStringLiteral("en_GB"));
    QCOMPARE(daysAgoText(date, now, dates), words);
}

void TstHelperWords::railLine()
{
    const QDateTime now(QDate(2025, 4, 1), QTime(9, 30));
    Helper scout;
    QCOMPARE(HelperStatus::line(scout, std::nullopt, now), QStringLiteral("Ready"));
    scout.lastRun = now.addSecs(-3 * 3600);
    QCOMPARE(HelperStatus::line(scout, std::nullopt, now, QStringLiteral("en_GB")), QStringLiteral("Last run 3 hours ago"));
    // Thirty hours before 09:30 is 03:30 on 31 March, so the wording changes from hours to the
    // day.
    scout.lastRun = now.addSecs(-30 * 3600);
    QCOMPARE(HelperStatus::line(scout, std::nullopt, now, QStringLiteral("en_GB")), QStringLiteral("Last run yesterday"));
    // A running job takes precedence over the last run, which is still set here. Without steps the
    // count is left out. The U+2068 and U+2069 marks isolate the title, so that its text direction
    // cannot reorder the words around it.
    QCOMPARE(HelperStatus::line(scout, checklistJob(0, 0), now), QStringLiteral("Working: \u2068Compare prices\u2069"));
    QCOMPARE(HelperStatus::line(scout, checklistJob(2, 5), now), QStringLiteral("Working: \u2068Compare prices\u2069, 2 of 5"));
}

void TstHelperWords::tileStatus_data()
{
    QTest::addColumn<qint64>("runs");
    QTest::addColumn<std::optional<QDateTime>>("lastRun");
    QTest::addColumn<QString>("status");
    const QDateTime now(QDate(2025, 4, 1), QTime(9, 30));
    // Zero runs decides the text even when a last run is given.
    QTest::newRow("none") << qint64(0) << std::optional<QDateTime>(now) << QStringLiteral("No tasks yet");
    QTest::newRow("one") << qint64(1) << std::optional<QDateTime>() << QStringLiteral("1 task");
    QTest::newRow("yesterday") << qint64(3) << std::optional<QDateTime>(now.addDays(-1))
                               << QStringLiteral("3 tasks, last yesterday");
    QTest::newRow("last week") << qint64(2) << std::optional<QDateTime>(now.addDays(-8))
                               << QStringLiteral("2 tasks, last one last week");
}

void TstHelperWords::tileStatus()
{
    QFETCH(qint64, runs);
    QFETCH(std::optional<QDateTime>, lastRun);
    QFETCH(QString, status);
    platform::IcuLocaleDateFormat dates(QStringLiteral("en_GB"));
    // This moment is not a table column, so it must stay equal to `now` in tileStatus_data, from
    // which the rows count back.
    QCOMPARE(HelperStatus::tile(runs, lastRun, QDateTime(QDate(2025, 4, 1), QTime(9, 30)), dates), status);
}

// Starts a QCoreApplication only, so the test runs without a display.
QTEST_GUILESS_MAIN(TstHelperWords)
#include "tst_helperwords.moc"
