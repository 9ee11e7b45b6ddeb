/*
 * Converts a recording between its stored JSON object and the struct, and decides which paths on
 * disk a record may reach. fromJson() keeps the whole object, and toJson() starts from that copy,
 * so the two belong together. A path is built in steps: folder() picks the folder and has
 * isLibraryFolder() check one named by the record, then file() confines the name to it. The folder
 * mark is written either at once by markFolder() or through the store's writer by defaultFolder(),
 * so hasFolderMark() settles pending writes before it looks.
 */
#include "store/Recording.h"

#include "store/DataFolder.h"
#include "store/JsonCoding.h"
#include "store/Preferences.h"
#include "store/SafeFileWriter.h"
#include "store/StoreWriter.h"
#include "store/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace vimsel {

namespace {

// Reading and writing share these keys. If a required one is respelled, records stored before fail
// to read; if an optional one is, its old value stays behind in `json` as an unknown key.
const QLatin1String idKey("id");
const QLatin1String kindKey("kind");
const QLatin1String titleKey("title");
const QLatin1String dateKey("date");
const QLatin1String durationKey("duration");
const QLatin1String fileNameKey("fileName");
const QLatin1String folderPathKey("folderPath");
const QLatin1String meetingIdKey("meetingID");
const QLatin1String segmentsKey("segments");
const QLatin1String summaryKey("summary");
const QLatin1String chaptersKey("chapters");
const QLatin1String statusKey("status");
const QLatin1String videoRemovedKey("videoRemoved");
const QLatin1String notePathKey("notePath");

// The conversion passed to writeOptional() for fields that are strings already.
QString text(const QString& value)
{
    return value;
}

} // namespace

std::optional<Recording> Recording::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = json::readUuid(object.value(idKey));
    const auto kind = json::readEnum<Kind>(object.value(kindKey));
    const auto title = json::readString(object.value(titleKey));
    const auto date = json::readDate(object.value(dateKey));
    const auto duration = json::readDouble(object.value(durationKey));
    const auto fileName = json::readString(object.value(fileNameKey));
    // Optional keys give two layers: the outer one is none when a key is present but does not
    // read, the inner one when the key is absent. The check below tests the outer layer only, so
    // an absent "summary" is accepted while one of the wrong type rejects the record.
    const auto folderPath = json::readOptional(object.value(folderPathKey), json::readString);
    const auto meetingID = json::readOptional(object.value(meetingIdKey), json::readUuid);
    const auto segments = json::readOptional(object.value(segmentsKey), TranscriptSegment::listFromJson);
    const auto summary = json::readOptional(object.value(summaryKey), json::readString);
    const auto chapters = json::readOptional(object.value(chaptersKey), Chapter::listFromJson);
    const auto status = json::readOptional(object.value(statusKey), json::readString);
    const auto videoRemoved = json::readOptional(object.value(videoRemovedKey), json::readBool);
    const auto notePath = json::readOptional(object.value(notePathKey), json::readString);
    if (!id || !kind || !title || !date || !duration || !fileName || !folderPath || !meetingID || !segments
        || !summary || !chapters || !status || !videoRemoved || !notePath)
        return std::nullopt;
    Recording recording;
    recording.json = object;
    recording.id = *id;
    recording.kind = *kind;
    recording.title = *title;
    recording.date = *date;
    recording.duration = *duration;
    recording.fileName = *fileName;
    recording.folderPath = *folderPath;
    recording.meetingID = *meetingID;
    recording.segments = *segments;
    recording.summary = *summary;
    recording.chapters = *chapters;
    recording.status = *status;
    recording.videoRemoved = *videoRemoved;
    recording.notePath = *notePath;
    return recording;
}

