#pragma once

#include "FixtureProcess.h"
#include "PrivateDesktop.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>

namespace vimsel::test {

// Runs of a test program on a screen of another size: the program runs
// again on a private desktop of that size for the cases named, and what
// they find is the run's answer.

// The screen size this run of the program was started for; empty in a run
// on the default screen.
inline QSize sizedScreen()
{
    const QStringList parts = qEnvironmentVariable("VIMSEL_TEST_SCREEN").split(u'x');
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

// The desktop of this run: `options` with the size it was started for.
inline DesktopOptions sizedDesktop(DesktopOptions options = {})
{
    if (sizedScreen().isValid())
        options.withScreen(sizedScreen().width(), sizedScreen().height());
    return options;
}

// Runs this program's `cases` (Qt Test's names, "function" or
// "function:row") on a screen of `size`; empty when they all passed,
// else their failures.
inline QString failuresAtScreenSize(const QSize& size, const QStringList& cases)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIMSEL_TEST_SCREEN"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.setProgram(QCoreApplication::applicationFilePath());
    run.setArguments(cases);
    FixtureProcess::prepare(run);
    run.start();
    if (!run.waitForStarted(30000))
        return QStringLiteral("the run did not start");
    if (!run.waitForFinished(300000)) {
        FixtureProcess::stop(run);
        return QStringLiteral("the run did not end");
    }
    const QStringList said = QString::fromUtf8(run.readAll()).split(u'\n');
    if (run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
        return {};
    const QStringList failures = said.filter(QStringLiteral("FAIL!"));
    return failures.isEmpty() ? said.mid(std::max<qsizetype>(0, said.size() - 20)).join(u'\n') : failures.join(u'\n');
}

// The rows of a check over the screen sizes the app is made for, from
// 1280×720 up, in a column "screen".
inline void screenSizeRows()
{
    QTest::addColumn<QSize>("screen");
    for (const QSize size : {QSize(1280, 720), QSize(1366, 768), QSize(1600, 900), QSize(1920, 1080), QSize(2560, 1440)})
        QTest::addRow("%d×%d", size.width(), size.height()) << size;
}

// failuresAtScreenSize() on the screen of the current row of screenSizeRows().
inline QString failuresOnTheRowsScreen(const QStringList& cases)
{
    QFETCH(QSize, screen);
    return failuresAtScreenSize(screen, cases);
}

} // namespace vimsel::test
