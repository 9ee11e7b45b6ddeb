#include "actions/documents/PdfText.h"

#include "kit/Graphemes.h"
#include "kit/pdf/PdfDocument.h"
#include "platform/RegularFile.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vimsel {

namespace {

// Readers work side by side on a long file, each on a document of its own
// (one document is not safe to share between threads).
constexpr int mostReaders = 4;
constexpr int pagesPerReader = 8;

// The pages' text joined in page order as pages come in, in any order,
// until the text reaches the limit.
class PageJoin {
public:
    PageJoin(int pages, int limit)
        : m_pages(size_t(pages))
        , m_done(size_t(pages), false)
        , m_limit(limit)
        , m_end(pages)
    {
    }

    // The next page to read; none once every page is taken or the text is full.
    std::optional<int> take()
    {
        const int index = m_next++;
        if (index >= m_end.load())
            return std::nullopt;
        return index;
    }

    void add(int index, QString text)
    {
        const std::lock_guard lock(m_mutex);
        m_pages[size_t(index)] = std::move(text);
        m_done[size_t(index)] = true;
        while (m_joined < int(m_pages.size()) && m_done[size_t(m_joined)] && m_joined < m_end.load()) {
            if (m_text.size() >= m_limit && Graphemes::count(m_text) >= m_limit) {
                m_end = m_joined;
                break;
            }
            m_text.append(m_pages[size_t(m_joined)]);
            m_text.append(QLatin1Char('\n'));
            m_pages[size_t(m_joined)].clear();
            ++m_joined;
        }
    }

    QString text() { return std::move(m_text); }

private:
    std::mutex m_mutex;
    std::vector<QString> m_pages;
    std::vector<bool> m_done;
    const int m_limit;
    std::atomic<int> m_next = 0;
    std::atomic<int> m_end;  // pages from here on are not wanted
    int m_joined = 0;
    QString m_text;
};

} // namespace

std::optional<QString> PdfText::text(const QString& path, int limit, std::stop_token stop)
{
    const std::optional<platform::RegularFile> file = platform::RegularFile::open(path);
    if (!file)
        return std::nullopt;
    const QString name = file->procPath();
    const std::unique_ptr<PdfDocument> document = PdfDocument::open(name);
    if (!document)
        return std::nullopt;
    const int pages = std::min(document->pages(), maxPages);
    PageJoin join(pages, limit);
    const auto read = [&join, &stop](const PdfDocument& from) {
        while (!stop.stop_requested())
            if (const std::optional<int> index = join.take())
                join.add(*index, from.pageText(*index));
            else
                return;
    };
    const int readers = std::clamp(std::min(QThread::idealThreadCount(), pages / pagesPerReader), 1, mostReaders);
    {
        std::vector<std::jthread> others;
        for (int i = 1; i < readers; ++i) {
            try {
                others.emplace_back([&name, &read] {
                    if (const std::unique_ptr<PdfDocument> own = PdfDocument::open(name))
                        read(*own);
                });
            } catch (const std::system_error&) {
                break;  // fewer readers
            }
        }
        read(*document);
    }
    if (stop.stop_requested())
        return std::nullopt;
    return join.text();
}

} // namespace vimsel
