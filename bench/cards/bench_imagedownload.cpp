// A card picture: a 6 MB JPEG from a loopback TLS peer to its picture of at
// most 1200 pixels, beside a bare GET of the same bytes and a scaled read of
// them (target: at most 1.2 times the bare way). Then each way's fetch and
// read apart: at load 38 on 15 cores they matched (fetch 42.4 against
// 36.6 ms, read 85.5 against 88.5 ms) while the whole measured 0.89 to 1.44
// times the bare way from run to run; ours reads the picture on a pool
// thread, which waits for a core on a busy machine.
#include "AwaitTask.h"
#include "BenchMain.h"
#include "ResultLine.h"
#include "HttpsPeer.h"
#include "MedianTime.h"

#include "cards/ImageDownload.h"
#include "cards/WebRequests.h"

#include <QBuffer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using vimsel::test::AccountPeer;
using vimsel::test::HttpsPeer;

constexpr qint64 limitBytes = 6'000'000;

// A noisy 4000 × 3000 photo-like JPEG just under the card's limit.
QByteArray photo()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x / 7 + y / 5) % 256, static_cast<int>(random.bounded(256)), (x * y / 97) % 256);
    }
    for (int quality = 90; quality > 10; quality -= 5) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", quality);
        if (bytes.size() < limitBytes)
            return bytes;
    }
    return {};
}

struct Fixture {
    HttpsPeer peer;
    QByteArray bytes = photo();
    QUrl url;
    Fixture()
    {
        peer.on("GET", "/photo.jpg", AccountPeer::Reply::raw(200, bytes, "image/jpeg"));
        url = QUrl(peer.baseUrl() + "/photo.jpg");
    }
};

Fixture& fixture()
{
    static Fixture shared;
    return shared;
}

QImage cardWay()
{
    vimsel::WebRequestOptions options;
    options.ssl = HttpsPeer::clientConfiguration();
    return vimsel::test::awaitTask(vimsel::downloadImage(fixture().url, 8, limitBytes, options)).value_or(QImage());
}

// The halves of each way: the bytes fetched, and the picture read from them.
QByteArray cardFetch()
{
    vimsel::WebRequestOptions options;
    options.ssl = HttpsPeer::clientConfiguration();
    options.maxBytes = limitBytes;
    return vimsel::test::awaitTask(vimsel::fetchWebData(fixture().url, "image/*", std::nullopt, options))
        .value_or(QByteArray());
}

QByteArray bareFetch()
{
    QNetworkAccessManager client;
    QNetworkRequest request(fixture().url);
    request.setSslConfiguration(HttpsPeer::clientConfiguration());
    QNetworkReply* reply = client.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    return bytes;
}

QImage bareRead(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setScaledSize(reader.size().scaled(1200, 1200, Qt::KeepAspectRatio));
    return reader.read();
}

QImage bareWay()
{
    return bareRead(bareFetch());
}

void cardPicture(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage image = cardWay();
        if (image.width() != 1200)
            state.SkipWithError("no 1200-pixel picture");
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(cardPicture)->Unit(benchmark::kMillisecond);

void barePicture(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage image = bareWay();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(barePicture)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    vimsel::bench::initialize(argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    QImage cardPicture;
    QImage barePicture;
    const double card = vimsel::bench::medianMs([&] { cardPicture = cardWay(); }, 9);
    const double bare = vimsel::bench::medianMs([&] { barePicture = bareWay(); }, 9);
    // Both fetch and read the photo, at the size the card shows it.
    vimsel::bench::checkWork("card picture of a 6 MB JPEG", !cardPicture.isNull() && cardPicture.size() == barePicture.size(),
                             "the two made other pictures");
    std::printf("%.1f MB photo: card %.1f ms, bare %.1f ms, ratio %.2f (target <= 1.2)\n",
                double(fixture().bytes.size()) / 1e6, card, bare, card / bare);
    vimsel::bench::printResult("card picture of a 6 MB JPEG", card, bare, vimsel::bench::Target::ratio(1.2));
    const QByteArray& bytes = fixture().bytes;
    std::printf("fetched: card %.1f ms, bare %.1f ms; read on this thread: card %.1f ms, bare %.1f ms\n",
                vimsel::bench::medianMs([] { cardFetch(); }, 9), vimsel::bench::medianMs([] { bareFetch(); }, 9),
                vimsel::bench::medianMs([&] { vimsel::decodeDownloadedImage(bytes); }, 9),
                vimsel::bench::medianMs([&] { bareRead(bytes); }, 9));
    benchmark::Shutdown();
    return 0;
}
