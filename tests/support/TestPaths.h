#pragma once

#include <QDir>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace vimsel::test {

// Where a test or benchmark finds the checkout and what the build made for
// it: named in its environment by CMake (its CTest ENVIRONMENT), never
// compiled in, so that the objects of a clone elsewhere come from the
// shared compiler cache. A program started without them (by hand rather
// than by ctest) stops at once and says which is missing.
inline QString pathFromEnvironment(const char* variable)
{
    const QString path = qEnvironmentVariable(variable);
    if (path.isEmpty()) {
        std::fprintf(stderr, "%s is not set: run this program through ctest, which sets it\n", variable);
        std::exit(2);
    }
    return path;
}

// A file or folder of the checkout by its path there ("tests/kit/KitGallery.qml").
inline QString projectFile(const QString& path)
{
    return QDir(pathFromEnvironment("VIMSEL_PROJECT_DIR")).filePath(path);
}

// A program, module or folder the build made, by the variable that names it
// ("FIELD_HELPER").
inline QString builtFile(const char* variable)
{
    return pathFromEnvironment(variable);
}

} // namespace vimsel::test
