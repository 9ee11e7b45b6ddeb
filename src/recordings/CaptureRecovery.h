#pragma once

#include "recordings/UnlistedRecordings.h"
#include "recordings/api/RecordingRecovery.h"
#include "store/CaptureManifest.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vimsel {

class Preferences;
class Store;

namespace platform {
class MediaFiles;
}

// At launch, makes a library recording of every capture folder that a
// crash left in the in-progress folder: its usable parts joined, or its
// "tab.webm" moved in, under a name ending in "(recovered)"; a folder whose
// media already moved into the recordings folder gets the record its
// manifest's marker describes. A folder whose media cannot be joined or
// moved stays for the next launch, and so does one whose record could not
// be saved; media without a readable manifest becomes an untitled meeting.
// Then the library's folders' files that no record names are taken in
// (UnlistedRecordings), apart from what it returns. Main thread.
class CaptureRecovery final : public RecordingRecovery {
public:
    struct Services {
        Store& store;
        Preferences& preferences;
        platform::MediaFiles& media;
        // The folder of capture folders.
        QString inProgressFolder = CaptureManifest::inProgressFolder();
    };

    // Parts no longer than this are left out.
    static constexpr double shortestPart = 0.5;

    explicit CaptureRecovery(Services services);
    ~CaptureRecovery() override;
    CaptureRecovery(const CaptureRecovery&) = delete;
    CaptureRecovery& operator=(const CaptureRecovery&) = delete;

    QCoro::Task<QList<Recording>> recoverAll() override;

private:
    QCoro::Task<std::optional<Recording>> recover(QString folder);
    QCoro::Task<QStringList> usableParts(QString folder);
    // Stores the recording, then removes its folder once that is on disk.
    QCoro::Task<std::optional<Recording>> keep(Recording recording, QString folder);

    Services m_services;
    UnlistedRecordings m_unlisted;
    // False once this is gone: a recovery resumed after that stops.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vimsel
