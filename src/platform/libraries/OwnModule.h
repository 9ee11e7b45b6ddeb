#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace vimsel::platform {

// The path of one of our own modules, `file`: lib/vimsel/<file> beside the
// program, else, for a program of the build tree `buildTree` (tests,
// benchmarks), the module that tree built, `built`. A program outside the
// build tree never loads from it.
inline QString ownModulePath(const char* file, const char* buildTree, const char* built)
{
    const QString program = QCoreApplication::applicationDirPath();
    const QString beside = QDir::cleanPath(program + QStringLiteral("/../lib/vimsel/") + QString::fromUtf8(file));
    if (QFileInfo::exists(beside) || !program.startsWith(QString::fromUtf8(buildTree) + QLatin1Char('/')))
        return beside;
    return QString::fromUtf8(built);
}

} // namespace vimsel::platform
