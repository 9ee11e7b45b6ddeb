#pragma once

#include "platform/TextRecognizer.h"
#include "platform/worker/WorkerThread.h"

#include <atomic>
#include <memory>

namespace tesseract {
class TessBaseAPI;
}

namespace vimsel::platform {

struct TesseractLibrary;

// Tesseract (English) on a worker thread of its own. The budget is the
// recogniser's deadline, watched by its cancel monitor, so a recognition
// that runs out stops and answers empty.
class TesseractRecognizer final : public TextRecognizer {
public:
    // `dataPath`: the tessdata folder; empty for Tesseract's own.
    explicit TesseractRecognizer(const QString& dataPath = {});
    ~TesseractRecognizer() override;

    bool available() const override { return m_available; }
    QCoro::Task<std::vector<Line>> recognize(ScreenImage image, double budget) override;
    void prepare() override;

private:
    // Worker thread only.
    bool load();
    std::vector<Line> run(const ScreenImage& image, QDeadlineTimer deadline);

    QString m_dataPath;
    std::atomic_bool m_available = false;
    struct ApiDelete {
        const TesseractLibrary* library;
        void operator()(tesseract::TessBaseAPI* api) const;
    };
    std::unique_ptr<tesseract::TessBaseAPI, ApiDelete> m_api;  // made on the worker when prepared or first used
    WorkerThread m_worker{QStringLiteral("text recognition")};
};

} // namespace vimsel::platform
