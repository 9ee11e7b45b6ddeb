#pragma once

#include "platform/TextRecognizer.h"
#include "platform/worker/WorkerThread.h"

#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>

namespace tesseract {
class TessBaseAPI;
}

namespace vimsel::platform {

struct TesseractLibrary;

// Tesseract (English) on a worker thread of its own. The budget is the
// recogniser's deadline, watched by its cancel monitor, so a recognition
// that runs out stops and answers empty. The engine (about 20 MiB) loads at
// the first use and is given back when unused for `keepFor`.
class TesseractRecognizer final : public TextRecognizer {
public:
    static constexpr std::chrono::milliseconds keptIdle = std::chrono::minutes(10);

    // `dataPath`: the tessdata folder; empty for Tesseract's own.
    explicit TesseractRecognizer(const QString& dataPath = {}, std::chrono::milliseconds keepFor = keptIdle);
    ~TesseractRecognizer() override;

    bool available() const override { return m_available; }
    QCoro::Task<std::vector<Line>> recognize(ScreenImage image, double budget) override;
    QCoro::Task<bool> load() override;
    // Whether the engine is in memory now.
    bool loaded() const { return m_loaded; }

private:
    // Gives the engine another `keepFor` before it is given back.
    void keep();
    // Worker thread only.
    bool start();
    void release();
    std::vector<Line> run(const ScreenImage& image, QDeadlineTimer deadline);

    QString m_dataPath;
    std::atomic_bool m_available = false;
    std::atomic_bool m_loaded = false;
    QTimer m_idle;  // the owner's thread: restarted at each use
    struct ApiDelete {
        const TesseractLibrary* library;
        void operator()(tesseract::TessBaseAPI* api) const;
    };
    std::unique_ptr<tesseract::TessBaseAPI, ApiDelete> m_api;  // made on the worker at the first use
    WorkerThread m_worker{QStringLiteral("text recognition")};
};

} // namespace vimsel::platform
