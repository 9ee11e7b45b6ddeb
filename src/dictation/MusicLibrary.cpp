#include "dictation/MusicLibrary.h"

#include "kit/Graphemes.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

namespace vimsel {

namespace {

const QStringList& audioSuffixes()
{
    static const QStringList suffixes{QStringLiteral("mp3"),  QStringLiteral("m4a"), QStringLiteral("aac"),
                                      QStringLiteral("flac"), QStringLiteral("ogg"), QStringLiteral("oga"),
                                      QStringLiteral("opus"), QStringLiteral("wav"), QStringLiteral("wma"),
                                      QStringLiteral("aiff"), QStringLiteral("alac")};
    return suffixes;
}

} // namespace

MusicLibrary::MusicLibrary(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

std::optional<QString> MusicLibrary::findTrack(const QString& folder, const QString& wanted, platform::AudioTags& tags)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (it.hasNext() && files.size() < fileLimit) {
        const QString path = it.next();
        if (audioSuffixes().contains(QFileInfo(path).suffix().toLower()))
            files.append(path);
    }
    std::sort(files.begin(), files.end());
    for (const QString& path : files) {
        const std::optional<platform::AudioTags::Tags> found = tags.read(path);
        if (!found)
            continue;
        const QString name = found->title.isEmpty() ? QFileInfo(path).completeBaseName() : found->title;
        if (name.contains(wanted, Qt::CaseInsensitive) || found->artist.contains(wanted, Qt::CaseInsensitive))
            return path;
    }
    return std::nullopt;
}

void MusicLibrary::play(const QString& search, std::function<void(bool)> done)
{
    const QString wanted = Graphemes::left(search.trimmed(), searchLength);
    if (wanted.isEmpty() || !m_services.tags || m_services.folder.isEmpty()) {
        done(false);
        return;
    }
    QPointer<MusicLibrary> self(this);
    QThreadPool::globalInstance()->start([self, folder = m_services.folder, wanted, tags = m_services.tags, done] {
        const std::optional<QString> track = findTrack(folder, wanted, *tags);
        QMetaObject::invokeMethod(
            qApp, [self, track, done] {
                if (!self)
                    return;
                done(track && self->m_services.open && self->m_services.open(*track));
            },
            Qt::QueuedConnection);
    });
}

} // namespace vimsel
