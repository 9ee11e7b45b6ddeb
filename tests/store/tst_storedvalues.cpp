// Hostile values in the files a restart reads: settings.json through the
// store, preferences.conf through the preferences. A number reads back
// within the range its control offers; a flag reads back as it was
// written, in either of the forms QSettings gives it, and anything else
// as the flag's default.

#include "StoreFixture.h"
#include "TempDataFolder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace vimsel;

// Runs each check as a table: the slot ending in _data fills rows of input and expected results,
// and Qt Test calls it before running the slot of the same base name once for each row. Three of
// the pairs write raw text to a file first and then open the store or the preferences on it; the
// last writes a flag through one Preferences object and reads it through a second. Each run builds
// its own fixture or folder, so rows share no state and their order doesn't matter.
class TestStoredValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settingsNumbers_data();
    void settingsNumbers();
    void routineNumbers_data();
    void routineNumbers();
    void preferenceFlags_data();
    void preferenceFlags();
    void aFlagSurvivesARestart_data();
    void aFlagSurvivesARestart();
};

void TestStoredValues::settingsNumbers_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("speechSpeed");
    QTest::addColumn<qint64>("videoRetentionDays");

    QTest::newRow("as set") << QByteArray(R"({"speechSpeed":1.3,"videoRetentionDays":30})") << 1.3 << qint64(30);
    // 9000000000000000000 still fits a qint64, so it is capped at the maximum. The 1e300 further
    // down doesn't fit and gives 0 instead.
    QTest::newRow("huge") << QByteArray(R"({"speechSpeed":1e308,"videoRetentionDays":9000000000000000000})") << 1.5
                          << Settings::maxVideoRetentionDays;
    QTest::newRow("below") << QByteArray(R"({"speechSpeed":-1e308,"videoRetentionDays":-4})") << 0.5 << qint64(0);
    // A speed of 0 is a number below the range, so it is raised to 0.5 and not replaced by the
    // default 1.0. The absent retention key reads as 0.
    QTest::newRow("zero speed") << QByteArray(R"({"speechSpeed":0})") << 0.5 << qint64(0);
    QTest::newRow("tiny") << QByteArray(R"({"speechSpeed":5e-324})") << 0.5 << qint64(0);
    // A number inside a string is not converted: "1.2" gives the default 1.0, though 1.2 is within
    // range.
    QTest::newRow("past a whole number") << QByteArray(R"({"speechSpeed":"1.2","videoRetentionDays":1e300})") << 1.0
                                         << qint64(0);
    QTest::newRow("wrong kinds") << QByteArray(R"({"speechSpeed":[1.2],"videoRetentionDays":{"days":3}})") << 1.0
                                 << qint64(0);
}

void TestStoredValues::settingsNumbers()
{
    QFETCH(QByteArray, json);
    QFETCH(double, speechSpeed);
    QFETCH(qint64, videoRetentionDays);
    test::StoreFixture fixture;
    fixture.write(QStringLiteral("settings.json"), json);
    const std::unique_ptr<Store> store = fixture.open();
    // For doubles QCOMPARE is approximate, so rounding in the last digits doesn't fail the row.
    QCOMPARE(store->settings().speechSpeed, speechSpeed);
    QCOMPARE(store->settings().videoRetentionDays, videoRetentionDays);
}

void TestStoredValues::routineNumbers_data()
{
    // Holds only a fragment of a JSON object, which the test splices into a routine; it must start
    // without a comma and close no brace.
    QTest::addColumn<QByteArray>("numbers");
    QTest::addColumn<qint64>("minuteOfDay");
    QTest::addColumn<QList<qint64>>("weekdays");
    QTest::addColumn<qint64>("failures");

    QTest::newRow("as set") << QByteArray(R"("minuteOfDay":425,"weekdays":[1,7],"failures":2)") << qint64(425)
                            << QList<qint64>{1, 7} << qint64(2);
    // The last minute of a day is 24 * 60 - 1 = 1439, so larger values stop there.
    QTest::newRow("huge") << QByteArray(R"("minuteOfDay":9000000000000000000,"weekdays":[3],"failures":1e15)")
                          << qint64(1439) << QList<qint64>{3} << Routine::pauseAfterFailures;
    QTest::newRow("below") << QByteArray(R"("minuteOfDay":-9000000000000000000,"weekdays":[2],"failures":-5)")
                           << qint64(0) << QList<qint64>{2} << qint64(0);
    // 1440 is the first minute past the range. Weekdays are dropped rather than clamped: 0 and 8
    // don't turn into 1 and 7, and only 4 remains.
    QTest::newRow("days outside the week")
        << QByteArray(R"("minuteOfDay":1440,"weekdays":[0,8,-1,4,9000000000000000000],"failures":0)") << qint64(1439)
        << QList<qint64>{4} << qint64(0);
}

