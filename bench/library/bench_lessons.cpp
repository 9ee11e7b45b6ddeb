// Two costs of lessons: cropping a 2880 × 1800 screenshot to a step's
// JPEG, beside Qt's calls doing the same decode, crop, resize and quality
// bare in this process (target: a ratio of at most 1.3); and loading 200
// lessons of 30 steps, beside a bare read and parse of the same file
// (target: at most 1.5).
//
// The load misses for a measured cause: what ours does beyond the floor's
// parse is making the 200 lessons and 6,000 steps from the parsed JSON,
// nine fields a step. Full runs at load 10-25 on 15 cores: 14.7 against
// 8.3 ms (1.77), 32.2 against 8.6 ms (3.74), 15.5 against 9.1 ms (1.70);
// in the last, decoding the bytes already read (the floor's parse and the
// records) took 15.2 ms of the 15.5, so reading, sanitising and sorting
// cost little, and the records about 6 ms. Each figure swings with
// the load by up to two times from run to run.

#include "MedianTime.h"
#include "BenchMain.h"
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

// The same crop, smooth resize and JPEG of quality 75 made by Qt's calls in
// this process, without ours' checks.
QByteArray bareCrop()
{
    const QImage screen = QImage::fromData(g_screenshot);
    const QRect pixels(864, 360, 1383, 612);
    const QImage picture =
        screen.copy(pixels).scaled(StepPicture::scaledSize(pixels.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    picture.save(&out, "JPEG", 75);
    return jpeg;
}

void BM_StepPicture(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(StepPicture::crop(g_screenshot, g_crop));
}
BENCHMARK(BM_StepPicture)->Unit(benchmark::kMillisecond);

void BM_BareCrop(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareCrop());
}
BENCHMARK(BM_BareCrop)->Unit(benchmark::kMillisecond);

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

    bench::initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double crop = bench::medianMs([] { benchmark::DoNotOptimize(StepPicture::crop(g_screenshot, g_crop)); }, 15);
    if (StepPicture::crop(g_screenshot, g_crop)->size() < 1000 || bareCrop().size() < 1000) {
        std::printf("no step picture\n");
        return 1;
    }
    const double bareCropMs = bench::medianMs([] { benchmark::DoNotOptimize(bareCrop()); }, 15);
    std::printf("step picture %.1f ms, bare Qt crop %.1f ms, ratio %.2f (target <= 1.30)\n", crop, bareCropMs,
                crop / bareCropMs);
    bench::printResult("step picture of a 2880 x 1800 screenshot", crop, bareCropMs, bench::Target::ratio(1.3));
    const double load = bench::medianMs([] { SavedLessons lessons(lessonsFile()); }, 15);
    const double bare = bench::medianMs([] { benchmark::DoNotOptimize(bareParse()); }, 15);
    // Where ours spends it: the file's lessons decoded (parse and records).
    QFile file(lessonsFile());
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const double decode = bench::medianMs([&] { benchmark::DoNotOptimize(LessonCoding::decode(bytes)); }, 15);
    std::printf("200 lessons %.1f ms, bare parse %.1f ms, ratio %.2f (target <= 1.50); decoding the read bytes to "
                "lessons alone %.1f ms\n",
                load, bare, load / bare, decode);
    // Both read every lesson.
    bench::checkWork("200 lessons of 30 steps loaded",
                     SavedLessons(lessonsFile()).lessons().size() == 200 && bareParse() == 200,
                     "a side did not read the 200 lessons");
    bench::printResult("200 lessons of 30 steps loaded", load, bare, bench::Target::ratio(1.5));
    return 0;
}
