#include "actions/documents/ActiveDocument.h"

#include "actions/documents/OfficeText.h"
#include "actions/documents/PdfText.h"
#include "actions/documents/PictureFile.h"
#include "actions/documents/RichText.h"
#include "kit/Graphemes.h"
#include "platform/RegularFile.h"
#include "store/DiagnosticLog.h"

#include <QFileInfo>

namespace vimsel {

namespace {

QSet<QString> setOf(std::initializer_list<const char*> names, const QSet<QString>& more = {})
{
    QSet<QString> set = more;
    for (const char* name : names)
        set.insert(QString::fromLatin1(name));
    return set;
}

// Read by the zip and XML path (odt before the rich-text readers).
const QSet<QString>& officeExtensions()
{
    static const QSet<QString> set = setOf({"docx", "xlsx", "pptx", "odt"});
    return set;
}

const QSet<QString>& pictureExtensions()
{
    static const QSet<QString> set = setOf({"png", "jpg", "jpeg", "heic", "tiff", "gif", "webp"});
    return set;
}

const QSet<QString>& richExtensions()
{
    static const QSet<QString> set = setOf({"rtf", "rtfd", "doc", "odt", "webarchive"});
    return set;
}

constexpr qint64 maxPdfBytes = 299'999'999;
constexpr qint64 officeBytesBelow = 50'000'000;
constexpr qint64 maxPictureBytes = 59'999'999;
constexpr qint64 richBytesBelow = 50'000'000;

} // namespace

const QSet<QString>& ActiveDocument::codeExtensions()
{
    static const QSet<QString> set = setOf({"swift", "py", "js", "ts", "tsx", "jsx", "json", "html", "css", "xml", "yaml",
                                            "yml", "sh", "zsh", "rb", "go", "rs", "java", "kt", "toml", "sql", "c", "h",
                                            "m", "cpp"});
    return set;
}

const QSet<QString>& ActiveDocument::textExtensions()
{
    static const QSet<QString> set = setOf({"txt", "md", "markdown", "csv", "log"}, codeExtensions());
    return set;
}

const QSet<QString>& ActiveDocument::readableExtensions()
{
    static const QSet<QString> set =
        setOf({"pdf", "docx", "xlsx", "pptx"}, textExtensions()) + pictureExtensions() + richExtensions();
    return set;
}

QString ActiveDocument::numberLines(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList numbered;
    numbered.reserve(lines.size());
    for (qsizetype k = 0; k < lines.size(); ++k)
        numbered.append(QString::asprintf("%4lld", static_cast<long long>(k + 1)) + QStringLiteral("\u2502 ")
                        + lines.at(k));
    return numbered.join(QLatin1Char('\n'));
}

std::optional<QString> ActiveDocument::pictureText(const QString& path, std::stop_token stop) const
{
    const auto image = PictureFile::load(path);
    if (!image || stop.stop_requested()
        || !hookFilled(bool(m_services.recognizeText), "actions: active document text", "recognize text"))
        return std::nullopt;
    const auto lines = m_services.recognizeText(*image);
    if (!lines)
        return std::nullopt;
    if (lines->isEmpty())
        return QStringLiteral("(A picture with no readable text.)");
    return lines->join(QLatin1Char('\n'));
}

std::optional<ActiveDocument::Document> ActiveDocument::readText(const QString& path, int limit,
                                                                 std::stop_token stop) const
{
    if (limit <= 0)
        return std::nullopt;
    const QFileInfo info(path);
    const QString ext = info.suffix().toLower();
    // Only regular files, opened without blocking or following a link; each
    // reader opens the file the same way again. An rtfd is a folder whose
    // text file its reader opens inside it.
    std::optional<platform::RegularFile> file;
    if (ext != QLatin1String("rtfd")) {
        file = platform::RegularFile::open(path);
        if (!file)
            return std::nullopt;
    }
    const qint64 size = file ? file->size() : 0;
    bool alreadyCut = false;
    QString text;
    if (ext == QLatin1String("pdf")) {
        if (size > maxPdfBytes)
            return std::nullopt;
        const auto pdf = PdfText::text(path, limit, stop);
        if (!pdf)
            return std::nullopt;
        text = *pdf;
    } else if (textExtensions().contains(ext)) {
        text = QString::fromUtf8(file->read(qint64(limit) * 4));
    } else if (officeExtensions().contains(ext)) {
        if (size >= officeBytesBelow || stop.stop_requested())
            return std::nullopt;
        const auto office = OfficeText::text(path, limit);
        if (!office)
            return std::nullopt;
        text = *office;
        alreadyCut = text.endsWith(OfficeText::truncationMarker);
    } else if (pictureExtensions().contains(ext)) {
        if (size > maxPictureBytes || stop.stop_requested())
            return std::nullopt;
        const auto picture = pictureText(path, stop);
        if (!picture)
            return std::nullopt;
        text = *picture;
    } else if (richExtensions().contains(ext)) {
        if (size >= richBytesBelow || stop.stop_requested())
            return std::nullopt;
        const auto rich = RichText::text(path, limit, stop);
        if (!rich)
            return std::nullopt;
        text = *rich;
    } else {
        return std::nullopt;
    }

    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QString body;
    bool truncated = alreadyCut;
    if (codeExtensions().contains(ext)) {
        body = numberLines(Graphemes::left(text, limit));
        truncated = truncated || Graphemes::count(text) > limit;
    } else {
        body = Graphemes::left(trimmed, limit);
        truncated = truncated || Graphemes::count(trimmed) > limit;
    }
    if (Graphemes::count(body) > limit) {
        body = Graphemes::left(body, limit);
        const qsizetype lastBreak = body.lastIndexOf(QLatin1Char('\n'));
        if (lastBreak >= 0 && Graphemes::count(body.left(lastBreak)) > limit / 2)
            body.truncate(lastBreak);
        truncated = true;
    }
    return Document{info.fileName(), body, truncated};
}

} // namespace vimsel
