#include "sketches/SandboxedSketchRuntime.h"
#include "sketches/SketchRunnerChannel.h"
#include "sketches/runner/RunnerSandbox.h"
#include "platform/ChildProcess.h"

#include "TestPaths.h"


#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/io_uring.h>
#include <pthread.h>
#include <sys/mman.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace vimsel;

namespace {

const QString budget = QStringLiteral("Skipped a sketch statement: it went past the sketch's time or memory budget.");
const QString unavailable = QStringLiteral("Skipped a sketch statement: JavaScript context is unavailable.");

// What a runtime reported, gathered from its own thread.
class Recorder {
public:
    SketchRuntime::Events handler()
    {
        return [this](const SketchEvent& event) {
            QMutexLocker locker(&m_lock);
            m_events.push_back(event);
            m_threads << QThread::currentThread()->objectName();
        };
    }
    std::vector<SketchEvent> events() const
    {
        QMutexLocker locker(&m_lock);
        return m_events;
    }
    QStringList warnings() const
    {
        QStringList list;
        for (const SketchEvent& event : events()) {
            if (const auto* warning = event.as<SketchEvent::Warning>())
                list << warning->text;
        }
        return list;
    }
    int parts() const
    {
        int count = 0;
        for (const SketchEvent& event : events())
            count += event.as<SketchEvent::Part>() ? 1 : 0;
        return count;
    }
    QStringList threads() const
    {
        QMutexLocker locker(&m_lock);
        return m_threads;
    }

private:
    mutable QMutex m_lock;
    std::vector<SketchEvent> m_events;
    QStringList m_threads;
};

QString statusLine(qint64 pid, const QString& key, const QString& task = {})
{
    QFile status(task.isEmpty() ? QStringLiteral("/proc/%1/status").arg(pid)
                                : QStringLiteral("/proc/%1/task/%2/status").arg(pid).arg(task));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key.toLatin1() + ':'))
            return QString::fromLatin1(line.mid(key.size() + 1)).trimmed();
    }
    return {};
}

} // namespace

class TestRuntime : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void runsAStreamedProgram();
    void finishAndStop();
    void animatesThroughTheRunner();
    void runnerIsLockedIn();
    void sandboxAllowsOnlyWhatTheEngineNeeds_data();
    void sandboxAllowsOnlyWhatTheEngineNeeds();
    void theRunnerCannotChangeTheAppsLimits();
    void theRunnerMakesNoPagesOrThreadsPastItsBounds();
    void hostilePrograms_data();
    void hostilePrograms();
    void aRunnerThatDies();
    void noRunner();
};

void TestRuntime::initTestCase()
{
    QVERIFY(QFile::exists(vimsel::test::builtFile("SKETCH_RUNNER")));
}

