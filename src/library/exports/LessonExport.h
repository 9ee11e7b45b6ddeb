#pragma once

#include "library/api/Lesson.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QLocale>
#include <QRectF>
#include <QString>

#include <optional>

namespace vimsel {

class LessonStore;

namespace platform {
class LocaleDateFormat;
}

// A saved lesson as a printable PDF: a title block, one block per step
// (number, instruction, the control, the keys, the picture), a running
// header from the second page and a numbered footer on every page; saved
// into Downloads under a free name. Main thread.
class LessonExport {
public:
    struct Document {
        QString id;
        QByteArray data;
        int pages = 0;
        // "A4" or "US Letter".
        QString paper;
        QString fileName;
        // The first two pages.
        QList<QImage> previews;
    };

    struct Rendering {
        QByteArray data;
        int pages = 0;
    };

    struct Services {
        // The step pictures.
        const LessonStore* lessons = nullptr;
        platform::LocaleDateFormat* dates = nullptr;
        // The user's region: US Letter in the Americas that use it, else A4.
        QLocale::Territory territory = QLocale::AnyTerritory;
    };

    static constexpr int stemLimit = 70;
    static constexpr int lastNumber = 10000;

    explicit LessonExport(Services services);

    // None for a lesson without steps or a rendering that failed.
    std::optional<Document> document(const Lesson& lesson) const;
    // Draws the lesson; the footers say "n of total" once the total is known.
    std::optional<Rendering> render(const Lesson& lesson, std::optional<int> total) const;
    // The path saved at, or none.
    static std::optional<QString> saveToDownloads(const Document& document, const QString& downloadsFolder);

    // 612 × 792 points for the US Letter regions, else 595.28 × 841.89.
    static QRectF pageRect(QLocale::Territory territory);
    // The name without "/", ":", "\", line breaks and control characters,
    // pieces joined by "-"; "Vimsel Lesson" when nothing is left; 70 at most.
    static QString fileStem(const QString& name);
    static QList<QImage> previews(const QByteArray& pdf, int count);

private:
    Services m_services;
};

} // namespace vimsel
