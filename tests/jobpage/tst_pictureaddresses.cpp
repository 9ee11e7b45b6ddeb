// A gallery's remote pictures come only from hosts whose addresses are
// public: the gate sits before every fetch.
#include "BlockFixture.h"
#include "HttpsPeer.h"

#include "cards/ImageDownload.h"
#include "jobpage/AddressGate.h"
#include "jobpage/GalleryImageModel.h"

#include <QBuffer>
#include <QSignalSpy>

using namespace vimsel;
using namespace vimsel::test;

namespace {

// Checks which addresses count as public, and that AddressGate decides before anything is
// downloaded. The gate tests build one from a resolver that answers at once and a predicate on
// addresses, put it into the page's hooks beside a download aimed at a local HttpsPeer, and load a
// GalleryImageModel. The requests the peer has recorded then show whether the fetch went out. The
// hooks hold a plain pointer to the gate, so it is declared before the page and outlives it. Local
// pictures take another path, through the thumbnails hook.
QByteArray pngBytes()
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Downloads through the test CA from the peer, as if the host resolved to it.
std::function<QCoro::Task<std::optional<QImage>>(QUrl)> fromPeer(quint16 port)
{
    return [port](QUrl url) {
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(port);
        WebRequestOptions options;
        options.ssl = HttpsPeer::clientConfiguration();
        return downloadImage(url, 8, 25000000, options);
    };
}

// A gallery picture of `source` on a finished job's page, loading.
std::unique_ptr<GalleryImageModel> loading(PageModel& page, const QString& source)
{
    // The properties are set by name, and setProperty does not stop the test on a misspelt one.
    // Both must be set before load(). The picture is given the page's address, so the page has to
    // outlive it.
    auto picture = std::make_unique<GalleryImageModel>();
    picture->setProperty("page", QVariant::fromValue(&page));
    picture->setProperty("source", source);
    picture->load();
    return picture;
}

} // namespace

class TestPictureAddresses : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void publicAddresses_data();
    void publicAddresses();
    void gateKeepsThePeerUnasked_data();
    void gateKeepsThePeerUnasked();
    void gateLettingThePeerInLoadsOne();
    void localPictures();
};

void TestPictureAddresses::publicAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("public_");
    // The IPv4-mapped forms at the end must be judged by the IPv4 address inside them, not as
    // ordinary IPv6.
    for (const char* blocked : {"127.0.0.1", "10.0.0.1", "172.16.0.1", "172.31.255.254", "192.168.1.1",
                                "169.254.169.254", "100.64.0.1", "0.0.0.0", "224.0.0.1", "255.255.255.255", "::1",
                                "::", "fe80::1", "fd00::1", "ff02::1", "::ffff:127.0.0.1", "::ffff:10.0.0.1"})
        QTest::newRow(blocked) << QString::fromLatin1(blocked) << false;
    for (const char* open : {"8.8.8.8", "172.32.0.1", "100.128.0.1", "2001:4860:4860::8888", "::ffff:8.8.4.4"})
        QTest::newRow(open) << QString::fromLatin1(open) << true;
}

void TestPictureAddresses::publicAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, public_);
    QCOMPARE(AddressGate::isPublic(QHostAddress(address)), public_);
}

void TestPictureAddresses::gateKeepsThePeerUnasked_data()
{
    QTest::addColumn<QString>("resolved");
    for (const char* address : {"127.0.0.1", "10.0.0.1", "172.16.0.1", "169.254.169.254", "::ffff:127.0.0.1"})
        QTest::newRow(address) << QString::fromLatin1(address);
    // One private address among the answers is enough to refuse the host.
    QTest::newRow("public and private") << QStringLiteral("8.8.8.8,10.0.0.1");
    // An empty answer must be refused too, although a plain check that all addresses are public
    // would hold for an empty list.
    QTest::newRow("nothing") << QString();
}

