// SIGTERM and SIGINT on a real process: the quit path runs on the main
// thread when it is free, and the process ends anyway, counted from the
// signal, when the main thread is held and never picks the signal up, is
// held once it did, or quits too slowly.

#include "app/TerminationSignals.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>

using namespace vimsel;

namespace {

constexpr char childVariable[] = "VIMSEL_TERMINATION_CHILD";

// The child: quits on the signal, at once or a while later, unless its
// main thread is held from the start.
int child(int argc, char** argv, const QByteArray& mode)
{
    QCoreApplication app(argc, argv);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, [&app, mode](int) {
        if (mode == "slow quit")
            QTimer::singleShot(2 * TerminationSignals::quitMs, &app, &QCoreApplication::quit);
        else if (mode == "held on its way out")
            for (volatile bool held = true; held;) {
            }
        else
            app.quit();
    });
    QTimer::singleShot(0, &app, [mode] {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        // As a layout that never ends would.
        for (volatile bool held = mode == "held"; held;) {
        }
    });
    return app.exec();
}

} // namespace

class TestTerminationSignals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theProcessEnds_data();
    void theProcessEnds();
};

void TestTerminationSignals::theProcessEnds_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("free, SIGTERM") << QByteArray("free") << SIGTERM << 0;
    QTest::newRow("free, SIGINT") << QByteArray("free") << SIGINT << 0;
    // Picked up at once, but the quit path takes longer than the watch
    // gives it from the signal.
    QTest::newRow("slow quit") << QByteArray("slow quit") << SIGTERM << 128 + SIGTERM;
    QTest::newRow("held on its way out") << QByteArray("held on its way out") << SIGTERM << 128 + SIGTERM;
    QTest::newRow("held, SIGTERM") << QByteArray("held") << SIGTERM << 128 + SIGTERM;
    QTest::newRow("held, SIGINT") << QByteArray("held") << SIGINT << 128 + SIGINT;
}

void TestTerminationSignals::theProcessEnds()
{
    QFETCH(QByteArray, mode);
    QFETCH(int, signal);
    QFETCH(int, exitCode);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(childVariable), QString::fromLatin1(mode));
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(process.waitForStarted());
    const auto cleanup = qScopeGuard([&process] {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    });
    QByteArray out;
    while (!out.contains("ready\n") && process.waitForReadyRead(20000))
        out += process.readAllStandardOutput();
    QVERIFY2(out.contains("ready\n"), out.constData());
    QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
    QVERIFY2(process.waitForFinished(20000), "the process did not end");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
}

int main(int argc, char** argv)
{
    if (const QByteArray mode = qgetenv(childVariable); !mode.isEmpty())
        return child(argc, argv, mode);
    QCoreApplication app(argc, argv);
    TestTerminationSignals test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_terminationsignals.moc"
