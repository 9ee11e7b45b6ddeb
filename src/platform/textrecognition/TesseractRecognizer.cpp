#include "platform/textrecognition/TesseractRecognizer.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStringList>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <cmath>

namespace vimsel::platform {

namespace {

struct Watch {
    QDeadlineTimer deadline;
};

bool cancelled(void* watch, int)
{
    return static_cast<Watch*>(watch)->deadline.hasExpired();
}

// Tesseract reads 8-bit grey best; premultiplied pixels over black.
QByteArray grey(const ScreenImage& image)
{
    const qsizetype count = qsizetype(image.size.width()) * image.size.height();
    QByteArray out(count, Qt::Uninitialized);
    const auto* pixel = reinterpret_cast<const quint32*>(image.pixels.constData());
    for (qsizetype i = 0; i < count; ++i) {
        const quint32 p = pixel[i];
        out[i] = char((((p >> 16) & 0xff) * 299 + ((p >> 8) & 0xff) * 587 + (p & 0xff) * 114) / 1000);
    }
    return out;
}

} // namespace

TesseractRecognizer::TesseractRecognizer(const QString& dataPath)
{
    QStringList folders;
    if (!dataPath.isEmpty())
        folders << dataPath;
    else if (const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX"); !prefix.isEmpty())
        folders << prefix;
    else
        folders << QStringLiteral("/usr/share/tesseract-ocr/5/tessdata") << QStringLiteral("/usr/share/tessdata");
    for (const QString& folder : folders) {
        if (QFileInfo::exists(folder + QStringLiteral("/eng.traineddata"))) {
            m_dataPath = folder;
            m_available = true;
            break;
        }
    }
}

TesseractRecognizer::~TesseractRecognizer() = default;

QCoro::Task<std::vector<TextRecognizer::Line>> TesseractRecognizer::recognize(ScreenImage image, double budget)
{
    if (!m_available || image.isNull() || !(budget > 0) || !std::isfinite(budget))
        co_return {};
    const QDeadlineTimer deadline(qint64(budget * 1000));
    // Named before the co_await: GCC 12 destroys a temporary there twice.
    std::function<std::vector<Line>()> job = [this, image, deadline] { return run(image, deadline); };
    std::vector<Line> lines = co_await m_worker.run<std::vector<Line>>(std::move(job));
    co_return lines;
}

std::vector<TextRecognizer::Line> TesseractRecognizer::run(const ScreenImage& image, QDeadlineTimer deadline)
{
    if (!m_api) {
        m_api = std::make_unique<tesseract::TessBaseAPI>();
        const QByteArray path = m_dataPath.toLocal8Bit();
        if (m_api->Init(path.constData(), "eng", tesseract::OEM_LSTM_ONLY) != 0) {
            m_available = false;
            return {};
        }
        m_api->SetPageSegMode(tesseract::PSM_AUTO);
    }
    if (deadline.hasExpired())
        return {};
    const QByteArray pixels = grey(image);
    m_api->SetImage(reinterpret_cast<const unsigned char*>(pixels.constData()), image.size.width(),
                    image.size.height(), 1, image.size.width());
    Watch watch{deadline};
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = cancelled;
    monitor.cancel_this = &watch;
    monitor.set_deadline_msecs(int(std::max<qint64>(1, deadline.remainingTime())));
    const int failed = m_api->Recognize(&monitor);
    std::vector<Line> lines;
    if (failed != 0 || deadline.hasExpired()) {
        m_api->Clear();
        return lines;
    }
    std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
    if (it) {
        do {
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!text)
                continue;
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                continue;
            Line line;
            line.text = QString::fromUtf8(text.get()).trimmed();
            line.box = QRect(left, top, right - left, bottom - top);
            line.confidence = std::clamp(double(it->Confidence(tesseract::RIL_TEXTLINE)) / 100.0, 0.0, 1.0);
            if (!line.text.isEmpty())
                lines.push_back(line);
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    m_api->Clear();
    return lines;
}

} // namespace vimsel::platform
