/*
 * Exercises crash reporting from launch check to sent report, with a fake cloud, a fake notch
 * stack and temporary folders in place of the real ones. A typical test writes a "running" marker
 * and a dated crash file, calls checkPreviousLaunch(), then waits on the event loop for the card
 * and drives it through its stages. Other tests call CrashReportFiles directly for marker parsing,
 * log tails and size limits, and the last one forks a child that crashes under the real signal
 * handler. The support folder, fakes and panels are renewed around each test, while the
 * process-wide log and its data folder are shared by them all. File times matter throughout, so
 * files are written first and dated afterwards.
 */
#include "FakeNotchStack.h"
#include "TempDataFolder.h"

#include "app/CrashReports.h"
#include "app/CrashSignalHandler.h"
#include "FakeCloud.h"
#include "store/DiagnosticLog.h"
#include "store/StoreWriter.h"

#include <QCoroTimer>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>

#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

using namespace vimsel;
using namespace std::chrono_literals;


namespace {

// Answers like FakeCloud, a moment later, as a real request would.
class SlowCloud : public test::FakeCloud {
public:
    // The arguments are taken by value, so the coroutine's frame keeps them across the suspension.
    // With references, the caller's strings could be gone by the time they are recorded.
    QCoro::Task<CloudResult<void>> sendDiagnostics(QString kind, QString version,
                                                   QString report) override
    {
        // The delay leaves a gap in which the Sending stage can be observed. sendOutcomes() checks
        // it right after sendPending() returns, before the event loop can deliver an answer.
        co_await QCoro::sleepFor(20ms);
        co_return onSendDiagnostics(kind, version, report);
    }

    // One answer serves every later call until it is replaced: sendOutcomes() sets it once and
    // makes two sends.
    void answer(CloudResult<void> result) { onSendDiagnostics.answerWith(std::move(result)); }
    QString kind(qsizetype i) const { return std::get<0>(onSendDiagnostics.calls()[i]); }
    QString version(qsizetype i) const { return std::get<1>(onSendDiagnostics.calls()[i]); }
    QString report(qsizetype i) const { return std::get<2>(onSendDiagnostics.calls()[i]); }
};

// A failed QVERIFY in a helper only returns from the helper. The test is marked as failed, but its
// caller carries on with the next statement.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The file closes when the function returns, which writes out its buffer. A date set by
    // setModified() after that therefore stays; a later write would replace it with the current
    // time.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Works on folders as well as files, which the "folder" row of crashFileWindow needs. Times are
// whole seconds, so any milliseconds in the given date are dropped.
void setModified(const QString& path, const QDateTime& when)
{
    struct utimbuf times {};
    times.actime = time_t(when.toSecsSinceEpoch());
    times.modtime = times.actime;
    QCOMPARE(utime(QFile::encodeName(path).constData(), &times), 0);
}

// The last line of the process-wide log.
QString lastLogLine()
{
    // Flushed before reading, so that lines logged just before the call are in the file.
    DiagnosticLog::shared().flush();
    QFile file(DiagnosticLog::shared().filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A log that ends in a newline splits with an empty last element: "a\nb\n" gives "a", "b" and
    // "". The loop walks back past such elements to reach "b".
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (!it->isEmpty())
            return QString::fromUtf8(*it);
    }
    return {};
}

// A call through a pointer into memory that is not mapped, as a call
// through a freed object's filled memory would be.
[[gnu::noinline]] void callThrough(std::uintptr_t address)
{
    // Kept out of line so that the call is made from a frame with an address of its own.
    // signalHandlerWritesReport() compares the reported return address with the start of this
    // function.
    reinterpret_cast<void (*)()>(address)();
    // Something must follow the call, or the compiler may turn it into a plain jump. The return
    // address would then belong to the function that called this one, and the check on its range
    // would fail.
    asm volatile("" ::: "memory");
}

} // namespace

