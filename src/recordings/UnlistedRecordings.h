#pragma once

#include "store/CaptureManifest.h"
#include "store/Recording.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace vimsel {

class Preferences;
class Store;

namespace platform {
class MediaFiles;
}

// At launch, takes into the library the media files of its folders (the
// recordings folder, the default one and those it moved away from) that no
// record names: a recording whose record was lost. Each is taken in once,
// with its date and length; a file the library listed before and whose
// record is gone (deleted while its file stayed) is left alone. A file
// changed within the last minute, one that names no readable length, and
// one that an unfinished capture's marker names are not taken. Main thread.
class UnlistedRecordings {
public:
    struct Services {
        Store& store;
        Preferences& preferences;
        platform::MediaFiles& media;
        // The folder of capture folders.
        QString inProgressFolder = CaptureManifest::inProgressFolder();
        // The time now; default the clock's.
        std::function<QDateTime()> now;
    };

    // The files the library listed, as absolute paths.
    static constexpr const char* listedFilesKey = "listedRecordingFiles";
    // A file changed more recently than this may still be being written.
    static constexpr qint64 settledSeconds = 60;

    explicit UnlistedRecordings(Services services);
    ~UnlistedRecordings();
    UnlistedRecordings(const UnlistedRecordings&) = delete;
    UnlistedRecordings& operator=(const UnlistedRecordings&) = delete;

    // The recordings made of unlisted files, stored and on disk; logged.
    QCoro::Task<QList<Recording>> takeIn();

    // What a file's name says of it: the date in its "yyyy-MM-dd at
    // HH.mm.ss" start (else none), its title after that, and a meeting when
    // that title starts with "Meeting".
    static Recording fromName(const QString& fileName);

private:
    Services m_services;
    // False once this is gone: a scan resumed after that stops.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vimsel