void TestRuntime::runsAStreamedProgram()
{
    Recorder recorder;
    SandboxedSketchRuntime runtime(recorder.handler(), vimsel::test::builtFile("SKETCH_RUNNER"));
    const QString program = QStringLiteral(
        "const base = box({size: [2, 0.2, 1], color: '#336699'})\n"
        "for (var i = 0; i < 4; i++) {\n  cylinder({r: 0.1, h: 1, on: base, at: [i - 1.5, 0.6, 0]})\n}\n"
        "label(base, 'table')\ntitle('A table')\nsphere({r: 'x'})\n");
    for (qsizetype at = 0; at < program.size(); at += 40)
        runtime.feed(program.mid(at, 40));
    runtime.feed(QString());
    std::atomic<int> finished{0};
    QString finishThread;
    runtime.finish([&] {
        finishThread = QThread::currentThread()->objectName();
        ++finished;
    });
    runtime.feed(QStringLiteral("box({size: [1, 1, 1]})\n"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.load(), 1, 30000);
    QCOMPARE(recorder.parts(), 5);
    QCOMPARE(recorder.warnings(), QStringList{"Invalid sphere: r must be a finite number; the part was skipped."});
    QCOMPARE(runtime.receivedSource(), program);
    QCOMPARE(finishThread, QString("app.vimsel.sketch-runtime"));
    QVERIFY(recorder.threads().count(QString("app.vimsel.sketch-runtime")) == recorder.threads().size());
}

void TestRuntime::finishAndStop()
{
    Recorder recorder;
    SandboxedSketchRuntime runtime(recorder.handler(), vimsel::test::builtFile("SKETCH_RUNNER"));
    runtime.feed(QStringLiteral("sphere({r: 1})\n"));
    std::atomic<int> calls{0};
    runtime.finish([&] { ++calls; });
    runtime.finish([&] { ++calls; });
    QTRY_COMPARE_WITH_TIMEOUT(calls.load(), 2, 30000);
    QCOMPARE(recorder.parts(), 1);
    runtime.stop();
    runtime.stop();
    QTRY_COMPARE_WITH_TIMEOUT(runtime.runnerProcessId(), qint64(0), 30000);
    runtime.finish([&] { ++calls; });
    QTRY_COMPARE_WITH_TIMEOUT(calls.load(), 3, 30000);
    QVERIFY(runtime.latestPoses().isEmpty());

    // Stopped before the end: the finish still answers once.
    Recorder early;
    SandboxedSketchRuntime cut(early.handler(), vimsel::test::builtFile("SKETCH_RUNNER"));
    std::atomic<int> once{0};
    cut.feed(QStringLiteral("while (true) {}\n"));
    cut.finish([&] { ++once; });
    cut.stop();
    QTRY_COMPARE_WITH_TIMEOUT(once.load(), 1, 30000);
    QTest::qWait(50);
    QCOMPARE(once.load(), 1);
}

void TestRuntime::animatesThroughTheRunner()
{
    Recorder recorder;
    SandboxedSketchRuntime runtime(recorder.handler(), vimsel::test::builtFile("SKETCH_RUNNER"));
    runtime.feed(QStringLiteral("var s = sphere({r: 1})\nanimate(function (t) { s.at = [0, 1 + t, 0] })\n"));
    std::atomic<bool> finished{false};
    runtime.finish([&] { finished = true; });
    QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 30000);
    QVERIFY(runtime.animationFlag());
    QVERIFY(runtime.latestPoses().isEmpty());
    runtime.resumeAnimation();
    QTRY_VERIFY_WITH_TIMEOUT(runtime.latestPoses().value(1).at.y > 1.05f, 30000);
    runtime.pauseAnimation();
    // Poses the runner sent before it took the pause may still be on their
    // way: the pose holds still once they are in.
    const auto holdsStill = [&runtime] {
        const float before = runtime.latestPoses().value(1).at.y;
        QTest::qWait(300);
        return runtime.latestPoses().value(1).at.y == before;
    };
    QVERIFY2(QTest::qWaitFor(holdsStill, 30000), "the pose kept moving after the pause");
    runtime.stop();
    QVERIFY(runtime.latestPoses().isEmpty());
}

void TestRuntime::runnerIsLockedIn()
{
    Recorder recorder;
    SandboxedSketchRuntime runtime(recorder.handler(), vimsel::test::builtFile("SKETCH_RUNNER"));
    std::atomic<bool> finished{false};
    runtime.feed(QStringLiteral("sphere({r: 1})\n"));
    runtime.finish([&] { finished = true; });
    QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 30000);
    const qint64 pid = runtime.runnerProcessId();
    QVERIFY(pid > 0);
    QCOMPARE(statusLine(pid, "Seccomp"), QString("2"));
    QCOMPARE(statusLine(pid, "NoNewPrivs"), QString("1"));
    // No thread keeps a capability; where the test may shrink the bounding
    // set (as root), the runner has shrunk its own to nothing.
    const bool mayShrink = statusLine(::getpid(), "CapEff").toULongLong(nullptr, 16) & (1ULL << CAP_SETPCAP);
    const QStringList tasks = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY(tasks.size() > 1);
    for (const QString& task : tasks) {
        for (const char* set : {"CapInh", "CapPrm", "CapEff", "CapAmb"})
            QCOMPARE(statusLine(pid, set, task), QString("0000000000000000"));
        if (mayShrink)
            QCOMPARE(statusLine(pid, "CapBnd", task), QString("0000000000000000"));
    }
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    QVERIFY(limits.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(limits.readAll());
#if !defined(__SANITIZE_ADDRESS__)
    QVERIFY2(text.contains(QRegularExpression("Max address space\\s+1073741824\\s+1073741824")), qPrintable(text));
#endif
    QVERIFY2(text.contains(QRegularExpression("Max core file size\\s+0\\s+0")), qPrintable(text));
    // Its own group, only the pipes open.
    QCOMPARE(::getpgid(pid_t(pid)), pid_t(pid));
    QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
    QVERIFY(environment.open(QIODevice::ReadOnly));
    QVERIFY(environment.readAll().isEmpty());
    QVERIFY(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size() <= 12);
}