// One test's support folder, removed with the object. Names are relative to it, and the member
// writeFile() has to call the free function as ::writeFile because it hides that name inside the
// struct.
struct Support {
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    QString file(const QString& name) const { return dir.filePath(name); }
    void writeFile(const QString& name, const QByteArray& content) const
    {
        ::writeFile(file(name), content);
    }
    // A missing file and an empty one both give an empty array, so a test that must tell them
    // apart uses QFile::exists() instead.
    QByteArray readFile(const QString& name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Qt Test runs the private slots that take no arguments and return nothing, in the order they are
// declared; a slot named with _data supplies the rows for its namesake.
class TestCrashReports : public QObject {
    Q_OBJECT

    // The process-wide log stays in one data folder; each test gets its own
    // support folder for the marker and crash files.
    std::unique_ptr<test::TempDataFolder> m_dataFolder;
    std::unique_ptr<Support> m_folder;
    // The fakes are lent to CrashReports as plain pointers. The tests hold their reports in local
    // variables, so those are destroyed before init() replaces the fakes for the next test.
    std::unique_ptr<test::FakeNotchStack> m_notch;
    std::unique_ptr<SlowCloud> m_cloud;
    // Owned here, not by the reports that show them: makePanel appends each window and cleanup()
    // deletes it once the test's reports are gone.
    QList<QWindow*> m_panels;
    int m_accountOpened = 0;

    // Builds a CrashReports on the current test's folder and fakes. Calling it twice in one test
    // stands for two launches on the same support folder. The tests keep the delay of 0, but still
    // wait for the card, which arrives through the event loop.
    std::unique_ptr<CrashReports> makeReports(int showDelayMs = 0)
    {
        CrashReports::Dependencies deps;
        deps.cloud = m_cloud.get();
        deps.notch = m_notch.get();
        deps.makePanel = [this](CrashReports&) {
            m_panels.append(new QWindow);
            return m_panels.last();
        };
        deps.versionText = [] { return QStringLiteral("1.2 (34)"); };
        deps.openAccountSettings = [this] { ++m_accountOpened; };
        deps.showDelayMs = showDelayMs;
        return std::make_unique<CrashReports>(CrashReportFiles(m_folder->path()), deps);
    }

    // Only builds the path. The "crashes" folder comes into being when writeFile() creates the
    // parents of the file it writes.
    QString crashPath(const QString& name) const
    {
        return QDir(m_folder->path()).filePath(QStringLiteral("crashes/") + name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The data folder has to exist before the first line is logged, so that the log is kept in
        // it. The line that follows gives lastLogLine() something to return even before a test has
        // logged.
        m_dataFolder = std::make_unique<test::TempDataFolder>();
        diagnosticLog(QStringLiteral("test: started"));
    }

    void init()
    {
        m_folder = std::make_unique<Support>();
        m_notch = std::make_unique<test::FakeNotchStack>();
        m_cloud = std::make_unique<SlowCloud>();
        m_accountOpened = 0;
    }

    void cleanup()
    {
        // The marker is written on the store's writer, before its folder goes.
        StoreWriter::shared().flush();
        qDeleteAll(m_panels);
        m_panels.clear();
    }

    // The checks that no unclean quit was logged read the last line of the shared log. Being
    // declared first, this test can't pick up such a line from another test's launch.
    void firstLaunchWritesMarkerOnly()
    {
        auto reports = makeReports();
        reports->checkPreviousLaunch();
        // The marker is written on the store's writer, so it may not be on disk when
        // checkPreviousLaunch() returns.
        StoreWriter::shared().flush();
        const QString marker = m_folder->readFile(QStringLiteral("running"));
        QVERIFY2(QDateTime::fromString(marker, Qt::ISODate).isValid(), qPrintable(marker));
        QVERIFY(marker.endsWith(QLatin1Char('Z')));
        QVERIFY(!marker.contains(QLatin1Char('\n')));
        QVERIFY(!lastLogLine().contains(QStringLiteral("didn't quit")));

        // Removal is checked without a flush: the marker must be gone by the time markCleanExit()
        // returns, since a process that is quitting may not get another chance. The next launch
        // then finds no marker and logs nothing.
        reports->markCleanExit();
        QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("running"))));
        auto next = makeReports();
        next->checkPreviousLaunch();
        QVERIFY(!lastLogLine().contains(QStringLiteral("didn't quit")));
    }

