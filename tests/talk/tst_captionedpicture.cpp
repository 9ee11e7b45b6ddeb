/*
 * Checks captionedImageData from the outside: flat red and blue pictures go in, JPEG bytes come
 * out, and the tests read those bytes back. One test asks ImageMagick for size and quality; the
 * others decode with Qt and probe single pixels and small areas. Flat colours keep the probes
 * unambiguous, because red, blue, canvas grey and caption white lie far apart. The interface fonts
 * are registered before the first picture is made, since captions are drawn text.
 */
#include "Prerequisite.h"

#include "kit/BrandFonts.h"
#include "talk/CaptionedPicture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace vimsel;
using OptionalPicture = std::optional<QImage>;
Q_DECLARE_METATYPE(OptionalPicture)

namespace {

QImage filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// What ImageMagick reads from the JPEG: "<width>x<height> <quality>".
QString identify(const QByteArray& jpeg)
{
    // The child reads standard input to its end, so without closing the write channel it would
    // keep waiting for more bytes. A failure is returned as text in place of a size, so the
    // caller's comparison fails and prints the reason.
    QProcess process;
    process.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%wx%h %Q"), QStringLiteral("jpeg:-")});
    process.write(jpeg);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("identify failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// JPEG is lossy, so a decoded channel may differ from the painted one by up to 12. Red (255, 0, 0)
// and the canvas grey (26, 26, 26) still can't be confused.
bool near(QRgb pixel, QColor expected)
{
    return std::abs(qRed(pixel) - expected.red()) <= 12 && std::abs(qGreen(pixel) - expected.green()) <= 12
           && std::abs(qBlue(pixel) - expected.blue()) <= 12;
}

// Whether some pixel of the area is nearly white.
bool hasWhite(const QImage& image, QRect area)
{
    // QRect's bottom() and right() name the last row and column inside the area, hence <=. Pure
    // red has a grey value of 87 and pure blue 39, so neither passes 200.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) > 200)
                return true;
    return false;
}

const QColor canvasGrey(26, 26, 26);

} // namespace

class CaptionedPictureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(registerInterfaceFonts()); }

    void sizes_data()
    {
        QTest::addColumn<QImage>("left");
        QTest::addColumn<OptionalPicture>("right");
        QTest::addColumn<QString>("identified");
        // The height is 520 for the picture plus 28 for the caption strip. A 4000x1000 picture
        // scaled to 520 high would be 2080 wide: alone on the left it is held to 1500, on the
        // right it keeps its width, giving 520 + 12 of gap + 2080 = 2612. A null picture still
        // takes a 520 square.
        QTest::newRow("square alone") << filled(300, 300, Qt::red) << OptionalPicture() << "520x548 80";
        QTest::newRow("panorama capped") << filled(4000, 1000, Qt::red) << OptionalPicture() << "1500x548 80";
        QTest::newRow("no height") << QImage() << OptionalPicture() << "520x548 80";
        QTest::newRow("two squares") << filled(300, 300, Qt::red) << OptionalPicture(filled(64, 64, Qt::blue))
                                     << "1052x548 80";
        QTest::newRow("right panorama not capped") << filled(100, 100, Qt::red)
                                                   << OptionalPicture(filled(4000, 1000, Qt::blue)) << "2612x548 80";
    }

    void sizes()
    {
        QFETCH(QImage, left);
        QFETCH(OptionalPicture, right);
        QFETCH(QString, identified);
        if (QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty())
            VIMSEL_MISSING_PREREQUISITE("ImageMagick's identify");
        const std::optional<QByteArray> jpeg = captionedImageData(left, "Reference photo: a teapot", right, "Their screen");
        QVERIFY(jpeg);
        QCOMPARE(identify(*jpeg), identified);
    }

    void layout()
    {
        const std::optional<QByteArray> jpeg = captionedImageData(filled(300, 300, Qt::red), "Real teapot",
                                                                  filled(64, 64, Qt::blue), "Your model, three angles");
        QVERIFY(jpeg);
        const QImage picture = QImage::fromData(*jpeg, "JPEG");
        QCOMPARE(picture.size(), QSize(1052, 548));
        QVERIFY(near(picture.pixel(260, 300), Qt::red));
        QVERIFY(near(picture.pixel(4, 540), Qt::red));
        QVERIFY(near(picture.pixel(526, 300), canvasGrey));   // the gap
        QVERIFY(near(picture.pixel(800, 300), Qt::blue));
        QVERIFY(near(picture.pixel(1048, 40), Qt::blue));
        QVERIFY(near(picture.pixel(1040, 14), canvasGrey));   // the caption strip
        QVERIFY(near(picture.pixel(300, 2), canvasGrey));
        // Each caption stands in the strip at its own left edge.
        QVERIFY(hasWhite(picture, QRect(8, 2, 80, 24)));
        QVERIFY(!hasWhite(picture, QRect(0, 0, 7, 28)));
        // The right picture starts at 520 + 12 = 532 and its caption 8 pixels further in, at 540.
        // The next area covers columns 522 to 538, so it must stay free of text.
        QVERIFY(hasWhite(picture, QRect(540, 2, 80, 24)));
        QVERIFY(!hasWhite(picture, QRect(522, 0, 17, 28)));
    }

    void aloneShowsOneCaption()
    {
        // A right-hand caption is passed without a right-hand picture. It must neither widen the
        // canvas nor leave text at the strip's right end.
        const std::optional<QByteArray> jpeg = captionedImageData(filled(520, 520, Qt::red), "Reference photo: x",
                                                                  std::nullopt, "Their screen");
        QVERIFY(jpeg);
        const QImage picture = QImage::fromData(*jpeg, "JPEG");
        QCOMPARE(picture.size(), QSize(520, 548));
        QVERIFY(hasWhite(picture, QRect(8, 2, 80, 24)));
        QVERIFY(near(picture.pixel(510, 14), canvasGrey));
    }
};

QTEST_MAIN(CaptionedPictureTest)
#include "tst_captionedpicture.moc"