// What a locked-in process may do: each row runs in a child locked in by
// the runner's own sandbox, and reports whether its call was let through.
void TestRuntime::sandboxAllowsOnlyWhatTheEngineNeeds_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("open") << 0 << false;
    QTest::newRow("unlink") << 1 << false;
    QTest::newRow("rename") << 2 << false;
    QTest::newRow("mkdir") << 3 << false;
    QTest::newRow("truncate") << 4 << false;
    QTest::newRow("io_uring") << 5 << false;
    QTest::newRow("socket") << 6 << false;
    QTest::newRow("a new process") << 7 << false;
    QTest::newRow("a signal to another process") << 8 << false;
    QTest::newRow("execve") << 9 << false;
    QTest::newRow("the parent's core limit") << 12 << false;
    QTest::newRow("the parent's limits read") << 13 << false;
    QTest::newRow("its own limit set") << 14 << false;
    QTest::newRow("its own limits read") << 15 << true;
    QTest::newRow("a thread") << 10 << false;
    QTest::newRow("a memory file") << 11 << false;
    QTest::newRow("code memory") << 16 << true;
}

namespace {

void* nothing(void*)
{
    return nullptr;
}

// True when the call went through; `parent` is the test's process, known
// before the sandbox (which refuses getppid).
bool attempt(int call, const QByteArray& folder, pid_t parent)
{
    const QByteArray file = folder + "/file";
    switch (call) {
    case 0:
        return ::open(file.constData(), O_RDONLY | O_CLOEXEC) >= 0;
    case 1:
        return ::unlink(file.constData()) == 0;
    case 2:
        return ::rename(file.constData(), (folder + "/moved").constData()) == 0;
    case 3:
        return ::mkdir((folder + "/made").constData(), 0700) == 0;
    case 4:
        return ::truncate(file.constData(), 0) == 0;
    case 5: {
        io_uring_params params{};
        return ::syscall(__NR_io_uring_setup, 4, &params) >= 0;
    }
    case 6:
        return ::socket(AF_INET, SOCK_STREAM, 0) >= 0;
    case 7: {
        const pid_t child = pid_t(::syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, nullptr));
        if (child == 0)
            ::_exit(0);
        return child > 0;
    }
    case 8:
        return ::kill(parent, 0) == 0;
    case 9: {
        char* none[] = {nullptr};
        ::execve("/bin/true", none, none);
        return false;
    }
    case 10: {
        pthread_t thread;
        if (::pthread_create(&thread, nullptr, nothing, nullptr) != 0)
            return false;
        return ::pthread_join(thread, nullptr) == 0;
    }
    case 12: {
        const rlimit raised{20000, 20000};
        return ::prlimit(parent, RLIMIT_CORE, &raised, nullptr) == 0;
    }
    case 13: {
        rlimit seen{};
        return ::prlimit(parent, RLIMIT_NOFILE, nullptr, &seen) == 0;
    }
    case 14: {
        rlimit now{};
        if (::getrlimit(RLIMIT_NOFILE, &now) != 0)
            return false;
        // Even a lower one.
        now.rlim_cur = std::min<rlim_t>(now.rlim_cur, 64);
        return ::setrlimit(RLIMIT_NOFILE, &now) == 0;
    }
    case 15: {
        rlimit stack{};
        return ::getrlimit(RLIMIT_STACK, &stack) == 0
            && ::prlimit(::getpid(), RLIMIT_STACK, nullptr, &stack) == 0;
    }
    case 11: {
        const int code = int(::syscall(SYS_memfd_create, "code", MFD_CLOEXEC));
        return code >= 0 && ::ftruncate(code, 4096) == 0;
    }
    case 16: {
        // The engine's code pages, as it makes them without a memory file.
        void* page = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return page != MAP_FAILED && ::mprotect(page, 4096, PROT_READ | PROT_EXEC) == 0;
    }
    default:
        return false;
    }
}

// The limits a child could try to change, as they stand.
QList<rlim_t> ownLimits()
{
    QList<rlim_t> out;
    for (const int resource : {RLIMIT_CORE, RLIMIT_NOFILE, RLIMIT_AS, RLIMIT_CPU, RLIMIT_STACK}) {
        rlimit limit{};
        ::getrlimit(resource, &limit);
        out << limit.rlim_cur << limit.rlim_max;
    }
    return out;
}

} // namespace

