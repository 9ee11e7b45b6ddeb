#include "library/lessons/SavedLessons.h"

#include "library/lessons/LessonCoding.h"
#include "library/lessons/StepPicture.h"
#include "store/DataFolder.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"
#include "store/StoreBackups.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace vimsel {

namespace {

void sortNewestFirst(QList<Lesson>& lessons)
{
    const auto newer = [](const Lesson& a, const Lesson& b) { return a.created > b.created; };
    // The file is written in this order: read back, it is left as it is.
    if (!std::is_sorted(lessons.cbegin(), lessons.cend(), newer))
        std::stable_sort(lessons.begin(), lessons.end(), newer);
}

bool sameName(const Lesson& a, const Lesson& b)
{
    return a.name.compare(b.name, Qt::CaseInsensitive) == 0;
}

} // namespace

SavedLessons::SavedLessons(QString filePath, QObject* parent)
    : QObject(parent),
      m_filePath(std::move(filePath)),
      m_picturesFolder(QFileInfo(m_filePath).dir().filePath(QStringLiteral("lessons"))),
      m_dataFolder(QFileInfo(m_filePath).dir().path())
{
    load();
}

void SavedLessons::load()
{
    const SafeFileReader::Result read = SafeFileReader::read(m_filePath, fileByteLimit);
    if (read.outcome == SafeFileReader::Outcome::missing)
        return;
    if (!read.isRead()) {
        m_keepAside = true;
        return;
    }
    std::optional<QList<Lesson>> decoded = LessonCoding::decode(read.bytes);
    if (!decoded) {
        SafeFileWriter::write(m_filePath + QStringLiteral(".bad"), read.bytes);
        m_keepAside = true;
        return;
    }
    QList<Lesson> lessons = std::move(*decoded);
    for (Lesson& lesson : lessons)
        lesson.sanitize();
    sortNewestFirst(lessons);
    while (lessons.size() > lessonLimit)
        removePictures(lessons.takeLast().id);
    m_lessons = std::move(lessons);
}

void SavedLessons::setLessons(QList<Lesson> lessons)
{
    m_lessons = std::move(lessons);
    Q_EMIT lessonsChanged();
}

bool SavedLessons::write()
{
    if (!ensurePrivateFolder(QFileInfo(m_filePath).dir().path()))
        return false;
    if (m_keepAside) {
        if (!StoreBackups(m_dataFolder).keepUnreadable(m_filePath))
            return false;
        m_keepAside = false;
    }
    return SafeFileWriter::write(m_filePath, LessonCoding::encode(m_lessons));
}

std::optional<Lesson> SavedLessons::find(const QString& spokenName) const
{
    return bestMatch(m_lessons, spokenName);
}

bool SavedLessons::save(const Lesson& lesson)
{
    const Lesson saved = lesson.sanitized();
    QStringList goners;
    QList<Lesson> lessons = m_lessons;
    for (const Lesson& kept : lessons)
        if (kept.id != saved.id && sameName(kept, saved))
            goners << kept.id;
    lessons.removeIf([&](const Lesson& kept) { return kept.id == saved.id || sameName(kept, saved); });
    lessons.prepend(saved);
    sortNewestFirst(lessons);
    while (lessons.size() > lessonLimit)
        goners << lessons.takeLast().id;
    setLessons(std::move(lessons));
    if (!write())
        return false;
    for (const QString& id : goners)
        removePictures(id);
    return true;
}

bool SavedLessons::deleteLesson(const QString& id)
{
    const auto same = [&](const Lesson& lesson) { return lesson.id == id; };
    if (std::none_of(m_lessons.begin(), m_lessons.end(), same))
        return true;
    QList<Lesson> lessons = m_lessons;
    lessons.removeIf(same);
    setLessons(std::move(lessons));
    if (!write())
        return false;
    removePictures(id);
    return true;
}

void SavedLessons::stagePicture(const QByteArray& screenshot, int step, const QRectF& crop)
{
    if (step < 0 || step >= stagedStepLimit)
        return;
    if (step == 0)
        m_staged.clear();
    if (std::optional<QByteArray> picture = StepPicture::crop(screenshot, crop))
        m_staged.insert(step, std::move(*picture));
    else
        m_staged.remove(step);
}

