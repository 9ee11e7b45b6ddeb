#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QXmlStreamAttributes>

#include <optional>

namespace vimsel {

// The text of Office Open XML files (docx, xlsx, pptx) and of OpenDocument
// text (odt), with a little Markdown structure: headings, bullets, one block
// per sheet or slide. Every step is bounded: bytes extracted per file, sheets,
// rows, slides and the characters of the result. Blocking; call it off the
// main thread. It keeps no state, so several files may be read at once.
class OfficeText {
public:
    static constexpr qint64 extractionBudget = 20 * 1024 * 1024;
    static constexpr int maxSheets = 200;
    static constexpr int rowCap = 2000;
    static constexpr int maxSlides = 500;
    // Columns of a sheet: A to XFD.
    static constexpr int maxColumns = 16384;
    static const QString truncationMarker;

    // The document's text, at most `limit` characters; none when the file
    // is not one of the formats, unreadable, damaged or without text.
    static std::optional<QString> text(const QString& path, int limit);

    static std::optional<QString> xlsxText(const QString& path, const QStringList& entries, qint64& budget);
    static std::optional<QString> docxText(const QString& path, const QStringList& entries, qint64& budget);
    static std::optional<QString> pptxText(const QString& path, const QStringList& entries, qint64& budget);
    static std::optional<QString> odtText(const QString& path, const QStringList& entries, qint64& budget);

    // The number just before ".xml" at the end of a part name.
    static std::optional<qint64> fileNumber(const QString& name);
    // A relationship target resolved from a folder inside the archive.
    static std::optional<QString> resolve(const QString& target, const QString& base);
    // `text` cut to `limit` characters, ending with the marker when cut.
    static QString capped(const QString& text, int limit);
    static QString localName(const QString& name);
    static std::optional<QString> attribute(const QString& name, const QXmlStreamAttributes& attributes);
    // The zero-based column of a cell reference ("B7" gives 1); none past
    // the last column a sheet can have.
    static std::optional<int> columnIndex(const QString& reference);
};

} // namespace vimsel
