#pragma once

#include "Prerequisite.h"
#include "TestPaths.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace vimsel::test {

// Runs the fixture maker for `groups` into `folder`; false (with the test
// skipped, or failed under CI) when python or its modules are missing.
inline bool makeDocumentFixtures(const QString& folder, const QStringList& groups)
{
    QProcess maker;
    maker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    maker.start(QStringLiteral("/usr/bin/python3"), QStringList{vimsel::test::projectFile(QStringLiteral("tests/actions/make_fixtures.py")), folder} + groups);
    if (!maker.waitForFinished(240000) || maker.exitStatus() != QProcess::NormalExit || maker.exitCode() != 0)
        return false;
    return true;
}

// The standard output of a tool run on the fixtures (an oracle), empty when
// it failed.
inline QByteArray toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return {};
    return tool.readAllStandardOutput();
}

} // namespace vimsel::test
