#include "FakeDisplayList.h"
#include "Prerequisite.h"

#include "platform/textrecognition/TesseractRecognizer.h"
#include "screen/ScreenTextReader.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace vimsel;

namespace {

// A display of 2688 × 1000 pixels whose picture holds two known lines.
class PaintedCapture final : public platform::ScreenCapture {
public:
    // Kept so that a test can check the size the reader asked for.
    QList<Request> requests;

    QCoro::Task<Result> capture(Request request) override
    {
        requests.append(request);
        // Four bytes a pixel leave no padding at the end of a row, so the bytes can be handed over
        // as one block.
        QImage image(request.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(36);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const int w = request.size.width();
        const int h = request.size.height();
        // Boxes are fractions of the picture: at 3200 by 1000 the first one starts at (320, 200)
        // and is 125 tall.
        painter.drawText(QRect(w / 10, h / 5, w * 8 / 10, h / 8), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Quarterly revenue grew"));
        painter.drawText(QRect(w / 10, h * 3 / 5, w * 8 / 10, h / 8), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Shipping opens Monday"));
        // Drawing has to be finished before the pixels are read.
        painter.end();
        platform::ScreenImage out;
        out.size = image.size();
        // This constructor copies the bytes, so they outlive the local image.
        out.pixels = QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        co_return Result{out, {}};
    }
};

} // namespace

class ScreenOcrTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_displays.list = {{1, QStringLiteral("HDMI-1"), QRect(0, 0, 6400, 2000), false, true}};
        if (!m_recognizer.available())
            VIMSEL_MISSING_PREREQUISITE("no English data for Tesseract");
    }

    // The picture is 3200 px wide; its lines come back in display points
    // (twice their size in the picture).
    void knownLinesOnTheDisplay()
    {
        ScreenTextReader reader({m_displays, m_capture, m_recognizer, {}, 1});
        const QRectF display(0, 0, 6400, 2000);
        // The budget is in seconds, and ample, so a slow machine does not cut recognition short.
        const QList<ScreenElement> lines = QCoro::waitFor(reader.recognizedText(1, display, 60));
        QCOMPARE(m_capture.requests.last().size, QSize(3200, 1000));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].label, QStringLiteral("Quarterly revenue grew"));
        QCOMPARE(lines[1].label, QStringLiteral("Shipping opens Monday"));
        QCOMPARE(lines[0].id, 1);
        QCOMPARE(lines[0].role, QStringLiteral("AXVisionText"));
        // Doubled, the first box starts at (640, 400) and is 250 tall; the rectangle leaves a
        // small margin around it.
        QVERIFY2(QRectF(600, 380, 3400, 300).contains(lines[0].frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                                 .arg(lines[0].frame.x())
                                                                                 .arg(lines[0].frame.y())
                                                                                 .arg(lines[0].frame.width())
                                                                                 .arg(lines[0].frame.height())));
    }

    void aTinyBudgetStopsIt()
    {
        ScreenTextReader reader({m_displays, m_capture, m_recognizer, {}, 1});
        // One millisecond is too little for a capture and a recognition, and the result is an
        // empty list, not an error.
        QVERIFY(QCoro::waitFor(reader.recognizedText(1, QRectF(0, 0, 6400, 2000), 0.001)).isEmpty());
    }

private:
    test::FakeDisplayList m_displays;
    PaintedCapture m_capture;
    platform::TesseractRecognizer m_recognizer;
};

// Painting text needs a QGuiApplication, which the guiless main would not create.
QTEST_MAIN(ScreenOcrTest)
#include "tst_screenocr.moc"
