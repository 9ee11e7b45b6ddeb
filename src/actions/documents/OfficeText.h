#pragma once

#include <QString>
#include <QXmlStreamAttributes>

#include <optional>

namespace vimsel {

// The text of Office Open XML files (docx, xlsx, pptx) and of OpenDocument
// text (odt), with a little Markdown structure: headings, bullets, one block
// per sheet or slide. Every step is bounded: bytes extracted per file, the
// nesting and attributes of each part, sheets, rows and slides, and the text
// gathered, which one output budget for the whole document stops as it
// grows or once the lines kept hold more characters than the limit. Blocking; call it off the main thread. It keeps no state, so
// several files may be read at once.
class OfficeText {
public:
    static constexpr qint64 extractionBudget = 20 * 1024 * 1024;
    static constexpr int maxSheets = 200;
    static constexpr int rowCap = 2000;
    static constexpr int maxSlides = 500;
    // Columns of a sheet: A to XFD.
    static constexpr int maxColumns = 16384;
    // Element nesting of a part; a deeper part is unreadable.
    static constexpr int maxDepth = 256;
    // Text gathered per character of the caller's limit, in UTF-16 units.
    static constexpr int outputUnitsPerCharacter = 4;
    static const QString truncationMarker;

    // The document's text, at most `limit` characters; none when the file
    // is not one of the formats, not a regular file, damaged or without
    // text. A text cut short, here or by the output budget, ends with the
    // marker.
    static std::optional<QString> text(const QString& path, int limit);

    // The number just before ".xml" at the end of a part name.
    static std::optional<qint64> fileNumber(const QString& name);
    // A relationship target resolved from a folder inside the archive.
    static std::optional<QString> resolve(const QString& target, const QString& base);
    // `text` cut to `limit` characters, ending with the marker when cut.
    static QString capped(const QString& text, int limit);
    // The part of a qualified name after its prefix: "w:p" gives "p".
    static QStringView localName(QStringView name);
    static std::optional<QString> attribute(const QString& name, const QXmlStreamAttributes& attributes);
    // The zero-based column of a cell reference ("B7" gives 1); none past
    // the last column a sheet can have.
    static std::optional<int> columnIndex(const QString& reference);
};

} // namespace vimsel
