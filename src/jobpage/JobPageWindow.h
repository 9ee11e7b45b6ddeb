#pragma once

#include "jobpage/PageModel.h"
#include "jobpage/api/JobPage.h"
#include "platform/Clock.h"
#include "results/api/JobFailure.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace vimsel {

class AddressGate;
class BackgroundJobs;
class JobThumbnails;
class NotchCardPanel;
class ResultDeck;
struct Job;

namespace platform {
class FilePreview;
class LocaleDateFormat;
class OverlayShaping;
class SafeFileOpener;
} // namespace platform

// The job page: one panel for the process, made on the first open and then
// only hidden, showing one job's page.md while a 1.5 s refresh follows the
// job. Each open from hidden puts it at the top right of the screen under
// the pointer, wholly on it and apart from the windows shown (WindowPlace).
// page.md is read without following a link or waiting on a FIFO, at most
// 1 MiB of UTF-8. Main thread.
class JobPageWindow : public QObject, public JobPage {
    Q_OBJECT

public:
    static constexpr int width = 600;
    static constexpr int height = 680;
    static constexpr int minimumWidth = 420;
    static constexpr int minimumHeight = 360;
    static constexpr int inset = 40;
    static constexpr int fadeMilliseconds = 200;
    static constexpr double refreshSeconds = 1.5;
    static constexpr qint64 pageLimit = 1024 * 1024;

    struct Dependencies {
        BackgroundJobs* jobs = nullptr;
        QQmlEngine* engine = nullptr;
        platform::Clock* clock = nullptr;
        // Where "Run again" puts the old result away; none skips that.
        ResultDeck* deck = nullptr;
        // Whether a compositor blends windows; none counts as one.
        platform::OverlayShaping* shaping = nullptr;
        // Links that passed the safe-link rule, and mail drafts.
        std::function<void(const QUrl&)> openUrl;
        // The blocks' files: opened without running code, previewed, pictured.
        platform::SafeFileOpener* opener = nullptr;
        platform::FilePreview* preview = nullptr;
        JobThumbnails* thumbnails = nullptr;
        std::function<void(const QString& text)> copyText;
        // The composer's cue once a note went out.
        std::function<void()> playSendCue;
        // Gallery pictures from public https addresses, behind the gate.
        std::function<QCoro::Task<std::optional<QImage>>(QUrl url)> downloadImage;
        const AddressGate* gate = nullptr;
        std::function<std::optional<JobFailure>(const Job&)> classifyFailure;
        std::function<void(const Job&)> takeFailureAction;
        std::function<QDateTime()> now;
        // The masthead's day in the locale's words.
        platform::LocaleDateFormat* dates = nullptr;
    };

    explicit JobPageWindow(Dependencies dependencies, QObject* parent = nullptr);
    ~JobPageWindow() override;

    void open(const QUuid& job) override;
    void load() override;
    void startRefresh() override;
    void close() override;
    // The failure stage's "Run again": the new run's page, else none.
    void runAgain(const Job& job);

    PageModel& model() { return *m_model; }
    const Dependencies& dependencies() const { return m_deps; }
    // None before the first open.
    NotchCardPanel* panel() const { return m_panel.get(); }
    bool isRefreshing() const { return m_refreshing; }

private Q_SLOTS:
    void startResize(int edges);

private:
    void makePanel();
    void placePanel();
    void scheduleTick();
    void stopRefresh();
    // The job's page text; empty, and `oversized` set, when it is too
    // large to read.
    // The page's text, its invalid UTF-8 bytes replaced (then `repaired`).
    QString readPage(const Job& job, bool& oversized, bool& repaired);
    void logOnce(const QUuid& job, const QString& line);
    void followCompositing();

    Dependencies m_deps;
    std::unique_ptr<PageModel> m_model;
    std::unique_ptr<NotchCardPanel> m_panel;
    std::unique_ptr<platform::Clock::Timer> m_timer;
    bool m_refreshing = false;
    QSet<QString> m_logged;
    // The bytes last read and decoded.
    QByteArray m_pageBytes;
    bool m_pageRepaired = false;
};

} // namespace vimsel
