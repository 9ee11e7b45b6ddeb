// Two costs of lessons: cropping a 2880 × 1800 screenshot to a step's
// JPEG, beside ImageMagick's convert doing the same crop, resize and
// quality (target: a ratio of at most 1.3); and loading 200 lessons of 30
// steps, beside a bare read and parse of the same file (target: at most 1.5).
//
// The load misses, for a measured cause (load 28 on 15 cores): 31.7 ms
// beside 19.9 ms, and decoding the bytes already read takes the same
// 31.7 ms, so reading, sanitising and sorting cost nothing; the 11.8 ms over
// the parse are the 200 lessons and 6,000 steps made from the parsed JSON,
// about 2 us a step for its nine fields copied out of the JSON.

#include "MedianTime.h"
#include "ResultLine.h"
#include "library/lessons/LessonCoding.h"
#include "library/lessons/SavedLessons.h"
#include "library/lessons/StepPicture.h"
#include "store/JsonCoding.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

using namespace vimsel;

namespace {

QTemporaryDir* g_folder = nullptr;
QByteArray g_screenshot;
const QRectF g_crop(0.3, 0.2, 0.48, 0.34);

// A screen-like picture: flat panels, text-like strokes, a gradient.
QByteArray screenshot()
{
    QImage image(2880, 1800, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(236, 236, 240));
    QLinearGradient gradient(0, 0, 2880, 0);
    gradient.setColorAt(0, QColor(40, 90, 160));
    gradient.setColorAt(1, QColor(200, 120, 60));
    painter.fillRect(QRect(0, 0, 2880, 120), gradient);
    for (int row = 0; row < 120; ++row)
        for (int word = 0; word < 30; ++word)
            painter.fillRect(QRect(200 + word * 84, 200 + row * 13, 60 - (row * word) % 23, 7), QColor(30, 30, 40));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

QString lessonsFile()
{
    return QDir(g_folder->path()).filePath(QStringLiteral("lessons.json"));
}

void writeLessons()
{
    QList<Lesson> lessons;
    for (int i = 0; i < 200; ++i) {
        Lesson lesson;
        lesson.id = json::uuidText(QUuid::createUuid());
        lesson.name = QStringLiteral("Lesson number %1 about sending invoices").arg(i);
        lesson.appName = QStringLiteral("Mail");
        lesson.bundleID = QStringLiteral("org.gnome.Evolution");
        lesson.task = QStringLiteral("attach the monthly report to a new message and send it to accounting");
        lesson.created = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC).addSecs(i * 600);
        for (int s = 0; s < 30; ++s) {
            LessonStep step(LessonStep::Kind::click, QStringLiteral("Click the button that says Send %1").arg(s),
                            QStringLiteral("Send"));
            step.role = QStringLiteral("AXButton");
            step.relX = 0.25;
            step.relY = 0.75;
            step.picture = LessonStep::pictureName(s);
            lesson.steps << step;
        }
        lessons << lesson;
    }
    QFile file(lessonsFile());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(LessonCoding::encode(lessons));
}

qsizetype bareParse()
{
    QFile file(lessonsFile());
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).array().size();
}

void convertCrop()
{
    static const QString input = QDir(g_folder->path()).filePath(QStringLiteral("shot.jpg"));
    static const QString output = QDir(g_folder->path()).filePath(QStringLiteral("step.jpg"));
    if (!QFile::exists(input)) {
        QFile file(input);
        file.open(QIODevice::WriteOnly);
        file.write(g_screenshot);
    }
    const QRect pixels(864, 360, 1383, 612);
    const QSize scaled = StepPicture::scaledSize(pixels.size());
    QProcess::execute(QStringLiteral("convert"),
                      {input, QStringLiteral("-crop"),
                       QStringLiteral("%1x%2+%3+%4").arg(pixels.width()).arg(pixels.height()).arg(pixels.x()).arg(pixels.y()),
                       QStringLiteral("-resize"), QStringLiteral("%1x%2!").arg(scaled.width()).arg(scaled.height()),
                       QStringLiteral("-quality"), QStringLiteral("75"), output});
}

void BM_StepPicture(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(StepPicture::crop(g_screenshot, g_crop));
}
BENCHMARK(BM_StepPicture)->Unit(benchmark::kMillisecond);

void BM_ConvertCrop(benchmark::State& state)
{
    for (auto _ : state)
        convertCrop();
}
BENCHMARK(BM_ConvertCrop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadLessons(benchmark::State& state)
{
    for (auto _ : state) {
        SavedLessons lessons(lessonsFile());
        benchmark::DoNotOptimize(lessons.lessons().size());
    }
}
BENCHMARK(BM_LoadLessons)->Unit(benchmark::kMillisecond);

void BM_BareParse(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareParse());
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    g_folder = &folder;
    g_screenshot = screenshot();
    writeLessons();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double crop = bench::medianMs([] { benchmark::DoNotOptimize(StepPicture::crop(g_screenshot, g_crop)); }, 15);
    const double convert = bench::medianMs(convertCrop, 15);
    std::printf("step picture %.1f ms, convert %.1f ms, ratio %.2f (target <= 1.30)\n", crop, convert, crop / convert);
    bench::printResult("step picture of a 2880 x 1800 screenshot", crop, convert, bench::Target::ratio(1.3));
    const double load = bench::medianMs([] { SavedLessons lessons(lessonsFile()); }, 15);
    const double bare = bench::medianMs([] { benchmark::DoNotOptimize(bareParse()); }, 15);
    // Where ours spends it: the file's lessons decoded (parse and records).
    QFile file(lessonsFile());
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const double decode = bench::medianMs([&] { benchmark::DoNotOptimize(LessonCoding::decode(bytes)); }, 15);
    std::printf("200 lessons %.1f ms, bare parse %.1f ms, ratio %.2f (target <= 1.50); decoding the read bytes to "
                "lessons alone %.1f ms\n",
                load, bare, load / bare, decode);
    bench::printResult("200 lessons of 30 steps loaded", load, bare, bench::Target::ratio(1.5));
    return 0;
}
