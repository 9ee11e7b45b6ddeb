#include "actions/documents/RichText.h"

#include "platform/ChildProcess.h"
#include "platform/RegularFile.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

#include <plist/plist.h>

#include <memory>

namespace vimsel {

namespace {

constexpr qint64 maxWebArchiveBytes = 50'000'000;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};

std::optional<QString> webArchiveText(const QString& path)
{
    const std::optional<platform::RegularFile> file = platform::RegularFile::open(path);
    if (!file)
        return std::nullopt;
    const QByteArray bytes = file->read(maxWebArchiveBytes);
    plist_t raw = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &raw);
    const std::unique_ptr<void, PlistFree> root(raw);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;
    plist_t main = plist_dict_get_item(root.get(), "WebMainResource");
    if (!main || plist_get_node_type(main) != PLIST_DICT)
        return std::nullopt;
    plist_t data = plist_dict_get_item(main, "WebResourceData");
    if (!data || plist_get_node_type(data) != PLIST_DATA)
        return std::nullopt;
    char* content = nullptr;
    uint64_t length = 0;
    plist_get_data_val(data, &content, &length);
    const std::unique_ptr<char, decltype(&std::free)> owned(content, &std::free);
    if (!content)
        return std::nullopt;
    QString encoding = QStringLiteral("utf-8");
    if (plist_t name = plist_dict_get_item(main, "WebResourceTextEncodingName");
        name && plist_get_node_type(name) == PLIST_STRING) {
        char* value = nullptr;
        plist_get_string_val(name, &value);
        if (value)
            encoding = QString::fromUtf8(value);
        std::free(value);
    }
    QStringDecoder decoder(encoding.toUtf8().constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return RichText::htmlText(decoder.decode(QByteArrayView(content, static_cast<qsizetype>(length))));
}

} // namespace

QString RichText::htmlText(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

std::optional<QByteArray> RichText::runTool(const QString& program, const QStringList& arguments, qint64 cap,
                                            std::stop_token stop)
{
    const QString executable = QStandardPaths::findExecutable(program);
    const QString limiter = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
    if (executable.isEmpty() || limiter.isEmpty() || stop.stop_requested())
        return std::nullopt;
    // Tools that write side files (pictures) write them into a folder of their own.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return std::nullopt;
    const platform::ChildProcess::Result run = platform::ChildProcess::run(
        {limiter,
         QStringList{QStringLiteral("--as=%1").arg(toolMemoryBytes),
                     QStringLiteral("--cpu=%1").arg(toolProcessorSeconds), QStringLiteral("--"), executable}
             + arguments,
         std::nullopt, scratch.path()},
        toolTimeLimitMs, cap, stop);
    if (!run.cut && run.exitCode != 0)
        return std::nullopt;
    return run.output;
}

std::optional<QString> RichText::text(const QString& path, int limit, std::stop_token stop)
{
    if (limit <= 0 || stop.stop_requested())
        return std::nullopt;
    const QString ext = QFileInfo(path).suffix().toLower();
    const qint64 cap = qint64(limit) * 4;
    if (ext == QLatin1String("webarchive"))
        return webArchiveText(path);
    if (ext == QLatin1String("doc")) {
        const std::optional<platform::RegularFile> file = platform::RegularFile::open(path);
        if (!file)
            return std::nullopt;
        std::optional<QByteArray> bytes = runTool(QStringLiteral("antiword"),
                                                  {QStringLiteral("-m"), QStringLiteral("UTF-8.txt"), QStringLiteral("-w"),
                                                   QStringLiteral("0"), file->childPath()},
                                                  cap, stop);
        // antiword refuses a document whose text stream is short.
        if (!bytes || bytes->trimmed().isEmpty())
            bytes = runTool(QStringLiteral("catdoc"),
                            {QStringLiteral("-d"), QStringLiteral("utf-8"), QStringLiteral("-w"), file->childPath()}, cap,
                            stop);
        if (!bytes)
            return std::nullopt;
        return QString::fromUtf8(*bytes);
    }
    std::optional<platform::RegularFile> rtf;
    if (ext == QLatin1String("rtfd"))
        rtf = platform::RegularFile::openIn(path, QStringLiteral("TXT.rtf"));
    else if (ext == QLatin1String("rtf"))
        rtf = platform::RegularFile::open(path);
    if (!rtf)
        return std::nullopt;
    // The HTML form keeps characters beyond Latin-1 that the text form drops;
    // its markup is bounded by the same cap, counted twice over.
    const auto bytes = runTool(QStringLiteral("unrtf"),
                               {QStringLiteral("--html"), QStringLiteral("--nopict"), rtf->childPath()}, cap * 2, stop);
    if (!bytes)
        return std::nullopt;
    return htmlText(QString::fromUtf8(*bytes));
}

} // namespace vimsel
