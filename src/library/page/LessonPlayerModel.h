#pragma once

#include "library/api/Lesson.h"
#include "library/exports/LessonExport.h"
#include "library/page/LessonExportSheetModel.h"

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class LessonStore;

// One saved lesson beside the lessons list: its title and task, the
// scrubber and the steps to choose where to start, Play, Export PDF and
// Delete. The chosen step belongs to the list; a player lives while its
// lesson is the list's current one. Main thread.
class LessonPlayerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the lessons list")
    Q_PROPERTY(QString lessonId READ lessonId CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(int step READ step WRITE setStep NOTIFY stepChanged)
    Q_PROPERTY(QString stepLine READ stepLine NOTIFY stepChanged)
    Q_PROPERTY(QString playLabel READ playLabel NOTIFY stepChanged)
    Q_PROPERTY(QString scrubberValue READ scrubberValue NOTIFY stepChanged)
    Q_PROPERTY(QVariantList steps READ stepValues CONSTANT)
    Q_PROPERTY(QStringList hintCaps READ hintCaps CONSTANT)
    Q_PROPERTY(LessonExportSheetModel* sheet READ sheet NOTIFY sheetChanged)

public:
    struct Services {
        // The step pictures.
        const LessonStore* lessons = nullptr;
        // The list's chosen step.
        std::function<int()> step;
        std::function<void(int)> setStep;
        // Replays the lesson from a step with the assistant (none: Play does nothing).
        std::function<void(const Lesson& lesson, int from)> replay;
        // The printable guide, or none.
        std::function<std::optional<LessonExport::Document>(const Lesson& lesson)> render;
        LessonExportSheetModel::Services sheet;
        // The list's delete, with Undo.
        std::function<void(const Lesson& lesson)> remove;
    };

    LessonPlayerModel(Lesson lesson, Services services, QObject* parent = nullptr);
    ~LessonPlayerModel() override;

    const Lesson& lesson() const { return m_lesson; }
    QString lessonId() const { return m_lesson.id; }
    // The name trimmed, with a full stop unless it ends in one of its own.
    QString title() const;
    // The task and "in <app>", the non-empty ones, joined by " · ".
    QString subtitle() const;
    int count() const { return int(m_lesson.steps.size()); }
    int step() const;
    void setStep(int step);
    // "Step N of M".
    QString stepLine() const;
    // "Play", or "Play from step N".
    QString playLabel() const;
    QString scrubberValue() const;
    // {number, text, label, hasPicture} per step.
    QVariantList stepValues() const;
    // The step's picture; a null image when it has none.
    Q_INVOKABLE QImage picture(int index) const;
    QStringList hintCaps() const;
    LessonExportSheetModel* sheet() const { return m_sheet.get(); }

    // The scrubber in a strip `width` wide.
    Q_INVOKABLE double progressWidth(double width) const;
    Q_INVOKABLE double knobX(double width) const;
    Q_INVOKABLE QList<double> ticks(double width) const;
    Q_INVOKABLE void dragTo(double x, double width);
    Q_INVOKABLE void increment();
    Q_INVOKABLE void decrement();

    Q_INVOKABLE void play();
    // Renders the guide and opens the sheet; nothing for a lesson that does not render.
    Q_INVOKABLE void exportPDF();
    Q_INVOKABLE void remove();

    // The list moved the step.
    void stepMoved() { Q_EMIT stepChanged(); }

Q_SIGNALS:
    void stepChanged();
    void sheetChanged();

private:
    void closeSheet();
    const QList<std::optional<QImage>>& pictures() const;

    Lesson m_lesson;
    Services m_services;
    std::unique_ptr<LessonExportSheetModel> m_sheet;
    // Read once, on first display.
    mutable std::optional<QList<std::optional<QImage>>> m_pictures;
};

} // namespace vimsel
