/*
 * Checks what a picture download accepts, how large the image it returns is and which way up. Each
 * test encodes a small picture in memory, lets a local peer serve it and looks at the optional
 * image that comes back. A refusal for whatever reason shows as an empty optional, so the bodies
 * are built to leave just one reason for it.
 */
#include "cards/ImageDownload.h"

#include "AccountPeer.h"
#include "AwaitTask.h"
#include "HttpsPeer.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTest>

using namespace vimsel;
using vimsel::test::AccountPeer;
using vimsel::test::HttpsPeer;
using Reply = AccountPeer::Reply;

namespace {

// The transformation is written as orientation data beside the pixels; the pixels themselves stay
// as they are in the image.
QByteArray encoded(const QImage& image, const char* format,
                   QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(transformation);
    writer.write(image);
    return bytes;
}

QImage filled(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// Left half red, right half blue: which way it is turned shows.
QImage halves(int width, int height)
{
    QImage image = filled(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    }
    return image;
}

// The default limit of 6,000,000 bytes is the one the refusal rows are built around.
std::optional<QImage> download(const QString& url, qint64 maxBytes = 6'000'000, std::stop_token stop = {})
{
    WebRequestOptions options;
    options.ssl = HttpsPeer::clientConfiguration();
    return test::awaitTask(downloadImage(QUrl(url), 8, maxBytes, options, std::move(stop)));
}

} // namespace

class TestImageDownload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusals_data();
    void refusals();
    void sizes_data();
    void sizes();
    void rotatedJpegComesUpright();
    void plainAddressesAndRedirectsToThemGiveNothing();
};

void TestImageDownload::refusals_data()
{
    QTest::addColumn<Reply>("reply");
    const QByteArray picture = encoded(filled(200, 100), "png");
    // The body starts with a whole PNG, so the picture would decode and only its size can be the
    // reason to refuse it.
    QByteArray declared = picture;
    declared.resize(7'000'000);
    QTest::newRow("declared over the cap") << Reply::raw(200, declared, "image/png");
    Reply chunked = Reply::raw(200, {}, "image/png");
    QByteArray streamed = picture;
    streamed.resize(6'000'001);
    // The pieces are 3,000,000 and 3,000,001 bytes, together one over the limit. Neither is too
    // large alone, so the bytes have to be added up as they arrive.
    chunked.chunks = {{streamed.left(3'000'000), 0}, {streamed.mid(3'000'000), 0}};
    QTest::newRow("one byte over while reading") << chunked;
    // The body is a good picture, so it's the status that has to refuse it.
    QTest::newRow("404") << Reply::raw(404, picture, "image/png");
    QTest::newRow("not a picture") << Reply::raw(200, "<html></html>", "text/html");
    QTest::newRow("broken picture") << Reply::raw(200, picture.left(picture.size() / 2), "image/png");
    QByteArray garbled = encoded(filled(400, 300), "jpeg");
    for (qsizetype i = 200; i < garbled.size(); i += 7)
        garbled[i] = char(0xff);
    QTest::newRow("garbled jpeg") << Reply::raw(200, garbled, "image/jpeg");
}

void TestImageDownload::refusals()
{
    QFETCH(Reply, reply);
    HttpsPeer peer;
    peer.on("GET", "/p", reply);
    const std::optional<QImage> image = download(peer.baseUrl() + "/p");
    // A garbled picture may still decode partly; it must not crash.
    if (QByteArray(QTest::currentDataTag()) != "garbled jpeg")
        QVERIFY(!image);
}

void TestImageDownload::sizes_data()
{
    // An empty QSize as the expected value means that no image comes back.
    QTest::addColumn<QSize>("sent");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("40 wide") << QSize(40, 300) << QSize();
    // The limit itself is refused: a picture must be more than 50 wide.
    QTest::newRow("50 wide") << QSize(50, 300) << QSize();
    QTest::newRow("51 wide") << QSize(51, 300) << QSize(51, 300);
    // The longer side is brought down to 1200 and the shape kept: 3000 by 2000 times 0.4 is 1200
    // by 800. The portrait below is halved, and smaller pictures are not enlarged.
    QTest::newRow("landscape") << QSize(3000, 2000) << QSize(1200, 800);
    QTest::newRow("portrait") << QSize(1000, 2400) << QSize(500, 1200);
    QTest::newRow("small stays") << QSize(640, 480) << QSize(640, 480);
}

void TestImageDownload::sizes()
{
    QFETCH(QSize, sent);
    QFETCH(QSize, expected);
    HttpsPeer peer;
    peer.on("GET", "/p", Reply::raw(200, encoded(filled(sent.width(), sent.height()), "png"), "image/png"));
    const std::optional<QImage> image = download(peer.baseUrl() + "/p");
    QCOMPARE(image ? image->size() : QSize(), expected);
}

void TestImageDownload::rotatedJpegComesUpright()
{
    HttpsPeer peer;
    // Stored as 200 by 100 with a quarter turn clockwise noted beside it. Applying the turn gives
    // 100 by 200 and brings the left half to the top.
    peer.on("GET", "/p", Reply::raw(200, encoded(halves(200, 100), "jpeg", QImageIOHandler::TransformationRotate90),
                                    "image/jpeg"));
    const std::optional<QImage> image = download(peer.baseUrl() + "/p");
    QVERIFY(image);
    QCOMPARE(image->size(), QSize(100, 200));
    QVERIFY(qRed(image->pixel(50, 20)) > 200); // the red half is on top
    // The lower half is dark cyan, whose blue is 128; the limits leave room for JPEG losses.
    QVERIFY(qBlue(image->pixel(50, 180)) > 100);
}

void TestImageDownload::plainAddressesAndRedirectsToThemGiveNothing()
{
    HttpsPeer peer;
    AccountPeer plain;
    // The plain peer would deliver a good picture if asked. Its empty request list at the end
    // therefore shows that both addresses were turned down before anything was sent, the redirect
    // target included.
    plain.on("GET", "/p", Reply::raw(200, encoded(filled(200, 100), "png"), "image/png"));
    peer.on("GET", "/r", Reply::raw(302, {}).withHeader("Location", (plain.baseUrl() + "/p").toUtf8()));
    QVERIFY(!download(plain.baseUrl() + "/p"));
    QVERIFY(!download(peer.baseUrl() + "/r"));
    QVERIFY(plain.requests().isEmpty());
}

QTEST_GUILESS_MAIN(TestImageDownload)
#include "tst_imagedownload.moc"