void TestRuntime::sandboxAllowsOnlyWhatTheEngineNeeds()
{
    QFETCH(int, call);
    QFETCH(bool, allowed);
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
    file.close();
    const QByteArray path = QFile::encodeName(folder.path());
    const QList<rlim_t> limits = ownLimits();
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (!RunnerSandbox::noCoreDumps() || ::prctl(PR_GET_DUMPABLE) != 0 || !RunnerSandbox::lockIn())
            ::_exit(2);
        ::_exit(attempt(call, path, parent) ? 1 : 0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status), qPrintable(QString::number(status)));
    QCOMPARE(WEXITSTATUS(status), allowed ? 1 : 0);
    // Nothing the refused calls would have touched changed.
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("file"))));
    QCOMPARE(QFileInfo(folder.filePath(QStringLiteral("file"))).size(), qint64(1));
    QCOMPARE(ownLimits(), limits);
}

namespace {

// The runner itself, started as the app starts it, with the probe preloaded
// that tries `tries` from inside it once its filter is in.
struct ProbedRunner {
    QProcess process;

    explicit ProbedRunner(const QString& tries)
    {
        platform::ChildProcess::prepare(process);
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("LD_PRELOAD"), vimsel::test::builtFile("RUNNER_LIMITS_PROBE"));
        environment.insert(QStringLiteral("RUNNER_PROBE"), tries);
        // A runner built with the sanitizers loads their library after it.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0:detect_leaks=0"));
        process.setProcessEnvironment(environment);
        process.start(vimsel::test::builtFile("SKETCH_RUNNER"), {});
    }
    ~ProbedRunner()
    {
        process.closeWriteChannel();
        process.waitForFinished(30000);
    }
    // The probe's line, matched by `pattern`; what it said instead when it does not match.
    QRegularExpressionMatch line(const QString& pattern, QString* said)
    {
        QByteArray text;
        const QByteArray start = pattern.mid(1, pattern.indexOf(u':')).toUtf8();
        const bool heard = QTest::qWaitFor([&] {
            text += process.readAllStandardError();
            const qsizetype at = text.indexOf(start);
            return at >= 0 && text.indexOf('\n', at) > 0;
        }, 120000);
        *said = QString::fromUtf8(text);
        if (!heard)
            return {};
        const QString found = QString::fromUtf8(text.mid(text.indexOf(start))).section(u'\n', 0, 0);
        return QRegularExpression(pattern).match(found);
    }
};

} // namespace

void TestRuntime::theRunnerCannotChangeTheAppsLimits()
{
    QVERIFY(QFile::exists(vimsel::test::builtFile("RUNNER_LIMITS_PROBE")));
    const QList<rlim_t> limits = ownLimits();
    ProbedRunner runner(QStringLiteral("limits"));
    QVERIFY(runner.process.waitForStarted(30000));
    QString said;
    const QRegularExpressionMatch tried = runner.line(
        QStringLiteral("^limits: parent set (\\d+), parent read (\\d+), own set (\\d+), own read (\\d+)$"), &said);
    QVERIFY2(tried.hasMatch(), qPrintable(said));
    QCOMPARE(tried.captured(1).toInt(), EPERM);
    QCOMPARE(tried.captured(2).toInt(), EPERM);
    QCOMPARE(tried.captured(3).toInt(), EPERM);
    QCOMPARE(tried.captured(4).toInt(), 0);
    QCOMPARE(ownLimits(), limits);
}

// Once the filter is in, the probe writes 2 GB into memory files and
// starts 10,000 threads: none of it goes through, and the app goes on
// making threads and memory.
void TestRuntime::theRunnerMakesNoPagesOrThreadsPastItsBounds()
{
    ProbedRunner runner(QStringLiteral("bounds"));
    QVERIFY(runner.process.waitForStarted(30000));
    QString said;
    const QRegularExpressionMatch tried = runner.line(QStringLiteral(
        "^bounds: memfd (\\d+) (\\d+), earlier memfd (\\d+) (\\d+), threads (\\d+) (\\d+)$"), &said);
    QVERIFY2(tried.hasMatch(), qPrintable(said));
    // No memory file is made, and one made before grows by nothing.
    QCOMPARE(tried.captured(1).toInt(), EPERM);
    QCOMPARE(tried.captured(2).toLongLong(), 0);
    QCOMPARE(tried.captured(3).toInt(), EFBIG);
    QCOMPARE(tried.captured(4).toLongLong(), 0);
    // No thread starts.
    QVERIFY(tried.captured(5).toInt() != 0);
    QCOMPARE(tried.captured(6).toInt(), 0);
    // The app makes threads and memory as before.
    std::vector<std::thread> threads;
    std::atomic<int> ran{0};
    for (int i = 0; i < 64; ++i)
        threads.emplace_back([&ran] { ++ran; });
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(ran.load(), 64);
    std::vector<char> memory(64 << 20, 'x');
    QCOMPARE(memory.back(), 'x');
}

