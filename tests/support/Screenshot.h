#pragma once

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>

namespace vimsel::test {

// The screen's pixels, read back from the X server, kept as a picture in
// $VIMSEL_ARTIFACTS (else "artifacts" beside the test).
inline QImage screenshot(const QString& name)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QString folder = qEnvironmentVariableIsEmpty("VIMSEL_ARTIFACTS")
                               ? QDir::current().filePath(QStringLiteral("artifacts"))
                               : qEnvironmentVariable("VIMSEL_ARTIFACTS");
    QDir().mkpath(folder);
    shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    return shot;
}

} // namespace vimsel::test