QJsonObject Recording::toJson() const
{
    // Starting from the stored object is what carries unknown keys through; the fields then
    // overwrite their own keys.
    QJsonObject out = json;
    out.insert(idKey, json::uuidText(id));
    out.insert(kindKey, rawValue(kind));
    out.insert(titleKey, title);
    out.insert(dateKey, json::dateValue(date, json.value(dateKey)));
    out.insert(durationKey, duration);
    out.insert(fileNameKey, fileName);
    // Called for fields that are none as well, because `out` may still hold the key from when the
    // record was loaded.
    json::writeOptional(out, folderPathKey, folderPath, text);
    json::writeOptional(out, meetingIdKey, meetingID, json::uuidText);
    json::writeOptional(out, segmentsKey, segments, TranscriptSegment::listToJson);
    json::writeOptional(out, summaryKey, summary, text);
    json::writeOptional(out, chaptersKey, chapters, Chapter::listToJson);
    json::writeOptional(out, statusKey, status, text);
    json::writeOptional(out, videoRemovedKey, videoRemoved, [](bool flag) { return flag; });
    json::writeOptional(out, notePathKey, notePath, text);
    return out;
}

std::optional<QString> Recording::folder(const Preferences& preferences) const
{
    // Needs no library check: folderUrl() gives the chosen or the default folder, and
    // isLibraryFolder() accepts both.
    if (!folderPath)
        return folderUrl(preferences);
    if (!isLibraryFolder(*folderPath, preferences))
        return std::nullopt;
    return QDir::cleanPath(*folderPath);
}

std::optional<ConfinedPath> Recording::file(const Preferences& preferences) const
{
    const std::optional<QString> in = folder(preferences);
    return in ? ConfinedPath::inside(*in, fileName) : std::nullopt;
}

std::optional<QString> Recording::fileFault(const Preferences& preferences) const
{
    // Tests the same two conditions that make file() none. The name comes first, so a record with
    // both faults is logged for its name.
    if (const std::optional<QString> fault = ConfinedPath::nameFault(fileName))
        return QStringLiteral("its file name is ") + *fault;
    if (!folder(preferences))
        return QStringLiteral("its folder is not one of the library");
    return std::nullopt;
}

bool Recording::isLibraryFolder(const QString& path, const Preferences& preferences)
{
    // A NUL would end the path early once it is handed to the system as a C string, and a relative
    // path would depend on the working directory.
    if (path.isEmpty() || path.contains(QChar(0)) || !QDir::isAbsolutePath(path))
        return false;
    // Cleaning works on the text alone: "/a/b/../c/" becomes "/a/c", and links are not resolved.
    // Both sides are cleaned, so a trailing slash does not hide a match.
    const QString clean = QDir::cleanPath(path);
    QStringList known = preferences.value(QString::fromLatin1(pastFoldersKey)).toStringList();
    // Unlike folderUrl(), this does not ask whether the chosen folder exists, so records on a disk
    // that is not mounted still belong to the library.
    known.append(preferences.stringValue(QString::fromLatin1(recordingsFolderKey)));
    known.append(defaultFolder());
    return std::any_of(known.cbegin(), known.cend(), [&clean](const QString& folder) {
        // Only the folder itself matches; a subfolder of a known folder is not part of the
        // library.
        return !folder.isEmpty() && QDir::isAbsolutePath(folder) && QDir::cleanPath(folder) == clean;
    });
}

void Recording::rememberPastFolder(Preferences& preferences, const QString& path)
{
    const QString key = QString::fromLatin1(pastFoldersKey);
    QStringList known = preferences.value(key).toStringList();
    const QString clean = QDir::cleanPath(path);
    // The cleaned form is both compared and stored, so "/a/b/" after "/a/b" adds nothing, and a
    // folder left twice keeps its first place in the list.
    if (clean.isEmpty() || !QDir::isAbsolutePath(clean) || known.contains(clean))
        return;
    known.append(clean);
    preferences.setValue(key, known);
}

namespace {

// hasFolderMark() compares this byte for byte. With another text, folders marked earlier would no
// longer count as marked, and freeMark() would refuse to replace their marks.
const QByteArray folderMark = "Vimsel keeps recordings in this folder.\n";

// Where the mark goes in the existing folder `path`: nothing there yet.
std::optional<ConfinedPath> freeMark(const QString& path)
{
    std::optional<ConfinedPath> mark = ConfinedPath::inside(path, QLatin1String(Recording::folderMarkName));
    if (!mark || !QFileInfo(path).isDir() || mark->exists())
        return std::nullopt;
    return mark;
}

} // namespace

bool Recording::markFolder(const QString& path)
{
    // A folder that is already marked is a success. It has to be tested first, since freeMark()
    // gives none whenever something stands at the mark's name, the right mark included.
    if (hasFolderMark(path))
        return true;
    const std::optional<ConfinedPath> mark = freeMark(path);
    return mark && SafeFileWriter::write(mark->path(), folderMark);
}