    // A crash file qualifies when modified strictly later than two seconds
    // before the launch the marker records.
    void crashFileWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("secondsAfterLaunch");
        QTest::addColumn<bool>("isDirectory");
        QTest::addColumn<bool>("offered");

        QTest::newRow("after launch") << "Vimsel-2025.crash" << 30 << false << true;
        QTest::newRow("1 s before") << "Vimsel-2025.crash" << -1 << false << true;
        QTest::newRow("exactly 2 s before") << "Vimsel-2025.crash" << -2 << false << false;
        // This row and the next two fix the matching rules: the extension counts in either case,
        // while the prefix must be "Vimsel" with that capital. The underscore shows that no hyphen
        // is needed after it.
        QTest::newRow("upper-case extension") << "Vimsel_x.IPS" << 5 << false << true;
        QTest::newRow("lower-case prefix") << "vimsel-x.ips" << 5 << false << false;
        QTest::newRow("other prefix") << "Other-x.ips" << 5 << false << false;
        QTest::newRow("other extension") << "Vimsel-x.txt" << 5 << false << false;
        QTest::newRow("folder") << "Vimsel-x.crash" << 5 << true << false;
    }

    void crashFileWindow()
    {
        QFETCH(QString, name);
        QFETCH(int, secondsAfterLaunch);
        QFETCH(bool, isDirectory);
        QFETCH(bool, offered);

        // The ISO text in the marker has no milliseconds, and setModified() drops them too. Both
        // sides are whole seconds, so the row at exactly -2 lands on the boundary and is refused,
        // while -1 passes.
        const QDateTime launch = QDateTime::currentDateTimeUtc().addSecs(-600);
        m_folder->writeFile(QStringLiteral("running"), launch.toString(Qt::ISODate).toUtf8());
        const QString path = crashPath(name);
        if (isDirectory)
            QVERIFY(QDir().mkpath(path));
        else
            writeFile(path, "Thread 0 crashed");
        setModified(path, launch.addSecs(secondsAfterLaunch));

        auto reports = makeReports();
        reports->checkPreviousLaunch();
        // Each log line begins with a field that changes from run to run, so the comparison takes
        // only what follows the first space. The unclean quit is logged whether or not a crash
        // file qualifies.
        QCOMPARE(lastLogLine().section(QLatin1Char(' '), 1),
                 QStringLiteral("launch: the previous run didn't quit cleanly"));
        QCOMPARE(reports->pending().has_value(), offered);
        if (offered) {
            // The pending text is set before checkPreviousLaunch() returns and starts with the
            // file's name on a line of its own. Only the card comes later, hence the wait below.
            QCOMPARE(*reports->pending(), name + QStringLiteral("\nThread 0 crashed"));
            QTRY_COMPARE_WITH_TIMEOUT(m_notch->presented.size(), 1, 20000);
            QCOMPARE(m_notch->presented[0].slot, NotchStack::Slot::Notice);
            QCOMPARE(m_notch->presented[0].label, QStringLiteral("Crash report"));
            QCOMPARE(reports->stage(), CrashReports::Stage::Offer);
            QVERIFY(reports->life());
            QCOMPARE(reports->life()->total(), 45.0);
            QVERIFY(reports->look().showsCountdown);
        } else {
            // An absent card can't be waited for, so the event loop runs for 50 ms to give a wrong
            // one time to appear.
            QTest::qWait(50);
            QVERIFY(m_notch->presented.isEmpty());
        }
    }

    // The empty file is the newest, at 30 s after launch against 20 and 10. It is not skipped in
    // favour of an older one: until it is removed there is no crash text, and then the file at 20
    // s is used.
    void newestCrashFileIsChosen()
    {
        const QDateTime launch = QDateTime::currentDateTimeUtc().addSecs(-600);
        m_folder->writeFile(QStringLiteral("running"), launch.toString(Qt::ISODate).toUtf8());
        writeFile(crashPath(QStringLiteral("Vimsel-old.crash")), "old");
        setModified(crashPath(QStringLiteral("Vimsel-old.crash")), launch.addSecs(10));
        writeFile(crashPath(QStringLiteral("Vimsel-new.crash")), "new");
        setModified(crashPath(QStringLiteral("Vimsel-new.crash")), launch.addSecs(20));
        writeFile(crashPath(QStringLiteral("Vimsel-empty.crash")), "");
        setModified(crashPath(QStringLiteral("Vimsel-empty.crash")), launch.addSecs(30));
        CrashReportFiles files(m_folder->path());
        // The newest qualifying file is empty: no text at all.
        QVERIFY(!files.latestCrashText(launch));
        QFile::remove(crashPath(QStringLiteral("Vimsel-empty.crash")));
        QCOMPARE(*files.latestCrashText(launch), QStringLiteral("Vimsel-new.crash\nnew"));
    }

    void markerWithoutDateUsesItsModificationTime()
    {
        m_folder->writeFile(QStringLiteral("running"), "not a date");
        const QDateTime written = QDateTime::currentDateTimeUtc().addSecs(-100);
        setModified(m_folder->file(QStringLiteral("running")), written);
        CrashReportFiles files(m_folder->path());
        QCOMPARE(files.readMarker()->toSecsSinceEpoch(), written.toSecsSinceEpoch());

        // Bytes that are not valid UTF-8 give no marker at all, although the file has a
        // modification time. The fallback above applies only to readable text that holds no date.
        // Spaces and line ends around a valid date are ignored.
        m_folder->writeFile(QStringLiteral("running"), "\xff\xfe");
        QVERIFY(!files.readMarker());
        m_folder->writeFile(QStringLiteral("running"), " 2025-03-01T09:30:00Z\n");
        QCOMPARE(*files.readMarker(),
                 QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC));
    }

    void reportLimits()
    {
        // A log of 5,000 lines with blank lines between them.
        QByteArray log;
        for (int i = 1; i <= 5000; ++i)
            log += "line " + QByteArray::number(i) + "\n\n";
        m_folder->writeFile(QStringLiteral("diagnostics.log"), log);
        CrashReportFiles files(m_folder->path());
        // Blank lines are left out before counting, so the 200 lines run from 5000 - 200 + 1 =
        // 4801 to 5000. If they counted, the tail would hold only about a hundred numbered lines.
        const QStringList tail = files.logTail().split(QLatin1Char('\n'));
        QCOMPARE(tail.size(), 200);
        QCOMPARE(tail.first(), QStringLiteral("line 4801"));
        QCOMPARE(tail.last(), QStringLiteral("line 5000"));

        const QString logOnly = files.makeReport(std::nullopt);
        QVERIFY(logOnly.startsWith(QStringLiteral("--- diagnostics.log, last 200 lines ---\nline 4801\n")));
        QVERIFY(logOnly.endsWith(QStringLiteral("line 5000")));

        // A 2 MB crash file: its first 512 KiB go in, the report limit then
        // cuts the log tail away; a character cut in half is replaced.
        const QDateTime launch = QDateTime::currentDateTimeUtc().addSecs(-60);
        QByteArray big(2 * 1024 * 1024, 'x');
        // 512 KiB is 524,288 bytes, so index 524287 is the last byte read and its partner falls
        // outside. The lone byte decodes to one replacement character, which keeps the text at
        // 524,288 characters after the name line.
        big[524287] = char(0xc3); // the first byte of "é" at the cut
        big[524288] = char(0xa9);
        writeFile(crashPath(QStringLiteral("Vimsel-big.crash")), big);
        const QString crash = *files.latestCrashText(launch);
        QVERIFY(crash.startsWith(QStringLiteral("Vimsel-big.crash\n")));
        QCOMPARE(crash.size(), qsizetype(QStringLiteral("Vimsel-big.crash\n").size() + 524288));
        QVERIFY(crash.endsWith(QChar::ReplacementCharacter));
        const QString report = files.makeReport(crash);
        QVERIFY(report.toUtf8().size() <= CrashReportFiles::byteLimit);
        QVERIFY(!report.contains(QStringLiteral("line 5000")));
    }

    void reportCapHoldsAfterDecoding_data()
    {
        QTest::addColumn<QByteArray>("unit"); // what the crash file repeats
        QTest::addColumn<int>("shift");       // bytes before it, to move the cut
        // A character here is at most four bytes long, so shifts of 0 to 3 put the cut at each
        // possible position within it.
        for (int shift = 0; shift < 4; ++shift) {
            QTest::addRow("invalid bytes +%d", shift) << QByteArray("\xff") << shift;
            QTest::addRow("four-byte characters +%d", shift) << QByteArray("\xf0\x9f\x98\x80") << shift;
        }
    }

    // Decoding can make text longer: each 0xff byte becomes a replacement character, which takes
    // three bytes in UTF-8. A limit applied only to the bytes read would let the report grow to
    // about three times its size, so the encoded report is measured.
    void reportCapHoldsAfterDecoding()
    {
        QFETCH(QByteArray, unit);
        QFETCH(int, shift);
        QByteArray content(shift, 'x');
        while (content.size() < CrashReportFiles::byteLimit)
            content += unit;
        // The content fills the limit by itself, so the 18 bytes of "Vimsel-fuzz.crash\n" in front
        // push the report over it and force a cut.
        content.truncate(CrashReportFiles::byteLimit);
        writeFile(crashPath(QStringLiteral("Vimsel-fuzz.crash")), content);
        CrashReportFiles files(m_folder->path());
        const QString crash = *files.latestCrashText(QDateTime::currentDateTimeUtc().addSecs(-60));
        const QString report = files.makeReport(crash);
        QVERIFY2(report.toUtf8().size() <= CrashReportFiles::byteLimit,
                 qPrintable(QString::number(report.toUtf8().size())));
        // Dropping a four-byte character that doesn't fit wastes at most three bytes, so a report
        // must be longer than the limit less four. This catches a cut that throws away too much.
        QVERIFY(report.toUtf8().size() > CrashReportFiles::byteLimit - 4);
        // The cut leaves whole characters: no replacement of a cut one.
        if (unit.size() == 4)
            QVERIFY(report.endsWith(QString::fromUtf8(unit)));
    }

    void logTailReachesIntoTheRotatedLog()
    {
        QByteArray older;
        for (int i = 1; i <= 150; ++i)
            older += "old " + QByteArray::number(i) + "\n";
        // The 100 current lines leave room for 100 older ones, the last of 150, so the tail starts
        // at "old 51". The older lines come first and the join lies between indexes 99 and 100.
        QByteArray current;
        for (int i = 1; i <= 100; ++i)
            current += "new " + QByteArray::number(i) + "\n";
        m_folder->writeFile(QStringLiteral("diagnostics.log.1"), older);
        m_folder->writeFile(QStringLiteral("diagnostics.log"), current);
        CrashReportFiles files(m_folder->path());
        const QStringList tail = files.logTail().split(QLatin1Char('\n'));
        QCOMPARE(tail.size(), 200);
        QCOMPARE(tail.first(), QStringLiteral("old 51"));
        QCOMPARE(tail[99], QStringLiteral("old 150"));
        QCOMPARE(tail[100], QStringLiteral("new 1"));
        QCOMPARE(tail.last(), QStringLiteral("new 100"));

        // Right after a rotation the current log is missing or empty.
        QFile::remove(m_folder->file(QStringLiteral("diagnostics.log")));
        QCOMPARE(files.logTail().split(QLatin1Char('\n')).last(), QStringLiteral("old 150"));
    }

    void launchKeepsTheTwentyNewestCrashReports()
    {
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
        // The files are dated a minute apart, and the two-digit numbers make order by name match
        // order by age. Of the 25, numbers 00 to 04 are the oldest and go, which leaves 05 to 24.
        for (int i = 0; i < 25; ++i) {
            const QString name = QStringLiteral("Vimsel-%1.crash").arg(i, 2, 10, QLatin1Char('0'));
            writeFile(crashPath(name), "crash");
            setModified(crashPath(name), start.addSecs(i * 60));
        }
        // Clearing out old reports must not touch other files in the folder, so this one has to
        // survive without counting towards the twenty.
        writeFile(crashPath(QStringLiteral("notes.txt")), "mine");
        auto reports = makeReports();
        reports->checkPreviousLaunch();
        QStringList left = QDir(m_folder->file(QStringLiteral("crashes"))).entryList(QDir::Files, QDir::Name);
        QVERIFY(left.removeOne(QStringLiteral("notes.txt")));
        QCOMPARE(left.size(), CrashReportFiles::keptCrashReports);
        QCOMPARE(left.first(), QStringLiteral("Vimsel-05.crash"));
        QCOMPARE(left.last(), QStringLiteral("Vimsel-24.crash"));
    }

    void sendOutcomes_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::addColumn<CrashReports::Stage>("stage");

        QTest::newRow("sent") << 0 << true << "Sent. Thank you." << CrashReports::Stage::Sent;
        QTest::newRow("signed out")
            << 1 << false << "Sign in to Vimsel (Settings \u203a Account) to send reports."
            << CrashReports::Stage::SignedOut;
        QTest::newRow("limit") << 2 << false << "Enough reports for today, thank you."
                               << CrashReports::Stage::Limit;
        QTest::newRow("server") << 3 << false << "Couldn't send it: Vimsel Cloud error 500: Boom"
                                << CrashReports::Stage::Failed;
        QTest::newRow("transport") << 4 << false << "Couldn't send it: Host unreachable"
                                   << CrashReports::Stage::Failed;
    }

    // Not run as a test, since it takes an argument and returns a value. The number stands in for
    // the result in the data rows. Status 429 becomes the daily limit with its own message, while
    // 500 passes the server's text on.
    static CloudResult<void> outcome(int which)
    {
        switch (which) {
        case 1: return CloudFailure::signedOut();
        case 2: return CloudFailure::server(429, QStringLiteral("slow down"));
        case 3: return CloudFailure::server(500, QStringLiteral("Boom"));
        case 4:
            return TransportError{QNetworkReply::HostNotFoundError, QStringLiteral("Host unreachable")};
        default: return {};
        }
    }

    void sendOutcomes()
    {
        QFETCH(int, outcome);
        QFETCH(bool, success);
        QFETCH(QString, message);
        QFETCH(CrashReports::Stage, stage);
        // The class name is needed because QFETCH has declared a local variable called outcome,
        // which hides the function.
        m_cloud->answer(TestCrashReports::outcome(outcome));

        // The settings window's button: a log report.
        auto reports = makeReports();
        bool done = false;
        CrashReports::SendResult result;
        // The report is sent without a crash text, which makes its kind "log". The support folder
        // has no log file here, yet the report still starts with the log's heading.
        QCoro::connect(reports->send(std::nullopt), reports.get(),
                       [&](const CrashReports::SendResult& r) {
                           result = r;
                           done = true;
                       });
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QCOMPARE(result.success, success);
        QCOMPARE(result.message, message);
        QCOMPARE(m_cloud->kind(0), QStringLiteral("log"));
        QCOMPARE(m_cloud->version(0), QStringLiteral("1.2 (34)"));
        QVERIFY(m_cloud->report(0).startsWith(QStringLiteral("--- diagnostics.log")));
        if (success)
            QCOMPARE(lastLogLine().section(QLatin1Char(' '), 1),
                     QStringLiteral("diagnostics: sent log"));

        // The card: a crash report, sent once however often it is pressed.
        const QDateTime launch = QDateTime::currentDateTimeUtc().addSecs(-60);
        m_folder->writeFile(QStringLiteral("running"), launch.toString(Qt::ISODate).toUtf8());
        writeFile(crashPath(QStringLiteral("Vimsel-a.crash")), "crash");
        reports->checkPreviousLaunch();
        QTRY_COMPARE_WITH_TIMEOUT(reports->stage(), CrashReports::Stage::Offer, 20000);
        // The stage and the countdown are waited for separately, so the test doesn't depend on
        // both appearing in the same turn of the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(reports->life(), 20000);
        // The second call must be ignored while the first is under way. The count of 2 further
        // down is the log report plus one crash report; a third would mean a double send.
        reports->sendPending();
        reports->sendPending();
        QCOMPARE(reports->stage(), CrashReports::Stage::Sending);
        QVERIFY(!reports->look().closable);
        QVERIFY(reports->look().working);
        QVERIFY(!reports->life());
        QTRY_COMPARE_WITH_TIMEOUT(reports->stage(), stage, 20000);
        QCOMPARE(m_cloud->onSendDiagnostics.count(), 2);
        QCOMPARE(m_cloud->kind(1), QStringLiteral("crash"));
        QVERIFY(m_cloud->report(1).startsWith(QStringLiteral("Vimsel-a.crash\ncrash\n\n---")));
        QVERIFY(reports->life());
        // The thank-you closes after 3 seconds, the other outcomes after 8, which leaves time to
        // read and act. The pending report is dropped only on success, so a failed one can be
        // tried again.
        QCOMPARE(reports->life()->total(), success ? 3.0 : 8.0);
        QCOMPARE(reports->pending().has_value(), !success);
    }

    void cardLooks()
    {
        auto reports = makeReports();
        const QDateTime launch = QDateTime::currentDateTimeUtc().addSecs(-60);
        m_folder->writeFile(QStringLiteral("running"), launch.toString(Qt::ISODate).toUtf8());
        writeFile(crashPath(QStringLiteral("Vimsel-a.crash")), "crash");
        // Set before the card is shown, because the countdown has to start out held rather than be
        // paused by a later pointer move.
        m_notch->isHovered = true;
        reports->checkPreviousLaunch();
        QTRY_VERIFY_WITH_TIMEOUT(reports->life(), 20000);
        // The pointer on the stack holds the countdown from the start.
        QVERIFY(reports->life()->held());
        CrashReportLook look = reports->look();
        QCOMPARE(look.mainButton, QStringLiteral("Send report"));
        QVERIFY(look.showsNotNow);
        QCOMPARE(look.textLines, 3);

        // A long failure message is cut to 160 characters.
        m_cloud->answer(TransportError{QNetworkReply::UnknownNetworkError, QString(300, QLatin1Char('e'))});
        // The main button's action follows the stage: it sends from Offer, sends again from
        // Failed, and from SignedOut opens the account settings and closes the card without
        // sending.
        reports->runMainAction();
        QTRY_COMPARE_WITH_TIMEOUT(reports->stage(), CrashReports::Stage::Failed, 20000);
        look = reports->look();
        // The error alone is 300 characters, so the text must be cut, and the result is exactly
        // 160 characters in all.
        QCOMPARE(look.text.size(), 160);
        QCOMPARE(look.mainButton, QStringLiteral("Try again"));

        m_cloud->answer(CloudFailure::signedOut());
        reports->runMainAction();
        QTRY_COMPARE_WITH_TIMEOUT(reports->stage(), CrashReports::Stage::SignedOut, 20000);
        QCOMPARE(reports->look().mainButton, QStringLiteral("Sign in"));
        reports->runMainAction();
        QCOMPARE(m_accountOpened, 1);
        QVERIFY(!reports->life());
        QVERIFY(!m_notch->holds(reports->panel()));
        // Closing keeps the stage and the pending report.
        QCOMPARE(reports->stage(), CrashReports::Stage::SignedOut);
        QVERIFY(reports->pending());
    }

    void countdownEndCloses()
    {
        auto reports = makeReports();
        const QDateTime launch = QDateTime::currentDateTimeUtc().addSecs(-60);
        m_folder->writeFile(QStringLiteral("running"), launch.toString(Qt::ISODate).toUtf8());
        writeFile(crashPath(QStringLiteral("Vimsel-a.crash")), "crash");
        reports->checkPreviousLaunch();
        QTRY_VERIFY_WITH_TIMEOUT(reports->life(), 20000);
        QWindow* panel = reports->panel();
        QVERIFY(m_notch->holds(panel));
        // The countdown is moved by hand instead of waiting 45 seconds. 44.9 leaves the card up,
        // and a further 0.2 makes 45.1, past the end. Running out closes the card but leaves the
        // stage at Offer.
        m_notch->lifeOf(panel)->tick(44.9);
        QVERIFY(m_notch->holds(panel));
        m_notch->lifeOf(panel)->tick(0.2);
        QVERIFY(!m_notch->holds(panel));
        QCOMPARE(reports->stage(), CrashReports::Stage::Offer);
    }

    void signalHandlerWritesReport_data()
    {
        QTest::addColumn<bool>("callsThroughABadPointer");
        QTest::newRow("raised") << false;
        QTest::newRow("a call through a bad pointer") << true;
    }

    void signalHandlerWritesReport()
    {
        QFETCH(bool, callsThroughABadPointer);
        const std::uintptr_t unmapped = 0xa5a5a5a5a5;
        const QString folder = QDir(m_folder->path()).filePath(QStringLiteral("crashes"));
        // The crash needs a process of its own, since the signal must really kill it. The child
        // makes no Qt Test checks: a failed one would return from here and let the child run the
        // remaining tests as a second copy.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            CrashSignalHandler::install(folder, QStringLiteral("9.9"));
            if (callsThroughABadPointer)
                callThrough(unmapped);
            raise(SIGSEGV);
            // Reached only if the signal didn't end the child. The normal exit then fails the
            // WIFSIGNALED check below. _exit() skips the exit handlers and static destructors
            // inherited from the parent.
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // The child must still die of SIGSEGV after its report is written, so the handler may not
        // swallow the signal or turn it into an ordinary exit.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGSEGV);

        CrashReportFiles files(m_folder->path());
        const std::optional<QString> text =
            files.latestCrashText(QDateTime::currentDateTimeUtc().addSecs(-30));
        QVERIFY(text);
        QVERIFY2(text->startsWith(QStringLiteral("Vimsel-")), qPrintable(*text));
        QVERIFY(text->contains(QStringLiteral("Version: 9.9")));
        QVERIFY(text->contains(QStringLiteral("Signal: 11 (SIGSEGV)")));
        QVERIFY(text->contains(QStringLiteral("Backtrace:\n")));
        // The first line of the text is the file's name, which leads back to the file on disk.
        // Neither the group nor others may read it.
        const QFileInfo report(folder, text->section(QLatin1Char('\n'), 0, 0));
        QCOMPARE(report.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        if (!callsThroughABadPointer)
            return;
        // The frame that made the call is named by its return address, read
        // before any unwinding.
        QVERIFY2(text->contains(QStringLiteral("Address: 0xa5a5a5a5a5\nPC: 0xa5a5a5a5a5\n")), qPrintable(*text));
        const QRegularExpressionMatch returned =
            QRegularExpression(QStringLiteral("Return address: 0x([0-9a-f]+)\n")).match(*text);
        QVERIFY2(returned.hasMatch(), qPrintable(*text));
        const std::uintptr_t address = returned.captured(1).toULongLong(nullptr, 16);
        const auto caller = reinterpret_cast<std::uintptr_t>(&callThrough);
        // A return address points just after the call instruction, so it lies beyond the
        // function's first byte. The upper bound of 64 bytes relies on callThrough() staying very
        // small; adding code before its call could break this.
        QVERIFY2(address > caller && address < caller + 64, qPrintable(*text));
        QVERIFY2(text->contains(QStringLiteral("\nFrames:\n")), qPrintable(*text));
    }
};

// The tests create QWindow objects and wait on timers, so they need a GUI application with an
// event loop, which this macro sets up. The moc output is included below because the Q_OBJECT
// class is defined in a source file, not a header.
QTEST_MAIN(TestCrashReports)
#include "tst_crashreports.moc"
