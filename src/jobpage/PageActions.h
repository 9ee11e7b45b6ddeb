#pragma once

#include "jobs/Job.h"

#include <QImage>
#include <QObject>

#include <qcoro/qcorotask.h>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vimsel {

class AddressGate;
class JobThumbnails;
class PageModel;

// What the page's blocks may do with the shown job and its files: carry the
// job on with the user's words, open, preview and picture its output
// files, copy a text and open a mail draft. Main thread.
class PageActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page model")

public:
    static constexpr qsizetype messageLimit = 4000;
    static constexpr qint64 previewLimit = 500000000;

    struct Hooks {
        // A follow-up run of the job with these words; false when it cannot.
        std::function<bool(const QUuid& job, const QString& words)> continueJob;
        // After a send: the page reads the job again and follows it.
        std::function<void()> followAgain;
        // Opens a file of output/ with its default application; what could
        // run only shows its folder.
        std::function<void(const QString& folder, const QString& name)> openFile;
        std::function<void(const QString& path)> preview;
        JobThumbnails* thumbnails = nullptr;
        std::function<void(const QString& text)> copyText;
        // A mailto link for the desktop's mail handler.
        std::function<void(const QUrl& link)> openMail;
        // The job's folder.
        std::function<QString(const Job&)> jobFolder;
        // A note to the job: noted while it works, a follow-up otherwise.
        std::function<bool(const QUuid& job, const QString& words)> sendNote;
        std::function<void()> playSendCue;
        // A picture from a public https address; the gate comes first.
        std::function<QCoro::Task<std::optional<QImage>>(QUrl url)> downloadImage;
        const AddressGate* gate = nullptr;
    };

    PageActions(PageModel& page, Hooks hooks);

    // The shown job's file `name` of output/, never outside it.
    std::optional<QString> outputFile(const QString& name) const;
    // Carries the job on with `message`, cut to 4,000 characters; on
    // success the page follows the job again.
    bool continueJob(const QString& message);
    void thumbnail(const QString& path, std::function<void(const QImage&)> done);
    // The shown job's folder, empty without a job.
    QString jobFolder() const;
    bool sendNote(const QString& words);
    // The page reads the job again and follows it.
    void followAgain();
    void playSendCue();
    // A remote picture once its host passed the gate; none otherwise.
    void remotePicture(const QUrl& url, std::function<void(const std::optional<QImage>&)> done);

    Q_INVOKABLE void openFile(const QString& path);
    // Only a regular file of at most 500,000,000 bytes.
    Q_INVOKABLE void preview(const QString& path);
    Q_INVOKABLE void copy(const QString& text);
    Q_INVOKABLE void openMailDraft(const QString& to, const QString& subject, const QString& body);

private:
    PageModel& m_page;
    Hooks m_hooks;
};

} // namespace vimsel
