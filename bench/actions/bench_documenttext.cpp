// The document readers beside the usual command-line tools on large files:
// a 300-page docx beside docx2txt and a 50,000-row xlsx beside xlsx2csv
// (targets: ratio <= 1.0), a 400-page PDF beside pdftotext (target <= 1.2).

#include "actions/documents/OfficeText.h"
#include "actions/documents/PdfText.h"
#include "MedianTime.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace vimsel;

namespace {

bool run(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    return tool.waitForFinished(600000) && tool.exitCode() == 0;
}

void writePdf(const QString& file, int pages)
{
    QPdfWriter writer(file);
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        for (int line = 0; line < 40; ++line)
            painter.drawText(QPointF(50, 60 + line * 18),
                             QStringLiteral("Page %1, line %2: the quarterly numbers went up again.").arg(page).arg(line));
    }
}

void report(const char* what, double ours, double tool, const char* toolName, double target)
{
    std::printf("%s: %.1f ms, %s %.1f ms, ratio %.2f (target <= %.1f)\n", what, ours, toolName, tool, ours / tool, target);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    if (!run(QStringLiteral("/usr/bin/python3"), {QStringLiteral(DOCUMENT_FIXTURES), dir.path(), QStringLiteral("large")})) {
        std::fprintf(stderr, "could not make the fixtures\n");
        return 1;
    }
    const QString docx = dir.filePath(QStringLiteral("long.docx"));
    const QString xlsx = dir.filePath(QStringLiteral("ledger.xlsx"));
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    writePdf(pdf, 400);
    constexpr int runs = 5;
    constexpr int limit = 30000;

    report("docx, 300 pages", bench::medianMs([&] { OfficeText::text(docx, limit); }, runs),
           bench::medianMs([&] { run(QStringLiteral("docx2txt"), {docx, QStringLiteral("-")}); }, runs), "docx2txt", 1.0);
    report("xlsx, 50,000 rows", bench::medianMs([&] { OfficeText::text(xlsx, limit); }, runs),
           bench::medianMs([&] { run(QStringLiteral("xlsx2csv"), {xlsx}); }, runs), "xlsx2csv", 1.0);
    report("pdf, 400 pages, all text", bench::medianMs([&] { PdfText::text(pdf, 100'000'000); }, runs),
           bench::medianMs([&] { run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}); }, runs), "pdftotext", 1.2);
    return 0;
}
