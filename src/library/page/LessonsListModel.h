#pragma once

#include "library/api/Lesson.h"
#include "library/page/LessonPlayerModel.h"
#include "library/page/PendingDeletion.h"
#include "platform/Clock.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vimsel {

class SavedLessons;

// The Library page's Lessons section: the saved lessons that match the
// page's search, and the player of the chosen one. A deleted lesson hides
// at once and leaves the store when its 8 s undo window ends, another
// lesson is deleted, or the list leaves the screen. Main thread.
class LessonsListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Library page")
    Q_PROPERTY(QString content READ content NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rowValues NOTIFY changed)
    Q_PROPERTY(QString noMatchLine READ noMatchLine NOTIFY changed)
    Q_PROPERTY(bool undoShown READ undoShown NOTIFY changed)
    Q_PROPERTY(QString undoText READ undoText NOTIFY changed)
    Q_PROPERTY(QString pendingId READ pendingId NOTIFY changed)
    Q_PROPERTY(LessonPlayerModel* player READ player NOTIFY playerChanged)

public:
    static constexpr double undoSeconds = 8;

    struct Services {
        SavedLessons& lessons;
        platform::Clock& clock;
        // What the player needs beyond the lesson and the step.
        std::function<void(const Lesson& lesson, int from)> replay;
        std::function<std::optional<LessonExport::Document>(const Lesson& lesson)> render;
        LessonExportSheetModel::Services sheet;
    };

    explicit LessonsListModel(Services services, QObject* parent = nullptr);
    ~LessonsListModel() override;

    // How many lessons the store keeps.
    int storeCount() const;
    QString query() const { return m_query; }
    void setQuery(const QString& query);
    // The list comes on screen afresh: the store's first lesson chosen,
    // step 0, nothing pending.
    void appear();
    // The list leaves the screen: a pending deletion happens now.
    void commitPendingDeletion();

    // The store's lessons without the pending one, those whose name or app
    // contains the query (ignoring case), in the store's order.
    QList<Lesson> visibleLessons() const;
    // The player's lesson: the chosen one when visible, else the first visible.
    std::optional<Lesson> current() const;
    QString selected() const { return m_selected; }
    int step() const { return m_step; }
    void setStep(int step);
    // "lessons", "noMatch" or "empty".
    QString content() const;
    QString noMatchLine() const;
    bool undoShown() const { return m_pending.item.has_value(); }
    QString undoText() const;
    QString pendingId() const { return m_pending.item ? m_pending.item->id : QString(); }
    LessonPlayerModel* player() const { return m_player; }
    // The row's second line: the app (this computer when none) and the count.
    static QString rowDetail(const Lesson& lesson);

    // The row's picture: the first step with one, if it reads; else a null image.
    Q_INVOKABLE QImage thumbnail(const QString& id) const;
    Q_INVOKABLE void select(const QString& id);
    // Hides the lesson with Undo, deleting the one that waited before.
    void deleteLesson(const Lesson& lesson);
    Q_INVOKABLE void undo();

Q_SIGNALS:
    void changed();
    void playerChanged();

private:
    QVariantList rowValues() const;
    void setSelected(const QString& id);
    void removeFromStore(const QString& id);
    void refresh();
    void syncPlayer();
    std::optional<QImage> rowPicture(const Lesson& lesson) const;

    Services m_services;
    QPointer<SavedLessons> m_store;
    QString m_query;
    QString m_selected;
    int m_step = 0;
    PendingDeletion<Lesson> m_pending;
    std::unique_ptr<platform::Clock::Timer> m_wait;
    LessonPlayerModel* m_player = nullptr;
    mutable QHash<QString, std::optional<QImage>> m_thumbnails;
};

} // namespace vimsel