void TestRuntime::hostilePrograms_data()
{
    QTest::addColumn<QString>("statement");
    // The warning's start; the budget sentence means the runner was stopped.
    QTest::addColumn<QString>("warning");

    const QString interrupted = QStringLiteral("Skipped a sketch statement: Error: Interrupted");
    const QString typeError = QStringLiteral("Skipped a sketch statement: TypeError");
    QTest::newRow("endless loop") << "while (true) {}" << interrupted;
    QTest::newRow("endless loop in try") << "try { for (;;) {} } catch (e) {}" << interrupted;
    QTest::newRow("looping getter") << "var o = {get a() { for (;;) {} }}; o.a" << interrupted;
    QTest::newRow("doubling string") << "var s = 'x'.repeat(10000); for (;;) s += s" << "Skipped a sketch statement: ";
    QTest::newRow("doubling array") << "var a = [1, 2, 3]; for (;;) a = a.concat(a)" << "Skipped a sketch statement: ";
    QTest::newRow("a native that ignores the interrupt") << "var a = []; a.length = 4e9; a.includes(1)" << budget;
    // One line each that crashed the runner or never let go of it.
    QTest::newRow("filter over a huge array-like")
        << "Array.prototype.filter.call({length: 1e9}, function (x) { return true })" << QString();
    QTest::newRow("map over a huge array-like") << "Array.prototype.map.call({length: 1e9}, function (x) { return x })"
                                               << QString();
    QTest::newRow("copyWithin over 4e9") << "var c = []; c.length = 4e9; c.copyWithin(0, 1)" << QString();
    QTest::newRow("concat of a huge spreadable")
        << "var o = {length: 1e9}; o[Symbol.isConcatSpreadable] = true; [].concat(o)" << QString();
    QTest::newRow("recursion that catches its own end") << "function g() { try { g() } catch (e) { g() } }; g()"
                                                       << QString();
    QStringList keeping;
    for (int n = 0; n < 20; ++n)
        keeping << QStringLiteral("var kept%1 = []; for (var i = 0; i < 5000; i++) kept%1.push('y'.repeat(10000) + i)").arg(n);
    QTest::newRow("20 statements keeping 100 MB each") << keeping.join(u'\n') << budget;
    QTest::newRow("looping promise") << "Promise.resolve().then(function () { for (;;) {} })" << typeError;
    QTest::newRow("long repeat") << "'x'.repeat(10001)" << "Skipped a sketch statement: RangeError: too large for a sketch";
    QTest::newRow("function constructor") << "(function () {}).constructor('return 1')()" << typeError;
    QTest::newRow("eval") << "eval('1')" << typeError;
    QTest::newRow("require") << "require('fs')" << typeError;
    QTest::newRow("Qt") << "Qt.quit()" << "Skipped a sketch statement: ReferenceError";
}

