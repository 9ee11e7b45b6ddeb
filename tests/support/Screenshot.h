#pragma once

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTest>

namespace vimsel::test {

// The screen's pixels, read back from the X server, kept as a picture in
// $VIMSEL_ARTIFACTS (else "artifacts" beside the test).
inline QImage keptScreenshot(const QString& name, const QImage& shot)
{
    const QString folder = qEnvironmentVariableIsEmpty("VIMSEL_ARTIFACTS")
                               ? QDir::current().filePath(QStringLiteral("artifacts"))
                               : qEnvironmentVariable("VIMSEL_ARTIFACTS");
    QDir().mkpath(folder);
    shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    return shot;
}

inline QImage screenshot(const QString& name)
{
    return keptScreenshot(name, QGuiApplication::primaryScreen()->grabWindow(0).toImage());
}

// As screenshot(), once the pixel at `at` shows `rgb` (the frame it belongs
// to is on the screen), or the last one read after `timeoutMs`.
inline QImage screenshotWhen(const QString& name, QPoint at, QRgb rgb, int timeoutMs = 20000)
{
    QImage shot;
    (void)QTest::qWaitFor([&] {
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return (shot.pixel(at) & 0xFFFFFF) == (rgb & 0xFFFFFF);
    }, timeoutMs);
    return keptScreenshot(name, shot);
}

} // namespace vimsel::test
