#include "jobpage/PageActions.h"

#include "jobpage/AddressGate.h"
#include "jobpage/BlockTexts.h"
#include "jobpage/BlockValues.h"
#include "jobpage/PageModel.h"
#include "jobpage/api/JobThumbnails.h"
#include "kit/Graphemes.h"
#include "store/DiagnosticLog.h"

#include <QFileInfo>
#include <QPointer>

namespace vimsel {

PageActions::PageActions(PageModel& page, Hooks hooks)
    : QObject(&page)
    , m_page(page)
    , m_hooks(std::move(hooks))
{
}

std::optional<QString> PageActions::outputFile(const QString& name) const
{
    const std::optional<QUrl> url = m_page.outputFile(name);
    return url ? std::optional<QString>(url->toLocalFile()) : std::nullopt;
}

bool PageActions::continueJob(const QString& message)
{
    if (!m_page.job() || !hookFilled(bool(m_hooks.continueJob), "job page", "follow-up"))
        return false;
    if (!m_hooks.continueJob(m_page.job()->id, Graphemes::left(message, messageLimit)))
        return false;
    followAgain();
    return true;
}

void PageActions::thumbnail(const QString& path, std::function<void(const QImage&)> done)
{
    if (hookFilled(bool(m_hooks.thumbnails), "job page", "thumbnails"))
        m_hooks.thumbnails->request(path, JobThumbnails::side, std::move(done));
}

QString PageActions::jobFolder() const
{
    return m_page.job() && m_hooks.jobFolder ? m_hooks.jobFolder(*m_page.job()) : QString();
}

bool PageActions::sendNote(const QString& words)
{
    return m_page.job() && m_hooks.sendNote && m_hooks.sendNote(m_page.job()->id, words);
}

void PageActions::followAgain()
{
    if (hookFilled(bool(m_hooks.followAgain), "job page", "follow again"))
        m_hooks.followAgain();
}

void PageActions::playSendCue()
{
    if (hookFilled(bool(m_hooks.playSendCue), "job page", "play send cue"))
        m_hooks.playSendCue();
}

void PageActions::remotePicture(const QUrl& url, std::function<void(const std::optional<QImage>&)> done)
{
    if (!hookFilled(bool(m_hooks.gate), "job page", "gate")
        || !hookFilled(bool(m_hooks.downloadImage), "job page", "download image")) {
        done(std::nullopt);
        return;
    }
    QPointer<PageActions> self(this);
    m_hooks.gate->check(url.host(), [self, url, done = std::move(done)](bool allowed) {
        if (!self || !allowed) {
            done(std::nullopt);
            return;
        }
        [](QPointer<PageActions> owner, QUrl address, std::function<void(const std::optional<QImage>&)> finish)
            -> QCoro::Task<> {
            const std::optional<QImage> image = co_await owner->m_hooks.downloadImage(address);
            if (owner)
                finish(image);
        }(self, url, done);
    });
}

void PageActions::openFile(const QString& path)
{
    if (path.isEmpty() || !hookFilled(bool(m_hooks.openFile), "job page", "open file"))
        return;
    const QFileInfo file(path);
    m_hooks.openFile(file.path(), file.fileName());
}

void PageActions::preview(const QString& path)
{
    if (!path.isEmpty() && m_hooks.preview && isRegularFile(path, previewLimit))
        m_hooks.preview(path);
}

void PageActions::copy(const QString& text)
{
    if (hookFilled(bool(m_hooks.copyText), "job page", "copy"))
        m_hooks.copyText(text);
}

void PageActions::openMailDraft(const QString& to, const QString& subject, const QString& body)
{
    const QUrl link = mailtoLink(to, subject, body);
    if (link.isValid() && hookFilled(bool(m_hooks.openMail), "job page", "mail"))
        m_hooks.openMail(link);
}

} // namespace vimsel
