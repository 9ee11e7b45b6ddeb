#include "library/exports/LessonExport.h"

#include "kit/Graphemes.h"
#include "kit/pdf/PdfDocument.h"
#include "library/exports/DownloadsFile.h"
#include "library/exports/LessonPages.h"
#include "platform/LocaleDateFormat.h"
#include "store/DiagnosticLog.h"
#include "store/JsonCoding.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QUuid>

#include <memory>

namespace vimsel {

namespace {

constexpr int minimumBytes = 100;

bool isLetterRegion(QLocale::Territory territory)
{
    switch (territory) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Philippines:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::CostaRica:
    case QLocale::Guatemala:
    case QLocale::Panama:
    case QLocale::ElSalvador:
    case QLocale::Venezuela:
        return true;
    default:
        return false;
    }
}

bool isBreak(QChar c)
{
    return c.category() == QChar::Other_Control || c == u'/' || c == u':' || c == u'\\' || c == QChar(0x2028)
        || c == QChar(0x2029);
}

} // namespace

LessonExport::LessonExport(Services services) : m_services(std::move(services)) {}

QRectF LessonExport::pageRect(QLocale::Territory territory)
{
    return isLetterRegion(territory) ? QRectF(0, 0, 612, 792) : QRectF(0, 0, 595.28, 841.89);
}

QString LessonExport::fileStem(const QString& name)
{
    QStringList pieces;
    QString piece;
    for (QChar c : name) {
        if (!isBreak(c)) {
            piece += c;
            continue;
        }
        if (!piece.isEmpty())
            pieces << piece;
        piece.clear();
    }
    if (!piece.isEmpty())
        pieces << piece;
    const QString stem = pieces.join(u'-').trimmed();
    return Graphemes::left(stem.isEmpty() ? QStringLiteral("Vimsel Lesson") : stem, stemLimit);
}

std::optional<LessonExport::Rendering> LessonExport::render(const Lesson& lesson, std::optional<int> total) const
{
    const QRectF page = pageRect(m_services.territory);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    int pages = 0;
    bool drawn = false;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(page.size(), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        LessonPages::Services services;
        services.lessons = m_services.lessons;
        if (hookFilled(bool(m_services.dates), "library: lesson export", "dates"))
            services.date = m_services.dates->format(lesson.created.toLocalTime(), QStringLiteral("dMMMMy"));
        LessonPages pagesDrawn(painter, writer, page, lesson, total, services);
        drawn = pagesDrawn.draw();
        pages = pagesDrawn.pages();
        painter.end();
    }
    if (!drawn || bytes.size() <= minimumBytes)
        return std::nullopt;
    return Rendering{bytes, pages};
}

std::optional<LessonExport::Document> LessonExport::document(const Lesson& lesson) const
{
    if (lesson.steps.isEmpty())
        return std::nullopt;
    const std::optional<Rendering> counted = render(lesson, std::nullopt);
    if (!counted)
        return std::nullopt;
    const std::optional<Rendering> rendering = render(lesson, counted->pages);
    if (!rendering)
        return std::nullopt;
    Document out;
    out.id = json::uuidText(QUuid::createUuid());
    out.data = rendering->data;
    out.pages = rendering->pages;
    out.paper = pageRect(m_services.territory).width() < 600 ? QStringLiteral("A4") : QStringLiteral("US Letter");
    out.fileName = fileStem(lesson.name) + QStringLiteral(".pdf");
    out.previews = previews(out.data, 2);
    return out;
}

QList<QImage> LessonExport::previews(const QByteArray& pdf, int count)
{
    QList<QImage> out;
    const std::unique_ptr<PdfDocument> document = PdfDocument::fromData(pdf);
    if (!document)
        return out;
    for (int index = 0; index < std::min(count, document->pages()); ++index) {
        if (QImage page = document->render(index, 72); !page.isNull())
            out << std::move(page);
    }
    return out;
}

std::optional<QString> LessonExport::saveToDownloads(const Document& document, const QString& downloadsFolder)
{
    if (downloadsFolder.isEmpty() || !QDir().mkpath(downloadsFolder) || document.data.size() <= minimumBytes)
        return std::nullopt;
    const QString temporary = QDir(downloadsFolder)
                                  .filePath(QStringLiteral(".vimsel-lesson-")
                                            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                            + QStringLiteral(".pdf"));
    std::optional<QString> saved;
    QFile file(temporary);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(document.data) == document.data.size()
        && file.flush()) {
        file.close();
        QString stem = document.fileName;
        if (stem.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            stem.chop(4);
        const DownloadsFile::Names numbered = DownloadsFile::numbered(stem, QStringLiteral("pdf"));
        saved = DownloadsFile::moveIn(temporary, downloadsFolder,
                                      [&](int attempt) -> std::optional<QString> {
                                          if (attempt == 1)
                                              return document.fileName;
                                          if (attempt <= lastNumber)
                                              return numbered(attempt);
                                          if (attempt == lastNumber + 1)
                                              return stem + QLatin1Char('-')
                                                  + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                                  + QStringLiteral(".pdf");
                                          return std::nullopt;
                                      });
    }
    file.close();
    QFile::remove(temporary);
    return saved;
}

} // namespace vimsel