void TestStoredValues::routineNumbers()
{
    QFETCH(QByteArray, numbers);
    QFETCH(qint64, minuteOfDay);
    QFETCH(QList<qint64>, weekdays);
    QFETCH(qint64, failures);
    test::StoreFixture fixture;
    fixture.write(QStringLiteral("settings.json"),
                  R"({"routines":[{"id":"0C247A3E-C36C-495A-93FC-E621E1F86E5F","name":"Inbox","prompt":"Sum up",)"
                  R"("mode":"answer","useScreen":false,"enabled":true,)"
                      + numbers + "}]}");
    const std::unique_ptr<Store> store = fixture.open();
    // A failed QCOMPARE leaves the test, so first() is never reached on an empty list.
    QCOMPARE(store->settings().routines.size(), 1);
    const Routine routine = store->settings().routines.first();
    QCOMPARE(routine.minuteOfDay, minuteOfDay);
    // Compared as sets, so the order of the days is not checked.
    QCOMPARE(routine.weekdays, QSet<qint64>(weekdays.cbegin(), weekdays.cend()));
    QCOMPARE(routine.failures, failures);
    QVERIFY(routine.timeText().size() == 5);
}

void TestStoredValues::preferenceFlags_data()
{
    // Each line is read with both defaults. Equal expectations mean the file's value counts; true
    // and false mean it was ignored and the default returned.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("whenOnByDefault");
    QTest::addColumn<bool>("whenOffByDefault");

    QTest::newRow("false") << QByteArray("flag=false") << false << false;
    QTest::newRow("true") << QByteArray("flag=true") << true << true;
    QTest::newRow("quoted") << QByteArray("flag=\"false\"") << false << false;
    QTest::newRow("letter case") << QByteArray("flag=FALSE") << false << false;
    QTest::newRow("spaces") << QByteArray("flag=  true  ") << true << true;
    QTest::newRow("missing") << QByteArray("other=false") << true << false;
    QTest::newRow("empty") << QByteArray("flag=") << true << false;
    QTest::newRow("a word") << QByteArray("flag=off") << true << false;
    // QVariant's own toBool would take the text "0" as false and "off" as true; here both give the
    // default.
    QTest::newRow("a number") << QByteArray("flag=0") << true << false;
    QTest::newRow("a huge number") << QByteArray("flag=1e308") << true << false;
    // QSettings splits an unquoted value at commas into a string list, so this is no flag even
    // though its first item is false.
    QTest::newRow("a list") << QByteArray("flag=false, true") << true << false;
    QTest::newRow("invalid") << QByteArray("flag=@Invalid()") << true << false;
    QTest::newRow("a size") << QByteArray("flag=@Size(1 2)") << true << false;
    // The doubled backslash puts the escape \x1b in the file as text, and QSettings decodes it to
    // the control character. A value merely ending in "false" is not accepted.
    QTest::newRow("control characters") << QByteArray("flag=\\x1b[2Jfalse") << true << false;
}

void TestStoredValues::preferenceFlags()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, whenOnByDefault);
    QFETCH(bool, whenOffByDefault);
    test::TempDataFolder folder;
    // QSettings reads keys under [General] without a group prefix, hence the plain name "flag"
    // below.
    folder.writeFile(QStringLiteral("preferences.conf"), "[General]\n" + line + "\n");
    const Preferences preferences(folder.file(QStringLiteral("preferences.conf")));
    QCOMPARE(preferences.boolValue(QStringLiteral("flag"), true), whenOnByDefault);
    QCOMPARE(preferences.boolValue(QStringLiteral("flag"), false), whenOffByDefault);
    // Leaving the default out must act like passing false.
    QCOMPARE(preferences.boolValue(QStringLiteral("flag")), whenOffByDefault);
}

void TestStoredValues::aFlagSurvivesARestart_data()
{
    QTest::addColumn<bool>("value");
    QTest::addColumn<bool>("onByDefault");
    // In this row and the next the value is the opposite of the default, so a lost flag would show
    // up as a wrong result.
    QTest::newRow("off, on by default") << false << true;
    QTest::newRow("on, off by default") << true << false;
    QTest::newRow("on, on by default") << true << true;
    QTest::newRow("off, off by default") << false << false;
}

void TestStoredValues::aFlagSurvivesARestart()
{
    QFETCH(bool, value);
    QFETCH(bool, onByDefault);
    test::TempDataFolder folder;
    const QString path = folder.file(QStringLiteral("preferences.conf"));
    {
        // The scope destroys the first object before the second opens the same path, as a restart
        // would.
        Preferences before(path);
        before.setBool(QStringLiteral("flag"), value);
        QCOMPARE(before.boolValue(QStringLiteral("flag"), onByDefault), value);
    }
    const Preferences after(path);
    // The file keeps no type for a bool, so it comes back as a string. This makes sure the
    // comparison below exercises the text form.
    QCOMPARE(after.value(QStringLiteral("flag")).typeId(), QMetaType::QString);
    QCOMPARE(after.boolValue(QStringLiteral("flag"), onByDefault), value);
}

QTEST_GUILESS_MAIN(TestStoredValues)
#include "tst_storedvalues.moc"
