/*
 * Wires the job page window to the jobs, the platform services and three helpers owned here: the
 * file preview, the thumbnail worker and the address gate. The window gets raw pointers to those
 * helpers, so they are built before it and, being declared before it, are destroyed after it.
 * AppServices gets a plain pointer to the window, valid as long as this composition lives.
 */
#include "app/compose/JobPageComposition.h"

#include "app/compose/PlatformComposition.h"
#include "cards/api/WebLookups.h"
#include "jobpage/AddressGate.h"
#include "jobpage/FileThumbnails.h"
#include "jobpage/JobFolderFiles.h"
#include "jobpage/JobPageWindow.h"
#include "platform/preview/SushiFilePreview.h"
#include "voice/api/SoundCues.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vimsel {

namespace {

constexpr double pictureSeconds = 15;

} // namespace

JobPageComposition::JobPageComposition(const Needs& needs)
    : m_preview(std::make_unique<platform::SushiFilePreview>())
    , m_thumbnails(std::make_unique<FileThumbnails>(&needs.media))
    , m_gate(std::make_unique<AddressGate>())
{
    JobPageWindow::Dependencies page;
    page.jobs = &needs.jobs;
    page.engine = &needs.engine;
    page.shaping = &needs.shaping;
    page.dates = &needs.dates;
    page.opener = &needs.opener;
    page.preview = m_preview.get();
    page.thumbnails = m_thumbnails.get();
    // Checked links and mail drafts, as one argument to the desktop.
    page.openUrl = [](const QUrl& url) { PlatformComposition::openUrl(url); };
    page.copyText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    page.playSendCue = [cues = &needs.cues] { cues->play(SoundCues::Cue::send, 1.0); };
    page.gate = m_gate.get();
    // The lookups are asked for at each download; until they exist the answer is no picture. The
    // url comes by value so that the coroutine holds its own copy.
    page.downloadImage = [lookups = needs.webLookups](QUrl url) -> QCoro::Task<std::optional<QImage>> {
        WebLookups* web = lookups();
        if (!web)
            co_return std::nullopt;
        co_return co_await web->downloadImage(std::move(url), pictureSeconds, JobFolderFiles::pictureLimit, {});
    };
    page.deck = &needs.deck;
    page.classifyFailure = needs.classifyFailure;
    page.takeFailureAction = needs.takeFailureAction;
    m_window = std::make_unique<JobPageWindow>(page);
}

// Defined here, where the types held by the unique_ptrs are complete; the header only
// forward-declares them.
JobPageComposition::~JobPageComposition() = default;

JobThumbnails& JobPageComposition::thumbnails()
{
    return *m_thumbnails;
}

JobPage& JobPageComposition::page()
{
    return *m_window;
}

void JobPageComposition::provide(AppServices& s)
{
    s.jobs.page = m_window.get();
}

} // namespace vimsel
