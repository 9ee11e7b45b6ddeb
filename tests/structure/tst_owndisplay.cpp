// scripts/with-own-display, which gives the X tests and each benchmark an
// Xvfb of their own: started many at once, as the benchmarks' check starts
// them, every copy gets a server of its own and hands back its command's
// status.

#include "platform/ChildProcess.h"

#include <QDir>
#include <QtTest>

using vimsel::platform::ChildProcess;

class TestOwnDisplay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void manyStartedAtOnceEachGetAServer();
    void theCommandsStatusIsHandedBack();

private:
    static QString script()
    {
        return QDir(qEnvironmentVariable("VIMSEL_PROJECT_DIR")).filePath(QStringLiteral("scripts/with-own-display"));
    }
};

void TestOwnDisplay::manyStartedAtOnceEachGetAServer()
{
    // Each copy asks its server for its own display's name and prints it.
    const QString copies = QStringLiteral(
        "for i in $(seq 24); do \"$0\" -s '-screen 0 320x240x24' sh -c "
        "'xdpyinfo | sed -n \"s/^name of display: *//p\"' & done; wait");
    const ChildProcess::Result result =
        ChildProcess::run({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), copies, script()}, {}, {}}, 240000, 1 << 20);
    QCOMPARE(result.exitCode, std::optional<int>(0));
    const QStringList names = QString::fromUtf8(result.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(names.size(), 24);
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), 24);
}

void TestOwnDisplay::theCommandsStatusIsHandedBack()
{
    const ChildProcess::Result result = ChildProcess::run(
        {script(), {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("test -n \"$DISPLAY\" && exit 7")}, {}, {}},
        120000, 1 << 16);
    QCOMPARE(result.exitCode, std::optional<int>(7));
}

QTEST_GUILESS_MAIN(TestOwnDisplay)
#include "tst_owndisplay.moc"
