#pragma once

#include "app/AppServices.h"
#include "results/api/JobFailure.h"

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace vimsel {

class AddressGate;
class BackgroundJobs;
class FileThumbnails;
class SoundCues;
class WebLookups;
class JobPage;
class JobPageWindow;
class JobThumbnails;
class ResultDeck;
struct Job;

namespace platform {
class LocaleDateFormat;
class MediaFiles;
class OverlayShaping;
class SafeFileOpener;
class SushiFilePreview;
} // namespace platform

// The job page: its panel, the desktop's previewer for its files and the
// thumbnail worker. Built right after the jobs, so that the home panel and
// the job-finished notice open pages in it.
class JobPageComposition {
public:
    struct Needs {
        QQmlEngine& engine;
        BackgroundJobs& jobs;
        platform::SafeFileOpener& opener;
        platform::OverlayShaping& shaping;
        platform::LocaleDateFormat& dates;
        // The videos' thumbnails.
        platform::MediaFiles& media;
        SoundCues& cues;
        // The web lookups, built with the cards after the page.
        std::function<WebLookups*()> webLookups;
        // The result deck, the failure stage and its button.
        ResultDeck& deck;
        std::function<std::optional<JobFailure>(const Job&)> classifyFailure;
        std::function<void(const Job&)> takeFailureAction;
    };

    explicit JobPageComposition(const Needs& needs);
    ~JobPageComposition();

    JobPage& page();
    JobPageWindow& window() { return *m_window; }
    JobThumbnails& thumbnails();

    // jobs.page
    void provide(AppServices& services);

private:
    std::unique_ptr<platform::SushiFilePreview> m_preview;
    std::unique_ptr<FileThumbnails> m_thumbnails;
    std::unique_ptr<AddressGate> m_gate;
    std::unique_ptr<JobPageWindow> m_window;
};

} // namespace vimsel
