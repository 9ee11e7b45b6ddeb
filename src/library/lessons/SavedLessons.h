#pragma once

#include "library/api/LessonStore.h"

#include <QMap>
#include <QObject>
#include <QSet>

namespace vimsel {

// The lessons kept in "lessons.json", newest first, at most 200, with one
// picture folder per lesson ("lessons/<id>/step-<n>.jpg"). A file that
// does not decode leaves an empty list, a ".bad" copy beside it, and is
// moved to backups/ before the first save replaces it. Main thread.
class SavedLessons final : public QObject, public LessonStore {
    Q_OBJECT
public:
    static constexpr int lessonLimit = 200;
    static constexpr int stagedStepLimit = 60;
    static constexpr qint64 fileByteLimit = 64 * 1024 * 1024;

    // Loads `filePath` ("<data folder>/lessons.json").
    explicit SavedLessons(QString filePath, QObject* parent = nullptr);

    QString filePath() const { return m_filePath; }
    QString picturesFolder() const { return m_picturesFolder; }
    // The staged JPEGs by guide step number.
    const QMap<int, QByteArray>& stagedPictures() const { return m_staged; }

    QList<Lesson> lessons() const override { return m_lessons; }
    std::optional<Lesson> find(const QString& spokenName) const override;
    bool save(const Lesson& lesson) override;
    bool deleteLesson(const QString& id) override;
    void stagePicture(const QByteArray& screenshot, int step, const QRectF& crop) override;
    void clearStaged() override { m_staged.clear(); }
    Lesson attachPictures(const Lesson& lesson, int firstStep) override;
    std::optional<QString> picturePath(const Lesson& lesson, int position) const override;
    std::optional<QImage> loadPicture(const Lesson& lesson, int position) const override;

    // The best lesson for a spoken name: exact, then ignoring case, then
    // containing it, then by shared words.
    static std::optional<Lesson> bestMatch(const QList<Lesson>& lessons, const QString& spokenName);
    // The lower-cased words of a text, split at everything that is not a
    // letter or a number.
    static QSet<QString> nameWords(const QString& text);

Q_SIGNALS:
    void lessonsChanged();

private:
    void load();
    bool write();
    QString pictureFolder(const QString& id) const;
    void removePictures(const QString& id) const;
    void setLessons(QList<Lesson> lessons);

    QString m_filePath;
    QString m_picturesFolder;
    QString m_dataFolder;
    QList<Lesson> m_lessons;
    QMap<int, QByteArray> m_staged;
    // The file on disk did not decode: it goes to backups/ before a write.
    bool m_keepAside = false;
};

} // namespace vimsel