Lesson SavedLessons::attachPictures(const Lesson& lesson, int firstStep)
{
    Lesson out = lesson.sanitized();
    const QMap<int, QByteArray> staged = std::exchange(m_staged, {});
    const QString folder = pictureFolder(out.id);
    if (staged.isEmpty() || out.steps.isEmpty() || folder.isEmpty())
        return out;
    bool wrote = false;
    for (auto it = staged.constBegin(); it != staged.constEnd(); ++it) {
        const int position = it.key() - firstStep;
        if (position < 0 || position >= out.steps.size())
            continue;
        const QString name = LessonStep::pictureName(position);
        const bool written = ensurePrivateFolder(folder) && SafeFileWriter::write(QDir(folder).filePath(name), *it);
        out.steps[position].picture = written ? std::optional<QString>(name) : std::nullopt;
        wrote = wrote || written;
    }
    if (!wrote)
        removePictures(out.id);
    return out;
}

std::optional<QString> SavedLessons::picturePath(const Lesson& lesson, int position) const
{
    if (position < 0 || position >= lesson.steps.size())
        return std::nullopt;
    const LessonStep& step = lesson.steps[position];
    if (step.picture != LessonStep::pictureName(position))
        return std::nullopt;
    const QString folder = pictureFolder(lesson.id);
    if (folder.isEmpty())
        return std::nullopt;
    const QString resolvedFolder = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(QFileInfo(QDir(folder).filePath(*step.picture)).canonicalFilePath());
    if (resolvedFolder.isEmpty() || !file.exists() || file.dir().path() != resolvedFolder)
        return std::nullopt;
    if (!file.isFile() || file.size() < 1 || file.size() > StepPicture::byteLimit)
        return std::nullopt;
    const SafeFileReader::Result read = SafeFileReader::read(file.filePath(), StepPicture::byteLimit);
    const std::optional<QSize> size = read.isRead() ? StepPicture::reportedSize(read.bytes) : std::nullopt;
    if (!size || !StepPicture::withinLimits(*size))
        return std::nullopt;
    return file.filePath();
}

std::optional<QImage> SavedLessons::loadPicture(const Lesson& lesson, int position) const
{
    const std::optional<QString> path = picturePath(lesson, position);
    if (!path)
        return std::nullopt;
    const SafeFileReader::Result read = SafeFileReader::read(*path, StepPicture::byteLimit);
    if (!read.isRead())
        return std::nullopt;
    QImage picture = QImage::fromData(read.bytes);
    if (picture.isNull() || !StepPicture::withinLimits(picture.size()))
        return std::nullopt;
    return picture;
}

QString SavedLessons::pictureFolder(const QString& id) const
{
    // Only a lesson id names a folder: never a path from elsewhere.
    const QUuid uuid = QUuid::fromString(id);
    if (uuid.isNull())
        return {};
    return QDir(m_picturesFolder).filePath(uuid.toString(QUuid::WithoutBraces).toUpper());
}

void SavedLessons::removePictures(const QString& id) const
{
    const QString folder = pictureFolder(id);
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

QSet<QString> SavedLessons::nameWords(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = text.toLower().split(separators, Qt::SkipEmptyParts);
    return QSet<QString>(words.begin(), words.end());
}

std::optional<Lesson> SavedLessons::bestMatch(const QList<Lesson>& lessons, const QString& spokenName)
{
    const QString query = spokenName.trimmed();
    if (query.isEmpty())
        return std::nullopt;
    for (const Lesson& lesson : lessons)
        if (lesson.name == query)
            return lesson;
    for (const Lesson& lesson : lessons)
        if (lesson.name.compare(query, Qt::CaseInsensitive) == 0)
            return lesson;
    for (const Lesson& lesson : lessons)
        if (lesson.name.contains(query, Qt::CaseInsensitive))
            return lesson;
    const QSet<QString> wanted = nameWords(query);
    if (wanted.isEmpty())
        return std::nullopt;
    const Lesson* best = nullptr;
    qsizetype bestShared = 0;
    double bestRatio = 0;
    for (const Lesson& lesson : lessons) {
        const QSet<QString> words = nameWords(lesson.name);
        const qsizetype shared = QSet<QString>(words).intersect(wanted).size();
        if (shared == 0)
            continue;
        const double ratio = double(shared) / double(QSet<QString>(words).unite(wanted).size());
        if (!best || shared > bestShared || (shared == bestShared && ratio > bestRatio)) {
            best = &lesson;
            bestShared = shared;
            bestRatio = ratio;
        }
    }
    if (!best)
        return std::nullopt;
    return *best;
}

} // namespace vimsel
