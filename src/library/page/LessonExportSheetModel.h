#pragma once

#include "library/api/Lesson.h"
#include "library/exports/LessonExport.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vimsel {

namespace platform {
class FileLauncher;
}

// The sheet that shows a lesson's rendered printable guide (its first two
// pages, name, pages and paper) and saves it into Downloads, shows the file
// in the file manager and says the outcome in the cursor's bubble. Main
// thread.
class LessonExportSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the lesson player")
    Q_PROPERTY(QVariantList previews READ previews CONSTANT)
    Q_PROPERTY(QString facts READ facts CONSTANT)

public:
    struct Services {
        std::function<QString()> downloadsFolder;
        platform::FileLauncher* files = nullptr;
        // The companion cursor's bubble for its standard time.
        std::function<void(const QString& text)> showBubble;
    };

    LessonExportSheetModel(Lesson lesson, LessonExport::Document document, Services services,
                           QObject* parent = nullptr);

    const Lesson& lesson() const { return m_lesson; }
    const LessonExport::Document& document() const { return m_document; }
    // The first two pages, as images.
    QVariantList previews() const;
    // "<file> · 1 page · A4. Only the lesson's steps and pictures."
    QString facts() const;

    // Saves, reveals the file and tells the outcome; then the sheet is done.
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    // The sheet closes.
    void done();

private:
    Lesson m_lesson;
    LessonExport::Document m_document;
    Services m_services;
};

} // namespace vimsel
