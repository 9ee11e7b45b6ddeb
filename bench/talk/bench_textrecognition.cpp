// Text recognition of a 1344-pixel screenshot through the recogniser's
// worker beside Tesseract's own API in this process on the same picture:
// the engine loaded once before timing (as ours keeps it), the picture made
// grey, read on one thread with the same model, engine and page mode, and
// its lines read out. Both must read the same lines. Target: ours within
// 1.1 times the bare reading.

#include "MedianTime.h"
#include "ResultLine.h"

#include "platform/textrecognition/TesseractRecognizer.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <tesseract/capi.h>

#include <cstdio>
#include <memory>

extern "C" void omp_set_max_active_levels(int levels);

using namespace vimsel;

namespace {

constexpr const char* path = "text recognition of a 1344-pixel screenshot";

QString dataFolder()
{
    for (const char* folder : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tessdata"})
        if (QFileInfo::exists(QString::fromLatin1(folder) + QStringLiteral("/eng.traineddata")))
            return QString::fromLatin1(folder);
    return {};
}

// The engine as ours sets it up, read straight through its C API.
class BareReader {
public:
    BareReader()
        : m_api(TessBaseAPICreate(), TessBaseAPIDelete)
    {
        const QByteArray data = dataFolder().toLocal8Bit();
        m_ready = m_api && !data.isEmpty()
            && TessBaseAPIInit2(m_api.get(), data.constData(), "eng", tesseract::OEM_LSTM_ONLY) == 0;
        if (m_ready)
            TessBaseAPISetPageSegMode(m_api.get(), tesseract::PSM_AUTO);
        // One thread, as ours reads.
        omp_set_max_active_levels(0);
    }
    bool ready() const { return m_ready; }

    QStringList read(const QImage& argb)
    {
        // Grey by the luma weights, as ours makes it.
        QByteArray grey(qsizetype(argb.width()) * argb.height(), Qt::Uninitialized);
        for (int y = 0; y < argb.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x)
                grey[qsizetype(y) * argb.width() + x] =
                    char((qRed(row[x]) * 299 + qGreen(row[x]) * 587 + qBlue(row[x]) * 114) / 1000);
        }
        TessBaseAPISetImage(m_api.get(), reinterpret_cast<const unsigned char*>(grey.constData()), argb.width(),
                            argb.height(), 1, argb.width());
        QStringList lines;
        if (TessBaseAPIRecognize(m_api.get(), nullptr) == 0) {
            const std::unique_ptr<TessResultIterator, void (*)(TessResultIterator*)> it(
                TessBaseAPIGetIterator(m_api.get()), TessResultIteratorDelete);
            if (it) {
                do {
                    char* text = TessResultIteratorGetUTF8Text(it.get(), tesseract::RIL_TEXTLINE);
                    const QString line = QString::fromUtf8(text).trimmed();
                    TessDeleteText(text);
                    if (!line.isEmpty())
                        lines << line;
                } while (TessResultIteratorNext(it.get(), tesseract::RIL_TEXTLINE));
            }
        }
        TessBaseAPIClear(m_api.get());
        return lines;
    }

private:
    std::unique_ptr<TessBaseAPI, void (*)(TessBaseAPI*)> m_api;
    bool m_ready = false;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImage page(1344, 872, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font = painter.font();
    font.setPixelSize(18);
    painter.setFont(font);
    for (int row = 0; row < 30; ++row)
        painter.drawText(40, 40 + row * 27, QStringLiteral("Invoice %1: 3 items shipped to Rome, total 310 euros").arg(row));
    painter.end();
    const QImage argb = page.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    BareReader bare;
    platform::TesseractRecognizer recognizer;
    if (!bare.ready() || !recognizer.available()) {
        std::fprintf(stderr, "Tesseract's English model is missing\n");
        return 1;
    }
    platform::ScreenImage image{argb.size(), QByteArray(reinterpret_cast<const char*>(argb.constBits()), argb.sizeInBytes())};
    QStringList ours;
    QStringList theirs;
    const auto readOurs = [&] {
        auto task = recognizer.recognize(image, 60);
        ours.clear();
        for (const platform::TextRecognizer::Line& line : QCoro::waitFor(task))
            ours << line.text;
    };
    const auto readBare = [&] { theirs = bare.read(argb); };
    // Each loads its language data once, before the clock.
    readOurs();
    readBare();
    const auto [oursMs, bareMs] = bench::medianMsInTurn(readOurs, readBare, bench::runCount(5));
    // The page's layout reads as two columns: each row's number, then its words.
    const QString read = ours.join(u' ');
    const bool everyRow = read.count(QStringLiteral("Invoice")) == 30 && read.count(QStringLiteral("310 euros")) == 30;
    if (!everyRow || ours != theirs)
        std::printf("ours read:\n  %s\nthe bare reading:\n  %s\n", qPrintable(ours.join(QStringLiteral("\n  "))),
                    qPrintable(theirs.join(QStringLiteral("\n  "))));
    bench::checkWork(path, everyRow, "ours did not read the 30 rows");
    bench::checkWork(path, ours == theirs, "the two read other lines");
    std::printf("bare Tesseract %.0f ms, recogniser %.0f ms, ratio %.2f (target 1.1 or less)\n", bareMs, oursMs,
                oursMs / bareMs);
    bench::printResult(path, oursMs, bareMs, bench::Target::ratio(1.1));
    return 0;
}