bool Recording::hasFolderMark(const QString& path)
{
    const std::optional<ConfinedPath> mark = ConfinedPath::inside(path, QLatin1String(folderMarkName));
    // defaultFolder() only queues its mark, so without this wait a check just after the first
    // launch could miss it.
    if (mark)
        StoreWriter::settle(mark->path());
    qint64 size = 0;
    const int fd = mark ? mark->open(&size) : -1;
    if (fd < 0)
        return false;
    struct stat info {};
    QByteArray text(folderMark.size(), Qt::Uninitialized);
    // The order matters: the size is compared before the read, so a longer file that merely begins
    // with the mark fails, and the uninitialized buffer is compared only after a full read. A
    // short read counts as no mark.
    const bool same = ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && size == folderMark.size()
        && ::pread(fd, text.data(), size_t(text.size()), 0) == text.size() && text == folderMark;
    ::close(fd);
    return same;
}

QString Recording::folderUrl(const Preferences& preferences)
{
    const QString chosen = preferences.stringValue(QString::fromLatin1(recordingsFolderKey));
    // When the chosen folder is missing, the preference is left as it is, so the folder is used
    // again as soon as it is back.
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir())
        return chosen;
    return defaultFolder();
}

QString Recording::defaultFolder()
{
    // Initialized once per process, with other threads waiting for the first caller. A change of
    // the user's Videos folder is therefore seen only after a restart.
    static const QString folder = [] {
        const QString videos = UserFolders::folder(QStringLiteral("XDG_VIDEOS_DIR"), QStringLiteral("Videos"));
        const QString path = QDir(videos).filePath(QStringLiteral("Vimsel"));
        // Has to come before freeMark(), which gives none for a folder that does not exist.
        QDir().mkpath(path);
        // On the store's writer: the first launch makes the folder.
        if (const std::optional<ConfinedPath> mark = freeMark(path))
            StoreWriter::shared().write(mark->path(), folderMark, SafeFileWriter::privateMode,
                                        QStringLiteral("recordings: could not mark the recordings folder"));
        return path;
    }();
    return folder;
}

QString Recording::thumbnailsFolder(const QString& directory)
{
    const QString folder = QDir(directory).filePath(QStringLiteral("thumbnails"));
    return ensurePrivateFolder(folder) ? folder : QString();
}

std::optional<ConfinedPath> Recording::thumbnail(const QString& directory, const QUuid& id)
{
    const QString folder = thumbnailsFolder(directory);
    // Named by id and not by title, so renaming a recording does not lose its thumbnail.
    return folder.isEmpty() ? std::nullopt : ConfinedPath::inside(folder, json::uuidText(id) + QStringLiteral(".jpg"));
}

QString Recording::thumbnailPath(const QString& directory, const QUuid& id)
{
    const std::optional<ConfinedPath> file = thumbnail(directory, id);
    return file ? file->path() : QString();
}

QString Recording::mediaFileName(const QString& title, const QDateTime& date)
{
    // The C locale keeps the stamp the same in every user language. The time is written with dots,
    // 14:07:09 as "14.07.09", so the name holds no colons from it.
    const QString stamp = QLocale::c().toString(date.toLocalTime(), QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
    return stamp + QLatin1Char(' ') + title + QStringLiteral(".mp4");
}

bool Recording::operator==(const Recording& other) const
{
    // Comparing the JSON also covers the unknown keys kept in `json`, which a comparison of the
    // fields would miss. The id is tested first because it is cheap.
    return id == other.id && toJson() == other.toJson();
}

QString Recording::collisionName(const QString& fileName, const QUuid& id)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    // Only the part after the last dot is the extension, which matters as mediaFileName() puts
    // dots in the time. With an id starting "1f3c", "14.07.09 Call.mp4" becomes "14.07.09 Call
    // (1f3c).mp4", and "clip" becomes "clip (1f3c)". The extra 1 removes the dot.
    const QString base = suffix.isEmpty() ? fileName : fileName.chopped(suffix.size() + 1);
    return base + QStringLiteral(" (") + json::uuidText(id).left(4) + QLatin1Char(')')
        + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

} // namespace vimsel
