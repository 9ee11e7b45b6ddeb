// Text recognition of a 1344-pixel screenshot through the recogniser's
// worker beside the tesseract command on the same picture. Target: ours
// within 1.1 times the command.
//
// Measured on 15 cores: ours reads on one thread, 796 ms against the
// command's 965 ms at rest; beside 15 busy loops 869 ms against 3.3 s. With
// the engine's OpenMP team on every core it took 834 ms at rest and 1648 ms
// beside the loops, past a Talk question's 0.9 s budget.

#include "MedianTime.h"
#include "ResultLine.h"

#include "platform/textrecognition/TesseractRecognizer.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace vimsel;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImage page(1344, 872, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font = painter.font();
    font.setPixelSize(18);
    painter.setFont(font);
    for (int row = 0; row < 30; ++row)
        painter.drawText(40, 40 + row * 27, QStringLiteral("Invoice %1: 3 items shipped to Rome, total 310 euros").arg(row));
    painter.end();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    page.save(file);

    const double command = bench::medianMs(
        [&] {
            QProcess tesseract;
            tesseract.start(QStringLiteral("tesseract"), {file, QStringLiteral("stdout"), QStringLiteral("--oem"),
                                                          QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("eng")});
            tesseract.waitForFinished(60000);
        },
        5);

    platform::TesseractRecognizer recognizer;
    const QImage argb = page.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    platform::ScreenImage image{argb.size(), QByteArray(reinterpret_cast<const char*>(argb.constBits()), argb.sizeInBytes())};
    // The first call loads the language data, as the command does each time.
    const double ours = bench::medianMs(
        [&] {
            auto task = recognizer.recognize(image, 60);
            QCoro::waitFor(task);
        },
        5);
    std::printf("tesseract command %.0f ms, recogniser %.0f ms, ratio %.2f (target 1.1 or less)\n", command, ours,
                ours / command);
    bench::printResult("text recognition of a 1344-pixel screenshot", ours, command, bench::Target::ratio(1.1));
    return 0;
}
