// The grid and JPEG of a 720 x 720 pixel grounding crop beside a bare
// QPainter pass of six lines and sixteen labels and a bare QImageWriter at
// the same quality. Run by hand: the grounding path should stay within 1.3x.

#include "BenchMain.h"
#include "ResultLine.h"

#include "screen/Grounding.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QImage crop()
{
    QImage image(720, 720, QImage::Format_RGB32);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 720; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return image;
}

QByteArray jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(82);
    writer.write(image);
    return bytes;
}

void groundingGridAndJpeg(benchmark::State& state)
{
    const QImage picture = crop();
    for (auto _ : state)
        benchmark::DoNotOptimize(jpeg(vimsel::Grounding::gridded(picture)));
}
BENCHMARK(groundingGridAndJpeg)->Unit(benchmark::kMillisecond);

void bareGridAndJpeg(benchmark::State& state)
{
    const QImage picture = crop();
    for (auto _ : state) {
        QImage out = picture.copy();
        QPainter painter(&out);
        painter.setPen(QPen(QColor(255, 255, 255, 107), 1));
        for (int i = 1; i <= 3; ++i) {
            painter.drawLine(180 * i, 0, 180 * i, 720);
            painter.drawLine(0, 180 * i, 720, 180 * i);
        }
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                painter.drawText(7 + 180 * c, 180 * r + 21, QString(QChar(u'A' + c)) + QString::number(r + 1));
        painter.end();
        benchmark::DoNotOptimize(jpeg(out));
    }
}
BENCHMARK(bareGridAndJpeg)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return vimsel::bench::runRegistered(argc, argv, [] {
        using vimsel::bench::printResult;
        using vimsel::bench::realMs;
        using vimsel::bench::Target;
        // Both make a JPEG of the whole crop.
        constexpr const char* path = "grounding crop grid and JPEG";
        const QImage ours = QImage::fromData(jpeg(vimsel::Grounding::gridded(crop())), "JPEG");
        vimsel::bench::checkWork(path, ours.size() == QSize(720, 720), "ours made no picture of the crop");
        printResult(path, realMs("groundingGridAndJpeg"), realMs("bareGridAndJpeg"), Target::ratio(1.3));
    });
}