// Each statement costs only itself: one warning (its own error, or the
// budget's when the runner had to go), and the statements after it build
// on what came before, in a fresh runner when the old one went. Only a
// program whose own memory outgrew the budget loses the rest.
void TestRuntime::hostilePrograms()
{
    QFETCH(QString, statement);
    QFETCH(QString, warning);
    Recorder recorder;
    SandboxedSketchRuntime runtime(recorder.handler(), vimsel::test::builtFile("SKETCH_RUNNER"));
    QTRY_VERIFY_WITH_TIMEOUT(runtime.runnerProcessId() > 0, 10000);
    const qint64 first = runtime.runnerProcessId();
    runtime.feed(QStringLiteral("var base = box({size: [1, 1, 1]});\n") + statement
                 + QStringLiteral("\nsphere({r: 1, on: base})\nlabel(base, 'base')\n"));
    std::atomic<bool> finished{false};
    runtime.finish([&] { finished = true; });
    QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 60000);
    const QStringList warnings = recorder.warnings();
    QVERIFY2(!warnings.isEmpty() && warnings.first().startsWith(warning), qPrintable(warnings.join(" | ")));
    if (warnings.contains(unavailable)) {
        QVERIFY2(statement.contains(QLatin1String("kept")), qPrintable(warnings.join(" | ")));
        QCOMPARE(warnings.mid(warnings.indexOf(budget) + 1), QStringList(warnings.size() - warnings.indexOf(budget) - 1, unavailable));
        QCOMPARE(recorder.parts(), 1);
        return;
    }
    QVERIFY2(warnings.size() == 1, qPrintable(warnings.join(" | ")));
    QList<SketchPart> parts;
    bool labelled = false;
    for (const SketchEvent& event : recorder.events()) {
        if (const auto* part = event.as<SketchEvent::Part>())
            parts << part->part;
        labelled = labelled || event == SketchEvent{SketchEvent::Label{1, QStringLiteral("base")}};
    }
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[1].parent, std::optional<int>(1));
    QVERIFY(parts[1].id > 1);
    QVERIFY(labelled);
    if (warnings.first() == budget)
        QVERIFY(runtime.runnerProcessId() != first);
}

// A runner killed between statements is replaced: the program goes on
// with its variables, its parts are not sent again, and new ones number on.
// Past the limit of fresh runners, the rest is skipped.
void TestRuntime::aRunnerThatDies()
{
    Recorder recorder;
    SandboxedSketchRuntime runtime(recorder.handler(), vimsel::test::builtFile("SKETCH_RUNNER"));
    runtime.feed(QStringLiteral("var ball = sphere({r: 1});"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.parts(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(runtime.runnerProcessId() > 0, 30000);
    const qint64 killed = runtime.runnerProcessId();
    ::kill(pid_t(killed), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(runtime.runnerProcessId() > 0 && runtime.runnerProcessId() != killed, 30000);
    runtime.feed(QStringLiteral("box({size: [1, 1, 1], on: ball})\nlabel(ball, 'ball')\n"));
    std::atomic<bool> finished{false};
    runtime.finish([&] { finished = true; });
    QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 30000);
    QCOMPARE(recorder.warnings(), QStringList());
    QCOMPARE(recorder.parts(), 2);
    const std::vector<SketchEvent> events = recorder.events();
    QCOMPARE(events[1].as<SketchEvent::Part>()->part.id, 2);
    QCOMPARE(events[1].as<SketchEvent::Part>()->part.parent, std::optional<int>(1));
    QCOMPARE(events[2], (SketchEvent{SketchEvent::Label{1, QStringLiteral("ball")}}));

    Recorder tired;
    SandboxedSketchRuntime again(tired.handler(), vimsel::test::builtFile("SKETCH_RUNNER"));
    for (int round = 0; round <= SketchRunnerChannel::restartLimit; ++round) {
        // A part from this runner says it is up; then it goes.
        again.feed(QStringLiteral("sphere({r: 1});"));
        QTRY_COMPARE_WITH_TIMEOUT(tired.parts(), round + 1, 30000);
        const qint64 pid = again.runnerProcessId();
        QVERIFY(pid > 0);
        ::kill(pid_t(pid), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(again.runnerProcessId() != pid, 30000);
    }
    QCOMPARE(again.runnerProcessId(), qint64(0));
    again.feed(QStringLiteral("sphere({r: 1})\n"));
    std::atomic<bool> ended{false};
    again.finish([&] { ended = true; });
    QTRY_VERIFY_WITH_TIMEOUT(ended.load(), 30000);
    QCOMPARE(tired.warnings(), QStringList{unavailable});
}

void TestRuntime::noRunner()
{
    Recorder recorder;
    SandboxedSketchRuntime runtime(recorder.handler(), QStringLiteral("/nonexistent/vimsel-sketch-runner"));
    runtime.feed(QStringLiteral("sphere({r: 1})\n"));
    std::atomic<bool> finished{false};
    runtime.finish([&] { finished = true; });
    QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 30000);
    QCOMPARE(recorder.warnings(), (QStringList{"JavaScriptCore could not create a sketch context.", unavailable}));
    QCOMPARE(SandboxedSketchRuntime::defaultRunnerPath(),
             QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../libexec/vimsel/vimsel-sketch-runner"));
}

QTEST_GUILESS_MAIN(TestRuntime)
#include "tst_runtime.moc"
