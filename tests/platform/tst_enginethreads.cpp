// The speech engine's own threads at the process's end: a program whose
// main returns while one still works ends only once that work is done, so
// nothing is torn down under it; one that stays does not hold the end.

#include "platform/speechrec/EngineThreads.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstring>
#include <unistd.h>

using namespace vimsel;

namespace {

// The program run with --child: its one thread waits for a byte on its
// input, then says so; main returns at once. With --stuck the thread never
// ends and main returns 7.
int childMain(bool stuck)
{
    if (stuck) {
        platform::EngineThreads::start([] {
            for (;;)
                ::pause();
        });
        return 7;
    }
    platform::EngineThreads::start([] {
        char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) == 1)
            (void)!::write(STDOUT_FILENO, "work done\n", 10);
    });
    (void)!::write(STDOUT_FILENO, "main returns\n", 13);
    return 0;
}

} // namespace

class TestEngineThreads : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theExitWaitsForTheirWork()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        QVERIFY(child.waitForStarted(10000));
        QByteArray said;
        while (!said.contains("main returns\n") && child.waitForReadyRead(30000))
            said += child.readAllStandardOutput();
        QVERIFY2(said.contains("main returns\n"), said.constData());
        // Main has returned; the work still waits for its byte.
        child.write("x");
        child.closeWriteChannel();
        QVERIFY(child.waitForFinished(30000));
        said += child.readAllStandardOutput();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(said.contains("work done\n"), said.constData());
    }

    // A thread that does not end: the process ends once the wait is over,
    // with main's status.
    void theExitEndsPastAThreadThatStays()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--stuck")});
        QVERIFY(child.waitForStarted(10000));
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 7);
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--child") == 0 || std::strcmp(argv[1], "--stuck") == 0))
        return childMain(std::strcmp(argv[1], "--stuck") == 0);
    QCoreApplication app(argc, argv);
    TestEngineThreads test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_enginethreads.moc"
