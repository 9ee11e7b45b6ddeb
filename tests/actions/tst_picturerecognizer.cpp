// Picture text through the real recogniser, asked from a pool thread as the
// document readers ask it.

#include "Prerequisite.h"

#include "actions/documents/PictureRecognizer.h"
#include "platform/textrecognition/TesseractRecognizer.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QThreadPool>

using namespace vimsel;

class PictureRecognizerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void drawnTextIsReadOffTheMainThread()
    {
        platform::TesseractRecognizer tesseract;
        if (!tesseract.available())
            VIMSEL_MISSING_PREREQUISITE("Tesseract's English data is not installed");
        QImage picture(900, 200, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the background must be filled before drawing.
        picture.fill(Qt::white);
        {
            // The scope ends the painter before the picture is read.
            QPainter painter(&picture);
            QFont font;
            font.setPixelSize(64);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("INVOICE 4217"));
        }
        const ActiveDocument::TextRecognizer recognize = pictureRecognizer(tesseract, 30.0);
        std::optional<QStringList> lines;
        std::optional<QStringList> blank;
        // The job writes to locals by reference, so they are read only after waitForDone(). The
        // main thread is blocked meanwhile, so recognition must not need its event loop.
        QThreadPool::globalInstance()->start([&] {
            lines = recognize(picture);
            QImage white(400, 200, QImage::Format_RGB32);
            white.fill(Qt::white);
            blank = recognize(white);
        });
        QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
        QVERIFY(lines);
        // Joining the lines lets the text match even if it was recognised as two lines.
        QVERIFY2(lines->join(QLatin1Char(' ')).contains(QStringLiteral("INVOICE 4217")), qPrintable(lines->join('|')));
        QVERIFY(blank);
        // A blank picture gives an empty list, which differs from no result.
        QVERIFY(blank->isEmpty());
    }
};

// Drawing text with a QFont needs a GUI application, which the guiless main wouldn't create.
QTEST_MAIN(PictureRecognizerTest)

#include "tst_picturerecognizer.moc"
