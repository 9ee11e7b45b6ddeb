#include "actions/documents/PdfText.h"

#include "kit/Graphemes.h"
#include "store/RegularFile.h"

#include <QFile>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <memory>
#include <mutex>

namespace vimsel {

namespace {

void quietPoppler()
{
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

} // namespace

std::optional<QString> PdfText::text(const QString& path, int limit, std::stop_token stop)
{
    quietPoppler();
    const std::optional<RegularFile> file = RegularFile::open(path);
    if (!file)
        return std::nullopt;
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_file(QFile::encodeName(file->procPath()).toStdString()));
    if (!document || document->is_locked())
        return std::nullopt;
    const int pages = std::min(document->pages(), maxPages);
    QString text;
    for (int index = 0; index < pages; ++index) {
        if (stop.stop_requested() || (text.size() >= limit && Graphemes::count(text) >= limit))
            continue;
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        if (page) {
            const poppler::byte_array bytes = page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
            text.append(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
        }
        text.append(QLatin1Char('\n'));
    }
    if (stop.stop_requested())
        return std::nullopt;
    return text;
}

} // namespace vimsel
