#pragma once

#include "platform/ChildProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace vimsel::test::FixtureProcess {

// How a fixture runs a program it keeps for the test (a bus, a keyring, the
// accessibility bus's launcher): beneath the reaper, so that whatever the
// program starts (the services a bus starts on demand, the bus the
// launcher starts) ends with it, when the fixture stops it and when the
// test program ends, passed, failed or crashed. Call before start(), once
// the program and its arguments are set.
inline void prepare(QProcess& process)
{
    platform::ChildProcess::prepare(process, platform::ChildProcess::Descendants::kept);
}

// Ends the program and everything it started, and waits for all of it.
inline void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // The reaper ends the whole tree, then itself.
    process.terminate();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

// The program's own process id (QProcess knows the reaper's); 0 when it
// does not run.
inline qint64 programId(const QProcess& process)
{
    const qint64 reaper = process.processId();
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(reaper));
    const QDeadlineTimer deadline(10000);
    while (reaper > 0 && !deadline.hasExpired()) {
        if (children.open(QIODevice::ReadOnly)) {
            const qint64 program = children.readAll().split(' ').value(0).toLongLong();
            children.close();
            if (program > 0)
                return program;
        }
        QThread::msleep(5);
    }
    return 0;
}

} // namespace vimsel::test::FixtureProcess