void TestPictureAddresses::gateKeepsThePeerUnasked()
{
    QFETCH(QString, resolved);
    HttpsPeer peer;
    // The peer would serve a valid picture, so a fetch that slipped through would show as an image
    // and as a recorded request.
    peer.on("GET", QStringLiteral("/pic.png"), AccountPeer::Reply::raw(200, pngBytes(), "image/png"));
    const AddressGate gate(
        [resolved](const QString&, std::function<void(const QList<QHostAddress>&)> done) {
            QList<QHostAddress> addresses;
            // Skipping empty parts turns the empty row into no addresses at all, not into one null
            // address.
            for (const QString& address : resolved.split(u',', Qt::SkipEmptyParts))
                addresses.append(QHostAddress(address));
            done(addresses);
        },
        &AddressGate::isPublic);
    BlockFixture f;
    PageActions::Hooks hooks;
    hooks.gate = &gate;
    hooks.downloadImage = fromPeer(peer.port());
    PageModel page({}, hooks);
    page.show(f.job(Job::Status::done), QString());
    const auto picture = loading(page, QStringLiteral("https://pictures.example/pic.png"));
    QTRY_COMPARE_WITH_TIMEOUT(picture->state(), QStringLiteral("placeholder"), 20000);
    // The placeholder may show before a stray request arrives, so the peer gets a moment longer.
    QTest::qWait(200);
    QVERIFY(peer.requestsTo("GET", QStringLiteral("/pic.png")).isEmpty());
}

void TestPictureAddresses::gateLettingThePeerInLoadsOne()
{
    HttpsPeer peer;
    peer.on("GET", QStringLiteral("/pic.png"), AccountPeer::Reply::raw(200, pngBytes(), "image/png"));
    QStringList asked;
    // The predicate is turned round to accept only loopback, which isPublic refuses; otherwise the
    // local peer could not be reached.
    const AddressGate gate(
        [&asked](const QString& host, std::function<void(const QList<QHostAddress>&)> done) {
            asked.append(host);
            done({QHostAddress(QHostAddress::LocalHost)});
        },
        [](const QHostAddress& address) { return address == QHostAddress(QHostAddress::LocalHost); });
    BlockFixture f;
    PageActions::Hooks hooks;
    hooks.gate = &gate;
    hooks.downloadImage = fromPeer(peer.port());
    PageModel page({}, hooks);
    page.show(f.job(Job::Status::done), QString());
    const auto picture = loading(page, QStringLiteral("https://pictures.example/pic.png"));
    QTRY_COMPARE_WITH_TIMEOUT(picture->state(), QStringLiteral("image"), 10000);
    QCOMPARE(picture->image().size(), QSize(120, 80));
    QCOMPARE(peer.requestsTo("GET", QStringLiteral("/pic.png")).size(), 1);
    // The resolver is asked once, and by the name in the source, not by the address the download
    // is sent to.
    QCOMPARE(asked, QStringList{QStringLiteral("pictures.example")});
}

void TestPictureAddresses::localPictures()
{
    BlockFixture f;
    PageActions::Hooks hooks;
    hooks.jobFolder = [&f](const Job&) { return f.folder.path(); };
    hooks.thumbnails = &f.thumbnails;
    PageModel page({}, hooks);
    page.show(f.job(Job::Status::done), QString());
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    // QImage::save makes no folders, so the fixture must already have output/. The source below is
    // just "sea.png", relative to that folder.
    QVERIFY(image.save(f.folder.filePath(QStringLiteral("output/sea.png"))));
    auto sea = loading(page, QStringLiteral("sea.png"));
    // Checked without waiting: load() asks for the thumbnail before it returns.
    QCOMPARE(f.thumbnails.asked.size(), 1);
    f.thumbnails.answer(0);
    QCOMPARE(sea->state(), QStringLiteral("image"));
    // http, a private host or a file that is not there: the placeholder, unasked.
    for (const QString& source : {QStringLiteral("http://example.com/a.png"), QStringLiteral("https://10.0.0.1/a.png"),
                                  QStringLiteral("missing.png"), QStringLiteral("../page.md")}) {
        auto missing = loading(page, source);
        // The refusal is immediate as well, so no polling is needed here.
        QCOMPARE(missing->state(), QStringLiteral("placeholder"));
    }
    QCOMPARE(f.thumbnails.asked.size(), 1);
}

QTEST_MAIN(TestPictureAddresses)
#include "tst_pictureaddresses.moc"
