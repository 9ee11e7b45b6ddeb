#include "sketches/SandboxedSketchRuntime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <atomic>
#include <csignal>
#include <unistd.h>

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

QString statusLine(qint64 pid, const QString& key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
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
    void hostilePrograms_data();
    void hostilePrograms();
    void aRunnerThatDies();
    void noRunner();
};

void TestRuntime::initTestCase()
{
    QVERIFY2(QFile::exists(SKETCH_RUNNER), SKETCH_RUNNER);
}

void TestRuntime::runsAStreamedProgram()
{
    Recorder recorder;
    SandboxedSketchRuntime runtime(recorder.handler(), SKETCH_RUNNER);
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
    SandboxedSketchRuntime runtime(recorder.handler(), SKETCH_RUNNER);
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
    SandboxedSketchRuntime cut(early.handler(), SKETCH_RUNNER);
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
    SandboxedSketchRuntime runtime(recorder.handler(), SKETCH_RUNNER);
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
    SandboxedSketchRuntime runtime(recorder.handler(), SKETCH_RUNNER);
    std::atomic<bool> finished{false};
    runtime.feed(QStringLiteral("sphere({r: 1})\n"));
    runtime.finish([&] { finished = true; });
    QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 30000);
    const qint64 pid = runtime.runnerProcessId();
    QVERIFY(pid > 0);
    QCOMPARE(statusLine(pid, "Seccomp"), QString("2"));
    QCOMPARE(statusLine(pid, "NoNewPrivs"), QString("1"));
#if !defined(__SANITIZE_ADDRESS__)
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    QVERIFY(limits.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(limits.readAll());
    QVERIFY2(text.contains(QRegularExpression("Max address space\\s+1073741824\\s+1073741824")), qPrintable(text));
#endif
    // Its own group, only the pipes open.
    QCOMPARE(::getpgid(pid_t(pid)), pid_t(pid));
    QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
    QVERIFY(environment.open(QIODevice::ReadOnly));
    QVERIFY(environment.readAll().isEmpty());
    QVERIFY(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size() <= 12);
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

void TestRuntime::hostilePrograms()
{
    QFETCH(QString, statement);
    QFETCH(QString, warning);
    Recorder recorder;
    SandboxedSketchRuntime runtime(recorder.handler(), SKETCH_RUNNER);
    runtime.feed(QStringLiteral("box({size: [1, 1, 1]})\n") + statement + QStringLiteral("\nsphere({r: 1})\n"));
    std::atomic<bool> finished{false};
    runtime.finish([&] { finished = true; });
    QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 30000);
    const QStringList warnings = recorder.warnings();
    QVERIFY2(!warnings.isEmpty() && warnings.first().startsWith(warning), qPrintable(warnings.join(" | ")));
    // The statements after it run or, once the runner was stopped (at once
    // or after the statement's own error, as a loaded machine decides), take
    // the absent-context path.
    const qsizetype stopped = warnings.indexOf(budget);
    if (stopped >= 0) {
        QVERIFY2(warnings.size() >= stopped + 2, qPrintable(warnings.join(" | ")));
        QCOMPARE(warnings.mid(stopped + 1), QStringList(warnings.size() - stopped - 1, unavailable));
        QCOMPARE(recorder.parts(), 1);
    } else {
        QVERIFY2(recorder.parts() == 2, qPrintable(warnings.join(" | ")));
    }
}

void TestRuntime::aRunnerThatDies()
{
    Recorder recorder;
    SandboxedSketchRuntime runtime(recorder.handler(), SKETCH_RUNNER);
    runtime.feed(QStringLiteral("sphere({r: 1});"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.parts(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(runtime.runnerProcessId() > 0, 30000);
    ::kill(pid_t(runtime.runnerProcessId()), SIGKILL);
    QTRY_COMPARE_WITH_TIMEOUT(runtime.runnerProcessId(), qint64(0), 30000);
    runtime.feed(QStringLiteral("box({size: [1, 1, 1]})\nbox({size: [1, 1, 1]})\n"));
    std::atomic<bool> finished{false};
    runtime.finish([&] { finished = true; });
    QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 30000);
    QCOMPARE(recorder.warnings(), QStringList(2, unavailable));
    QCOMPARE(recorder.parts(), 1);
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
