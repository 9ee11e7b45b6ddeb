#include "Prerequisite.h"

#include "platform/textrecognition/TesseractRecognizer.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace vimsel;
using platform::TextRecognizer;

namespace {

platform::ScreenImage picture(const QImage& drawn)
{
    const QImage image = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    platform::ScreenImage out;
    out.size = image.size();
    out.pixels = QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    return out;
}

// Two dark lines on white, at known places.
QImage twoLines()
{
    QImage image(1344, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(36);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(100, 100, 1000, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quarterly revenue grew"));
    painter.drawText(QRect(100, 300, 1000, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Shipping opens Monday"));
    return image;
}

// The threads of this process named `name`, as the kernel keeps it (15 bytes).
int threadsNamed(const QByteArray& name)
{
    int count = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name.left(15))
            ++count;
    }
    return count;
}

} // namespace

class TesseractRecognizerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!m_recognizer.available())
            VIMSEL_MISSING_PREREQUISITE("no English data for Tesseract");
    }

    void knownLinesComeBackWithTheirBoxes()
    {
        auto task = m_recognizer.recognize(picture(twoLines()), 30);
        const std::vector<TextRecognizer::Line> lines = QCoro::waitFor(task);
        QCOMPARE(lines.size(), size_t(2));
        QCOMPARE(lines.at(0).text, QStringLiteral("Quarterly revenue grew"));
        QCOMPARE(lines.at(1).text, QStringLiteral("Shipping opens Monday"));
        QVERIFY(QRect(90, 95, 1020, 70).contains(lines.at(0).box));
        QVERIFY(QRect(90, 295, 1020, 70).contains(lines.at(1).box));
        QVERIFY(lines.at(0).box.width() > 300);
        QVERIFY(lines.at(0).confidence > 0.6);
    }

    // The engine reads on the recogniser's worker alone: a team of threads
    // on every core would wait for each other on a busy machine.
    void itReadsOnItsOwnThreadAlone()
    {
        auto task = m_recognizer.recognize(picture(twoLines()), 30);
        QCOMPARE(QCoro::waitFor(task).size(), size_t(2));
        QCOMPARE(threadsNamed("text recognition"), 1);
    }

    // Loaded ahead of its use, it reads the same; unused for its keeping
    // time, the engine is given back and loads again at the next read.
    // Without data there is nothing to load.
    void loadedAheadAndGivenBackItReadsTheSame()
    {
        platform::TesseractRecognizer recognizer({}, std::chrono::milliseconds(50));
        QVERIFY(QCoro::waitFor(recognizer.load()));
        QVERIFY(recognizer.loaded());
        auto task = recognizer.recognize(picture(twoLines()), 30);
        QCOMPARE(QCoro::waitFor(task).size(), size_t(2));
        QTRY_VERIFY_WITH_TIMEOUT(!recognizer.loaded(), 20000);
        auto again = recognizer.recognize(picture(twoLines()), 30);
        QCOMPARE(QCoro::waitFor(again).size(), size_t(2));
        QVERIFY(recognizer.loaded());

        platform::TesseractRecognizer missing(QDir::temp().filePath(QStringLiteral("no-tessdata-here")));
        QVERIFY(!QCoro::waitFor(missing.load()));
        QVERIFY(!missing.available());
        auto nothing = missing.recognize(picture(twoLines()), 30);
        QVERIFY(QCoro::waitFor(nothing).empty());
    }

    void tooShortABudgetStopsItEmpty_data()
    {
        QTest::addColumn<double>("budget");
        QTest::newRow("a millisecond") << 0.001;
        QTest::newRow("none") << 0.0;
        QTest::newRow("negative") << -1.0;
    }

    void tooShortABudgetStopsItEmpty()
    {
        QFETCH(double, budget);
        // A busy page, so that the work outlasts the budget.
        QImage page(1344, 872, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        for (int row = 0; row < 40; ++row)
            painter.drawText(20, 20 + row * 21, QStringLiteral("line %1 of a long page with many words on it").arg(row));
        painter.end();
        QElapsedTimer took;
        took.start();
        auto task = m_recognizer.recognize(picture(page), budget);
        QVERIFY(QCoro::waitFor(task).empty());
        QVERIFY(took.elapsed() < 3000);
    }

private:
    platform::TesseractRecognizer m_recognizer;
};

QTEST_MAIN(TesseractRecognizerTest)
#include "tst_tesseractrecognizer.moc"
