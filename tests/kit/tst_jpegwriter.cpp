/*
 * Encodes one picture with JpegWriter and with QImageWriter's "jpeg" format at the same quality,
 * decodes both results and compares size and pixels, so different bytes alone do not fail. Each
 * data row gives a pixel format and a quality; the test paints in RGB32 and converts afterwards. A
 * null picture has to give an empty array.
 */
#include "kit/JpegWriter.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

using namespace vimsel;

class TestJpegWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodesAsQtsOwn_data();
    void decodesAsQtsOwn();
    void nullPictureGivesNothing();
};

void TestJpegWriter::decodesAsQtsOwn_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<int>("quality");
    QTest::newRow("screen pixels") << QImage::Format_RGB32 << 72;
    QTest::newRow("premultiplied, strokes drawn") << QImage::Format_ARGB32_Premultiplied << 72;
    QTest::newRow("24-bit, converted") << QImage::Format_RGB888 << 90;
    QTest::newRow("odd size, lowest quality") << QImage::Format_RGB32 << 1;
}

// Same library, same settings: the picture decodes to Qt's writer's pixels,
// channels in their places.
void TestJpegWriter::decodesAsQtsOwn()
{
    QFETCH(QImage::Format, format);
    QFETCH(int, quality);
    // Quality 1 also selects the odd size: neither 101 nor 37 is a multiple of 8, so the blocks at
    // the right and bottom edges are only partly filled.
    const QSize size = quality == 1 ? QSize(101, 37) : QSize(320, 200);
    QImage picture(size, QImage::Format_RGB32);
    {
        // The block ends the painter before convertTo() changes the picture under it.
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, size.width(), 0);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, Qt::black);
        painter.fillRect(picture.rect(), gradient);
        painter.fillRect(10, 10, 40, 20, Qt::red);
        painter.fillRect(60, 10, 40, 20, Qt::blue);
    }
    picture.convertTo(format);

    const QByteArray ours = JpegWriter::write(picture, quality);
    QByteArray qts;
    QBuffer buffer(&qts);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    QVERIFY(writer.write(picture));

    const QImage decoded = QImage::fromData(ours, "JPEG");
    QCOMPARE(decoded.size(), size);
    QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), QImage::fromData(qts, "JPEG").convertToFormat(QImage::Format_RGB32));
    if (quality > 1) {
        // (30, 20) lies inside the red rectangle, x 10 to 49 and y 10 to 29; swapped channels
        // would read blue here.
        const QRgb red = decoded.pixel(30, 20);
        QVERIFY2(qRed(red) > 200 && qGreen(red) < 60 && qBlue(red) < 60, qPrintable(QString::number(red, 16)));
    }
}

void TestJpegWriter::nullPictureGivesNothing()
{
    QVERIFY(JpegWriter::write(QImage(), 72).isEmpty());
}

QTEST_GUILESS_MAIN(TestJpegWriter)
#include "tst_jpegwriter.moc"
