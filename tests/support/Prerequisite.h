#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>
#include <QtGlobal>

#include <cstdio>

namespace vimsel::test {

// Under CI=true every prerequisite of a test (keyring, sound server, X,
// XKB data) must be there: CI installs and starts them.
inline bool prerequisitesRequired()
{
    return qEnvironmentVariable("CI").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// For a test's main(): says which prerequisite is missing and gives the
// exit code, a skip outside CI and a failure in it.
inline int missingPrerequisiteExit(const QString& what)
{
    std::printf("%s: %s\n", prerequisitesRequired() ? "FAIL" : "SKIP", qPrintable(what));
    return prerequisitesRequired() ? 1 : 0;
}

} // namespace vimsel::test

// Skips the test for a missing prerequisite; fails it in CI.
#define VIMSEL_MISSING_PREREQUISITE(message)                                                            \
    do {                                                                                                \
        const QByteArray vimselMissing = QByteArray(message);                                           \
        if (vimsel::test::prerequisitesRequired())                                                      \
            QFAIL(("missing prerequisite: " + vimselMissing).constData());                              \
        QSKIP(vimselMissing.constData());                                                               \
    } while (false)
