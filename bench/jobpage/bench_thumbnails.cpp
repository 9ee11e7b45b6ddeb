// 160-pixel thumbnails of a 24-megapixel JPEG and of a PDF's first page,
// beside ImageMagick's convert -thumbnail and poppler's pdftoppm
// -scale-to 160. The target is a ratio of at most 1.5 for each.

#include "jobpage/FileThumbnails.h"
#include "MedianTime.h"
#include "ResultLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

using namespace vimsel;

namespace {

void run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    QImage photo(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, (x * y) % 256);
    }
    if (!photo.save(jpeg, "JPEG", 90))
        return 1;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        for (int i = 0; i < 40; ++i)
            painter.drawText(200, 200 + i * 200, QStringLiteral("A line of the first page, number %1").arg(i));
    }
    const QString out = dir.filePath(QStringLiteral("out.png"));

    const double ourJpeg = bench::medianMs([&] { FileThumbnails::make(jpeg, 160); }, 5);
    const double theirJpeg = bench::medianMs(
        [&] { run(QStringLiteral("convert"), {jpeg, QStringLiteral("-thumbnail"), QStringLiteral("160x160"), out}); }, 5);
    const double ourPdf = bench::medianMs([&] { FileThumbnails::make(pdf, 160); }, 5);
    const double theirPdf = bench::medianMs(
        [&] {
            run(QStringLiteral("pdftoppm"), {QStringLiteral("-scale-to"), QStringLiteral("160"), QStringLiteral("-png"),
                                             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                             QStringLiteral("1"), pdf, dir.filePath(QStringLiteral("page"))});
        },
        5);
    std::printf("24-megapixel JPEG: ours %.1f ms, convert %.1f ms, ratio %.2f (target <= 1.50)\n", ourJpeg, theirJpeg,
                ourJpeg / theirJpeg);
    bench::printResult("thumbnail of a 24-megapixel JPEG", ourJpeg, theirJpeg, bench::Target::ratio(1.5));
    std::printf("PDF first page: ours %.1f ms, pdftoppm %.1f ms, ratio %.2f (target <= 1.50)\n", ourPdf, theirPdf,
                ourPdf / theirPdf);
    bench::printResult("thumbnail of a PDF's first page", ourPdf, theirPdf, bench::Target::ratio(1.5));
    return 0;
}
