#include "library/page/LessonExportSheetModel.h"

#include "platform/FileLauncher.h"
#include "store/DiagnosticLog.h"

#include <QFileInfo>

namespace vimsel {

LessonExportSheetModel::LessonExportSheetModel(Lesson lesson, LessonExport::Document document, Services services,
                                               QObject* parent)
    : QObject(parent)
    , m_lesson(std::move(lesson))
    , m_document(std::move(document))
    , m_services(std::move(services))
{
}

QVariantList LessonExportSheetModel::previews() const
{
    QVariantList out;
    for (const QImage& page : m_document.previews.mid(0, 2))
        out.append(page);
    return out;
}

QString LessonExportSheetModel::facts() const
{
    const QString dot = QStringLiteral(" \u00B7 ");
    const QString pages = m_document.pages == 1 ? QStringLiteral("1 page")
                                                : QString::number(m_document.pages) + QStringLiteral(" pages");
    return m_document.fileName + dot + pages + dot + m_document.paper
        + QStringLiteral(". Only the lesson's steps and pictures.");
}

void LessonExportSheetModel::save()
{
    const QString folder = m_services.downloadsFolder ? m_services.downloadsFolder() : QString();
    const std::optional<QString> saved = LessonExport::saveToDownloads(m_document, folder);
    if (saved && hookFilled(bool(m_services.files), "library: lesson export sheet model", "files"))
        m_services.files->showInFolder(QFileInfo(*saved).path(), *saved);
    if (hookFilled(bool(m_services.showBubble), "library: lesson export sheet model", "show bubble"))
        m_services.showBubble(saved ? QStringLiteral("PDF saved to Downloads. It's open in the file manager.")
                                    : QStringLiteral("Couldn't make the PDF."));
    Q_EMIT done();
}

void LessonExportSheetModel::cancel()
{
    Q_EMIT done();
}

} // namespace vimsel
