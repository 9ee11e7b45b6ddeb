#include "jobpage/FileRowModel.h"

#include "jobpage/PageModel.h"
#include "jobpage/PageValues.h"

#include <QFileInfo>

namespace vimsel {

std::optional<QString> FileRowModel::file() const
{
    if (!page() || !page()->job())
        return std::nullopt;
    const auto finder = [this](const QString& name) { return page()->outputFile(name); };
    const std::optional<QUrl> url = m_output.isEmpty() ? PageValues::fileURL(PageFileRow{m_raw, m_name, m_note}, finder)
                                                        : finder(m_output);
    return url ? std::optional<QString>(url->toLocalFile()) : std::nullopt;
}

QString FileRowModel::shownName() const
{
    if (!m_output.isEmpty())
        return m_output;
    const std::optional<QString> found = file();
    return found ? QFileInfo(*found).fileName() : m_name;
}

QString FileRowModel::secondLine() const
{
    if (!found())
        return QStringLiteral("Not in the folder yet");
    return m_note.isEmpty() ? QStringLiteral("Output file") : m_note;
}

bool FileRowModel::primary() const
{
    const std::optional<QString> deliverable = page() ? page()->deliverable() : std::nullopt;
    if (!deliverable || !found())
        return false;
    if (!m_output.isEmpty())
        return *deliverable == m_output;
    return QFileInfo(*deliverable).fileName() == shownName();
}

void FileRowModel::open()
{
    if (const std::optional<QString> found = file(); found && page())
        page()->actions()->openFile(*found);
}

void FileRowModel::preview()
{
    if (const std::optional<QString> found = file(); found && page())
        page()->actions()->preview(*found);
}

} // namespace vimsel
