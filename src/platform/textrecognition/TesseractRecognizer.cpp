#include "platform/textrecognition/TesseractRecognizer.h"

#include "platform/HeapTrim.h"
#include "platform/textrecognition/TesseractLibrary.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStringList>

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

TesseractRecognizer::TesseractRecognizer(const QString& dataPath, std::chrono::milliseconds keepFor)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(keepFor);
    QObject::connect(&m_idle, &QTimer::timeout, [this] { m_worker.post([this] { release(); }); });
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

void TesseractRecognizer::ApiDelete::operator()(tesseract::TessBaseAPI* api) const
{
    library->destroy(api);
}

QCoro::Task<std::vector<TextRecognizer::Line>> TesseractRecognizer::recognize(ScreenImage image, double budget)
{
    if (!m_available || image.isNull() || !(budget > 0) || !std::isfinite(budget))
        co_return {};
    if (!co_await load())
        co_return {};
    const QDeadlineTimer deadline(qint64(budget * 1000));
    // Named before the co_await: GCC 12 destroys a temporary there twice.
    std::function<std::vector<Line>()> job = [this, image, deadline] { return run(image, deadline); };
    std::vector<Line> lines = co_await m_worker.run<std::vector<Line>>(std::move(job));
    keep();
    co_return lines;
}

QCoro::Task<bool> TesseractRecognizer::load()
{
    if (!m_available)
        co_return false;
    keep();
    if (m_loaded)
        co_return true;
    std::function<bool()> job = [this] { return start(); };
    const bool started = co_await m_worker.run<bool>(std::move(job));
    co_return started;
}

void TesseractRecognizer::keep()
{
    // Callers may wait on any thread; the timer runs on its owner's.
    QMetaObject::invokeMethod(&m_idle, [this] { m_idle.start(); });
}

bool TesseractRecognizer::start()
{
    if (m_api)
        return true;
    if (!m_available)
        return false;
    const TesseractLibrary* library = TesseractLibrary::load();
    if (!library) {
        m_available = false;
        return false;
    }
    m_api = decltype(m_api)(library->create(), ApiDelete{library});
    const QByteArray path = m_dataPath.toLocal8Bit();
    if (!m_api || library->init(m_api.get(), path.constData(), "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        m_api.reset();
        m_available = false;
        return false;
    }
    library->setPageSegMode(m_api.get(), tesseract::PSM_AUTO);
    // One thread: its OpenMP team spins on every core, and on a busy
    // machine waits so long for them that the budget runs out.
    if (library->setMaxActiveLevels)
        library->setMaxActiveLevels(0);
    m_loaded = true;
    return true;
}

void TesseractRecognizer::release()
{
    if (!m_api)
        return;
    m_api.reset();
    m_loaded = false;
    // The model's pages lie in this thread's arena, which free() keeps.
    trimHeap();
}

std::vector<TextRecognizer::Line> TesseractRecognizer::run(const ScreenImage& image, QDeadlineTimer deadline)
{
    if (!start())
        return {};
    const TesseractLibrary& tess = *m_api.get_deleter().library;
    if (deadline.hasExpired())
        return {};
    const QByteArray pixels = grey(image);
    tess.setImage(m_api.get(), reinterpret_cast<const unsigned char*>(pixels.constData()), image.size.width(),
                  image.size.height(), 1, image.size.width());
    Watch watch{deadline};
    const std::unique_ptr<ETEXT_DESC, decltype(tess.deleteMonitor)> monitor(tess.createMonitor(), tess.deleteMonitor);
    tess.setCancel(monitor.get(), cancelled);
    tess.setCancelThis(monitor.get(), &watch);
    tess.setDeadline(monitor.get(), int(std::max<qint64>(1, deadline.remainingTime())));
    const int failed = tess.recognize(m_api.get(), monitor.get());
    std::vector<Line> lines;
    if (failed != 0 || deadline.hasExpired()) {
        tess.clear(m_api.get());
        return lines;
    }
    const std::unique_ptr<TessResultIterator, decltype(tess.deleteIterator)> it(tess.iterator(m_api.get()),
                                                                               tess.deleteIterator);
    if (it) {
        do {
            const std::unique_ptr<char, decltype(tess.deleteText)> text(
                tess.text(it.get(), tesseract::RIL_TEXTLINE), tess.deleteText);
            if (!text)
                continue;
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!tess.boundingBox(tess.pageIterator(it.get()), tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                continue;
            Line line;
            line.text = QString::fromUtf8(text.get()).trimmed();
            line.box = QRect(left, top, right - left, bottom - top);
            line.confidence = std::clamp(double(tess.confidence(it.get(), tesseract::RIL_TEXTLINE)) / 100.0, 0.0, 1.0);
            if (!line.text.isEmpty())
                lines.push_back(line);
        } while (tess.next(it.get(), tesseract::RIL_TEXTLINE));
    }
    tess.clear(m_api.get());
    return lines;
}

} // namespace vimsel::platform
