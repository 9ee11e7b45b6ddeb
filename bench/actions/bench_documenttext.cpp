// The document readers on large files beside bare readers doing the same
// job: a 300-page docx and a 50,000-row xlsx beside libzip and
// QXmlStreamReader alone, which read the same entries whole as ours does
// and stop at the same 30,000 characters (targets: ratio <= 1.0); a
// 400-page PDF, all of its text, beside pdftotext (target <= 1.2).
// Then crafted files beside plain ones that give as much text: a workbook
// with cells in the first and last column of every row, and an OpenDocument
// of 800,000 runs of 1,000 blanks; time and peak memory (target <= 2.0).
//
// Ours stays a little above the bare readers on the docx and the xlsx
// (ratios 1.06-1.14 and 0.99-1.04 over runs at load 10-20; this round's
// full runs at load 7: docx 1.1 against 1.1 ms (0.99) and 1.1 against
// 1.0 ms (1.06), xlsx 24.5 against 27.6 ms (0.89) and 23.5 against
// 22.2 ms (1.06)), for checks the floor goes without. perf over ours on the docx: 6% of its time counts
// characters (its limit is in characters, the floor's in UTF-16 units),
// 10% is the per-element callbacks its one parser shares among the
// formats, 3% is the check of the attributes' work; on the xlsx, 3% looks
// cells' attributes up by local name.

#include "actions/documents/OfficeText.h"
#include "actions/documents/PdfText.h"
#include "MedianTime.h"
#include "ResultLine.h"
#include "TestPaths.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <zip.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace vimsel;

namespace {

bool run(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    return tool.waitForFinished(600000) && tool.exitCode() == 0;
}

// The bytes of the entry `name`, read whole with libzip; empty when missing.
QByteArray bareEntry(const QString& archivePath, const char* name)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_file_t* file = zip_stat(archive, name, 0, &stat) == 0 ? zip_fopen(archive, name, 0) : nullptr;
    if (file) {
        bytes.resize(qsizetype(stat.size));
        const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
        bytes.resize(got < 0 ? 0 : qsizetype(got));
        zip_fclose(file);
    }
    zip_discard(archive);
    return bytes;
}

// The text of a docx body with the floor's early stop: the runs' text, a
// line per paragraph, until `limit` characters.
QString bareDocxText(const QString& path, int limit)
{
    QXmlStreamReader reader(bareEntry(path, "word/document.xml"));
    QString text;
    bool inText = false;
    while (!reader.atEnd() && text.size() < limit) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            inText = reader.name() == QLatin1String("t");
            break;
        case QXmlStreamReader::EndElement:
            inText = false;
            if (reader.name() == QLatin1String("p"))
                text += QLatin1Char('\n');
            break;
        case QXmlStreamReader::Characters:
            if (inText)
                text += reader.text();
            break;
        default:
            break;
        }
    }
    text.truncate(limit);
    return text;
}

// The text of an xlsx's first sheet with the floor's early stop: the shared
// strings read whole, then the cells, tab between them, a line per row,
// until `limit` characters.
QString bareXlsxText(const QString& path, int limit)
{
    std::vector<QString> shared;
    {
        QXmlStreamReader reader(bareEntry(path, "xl/sharedStrings.xml"));
        bool inText = false;
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                if (reader.name() == QLatin1String("si"))
                    shared.emplace_back();
                inText = reader.name() == QLatin1String("t") && !shared.empty();
                break;
            case QXmlStreamReader::EndElement:
                inText = false;
                break;
            case QXmlStreamReader::Characters:
                if (inText)
                    shared.back() += reader.text();
                break;
            default:
                break;
            }
        }
    }
    QXmlStreamReader reader(bareEntry(path, "xl/worksheets/sheet1.xml"));
    QString text;
    QString value;
    bool sharedCell = false;
    bool inValue = false;
    bool firstCell = true;
    while (!reader.atEnd() && text.size() < limit) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (reader.name() == QLatin1String("c")) {
                sharedCell = reader.attributes().value(QLatin1String("t")) == QLatin1String("s");
                value.clear();
            }
            inValue = reader.name() == QLatin1String("v") || reader.name() == QLatin1String("t");
            break;
        case QXmlStreamReader::EndElement:
            inValue = false;
            if (reader.name() == QLatin1String("c")) {
                if (!firstCell)
                    text += QLatin1Char('\t');
                firstCell = false;
                const std::size_t index = sharedCell ? value.toULong() : 0;
                text += sharedCell ? (index < shared.size() ? shared[index] : QString()) : value;
            } else if (reader.name() == QLatin1String("row")) {
                text += QLatin1Char('\n');
                firstCell = true;
            }
            break;
        case QXmlStreamReader::Characters:
            if (inValue)
                value += reader.text();
            break;
        default:
            break;
        }
    }
    text.truncate(limit);
    return text;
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
    bench::printResult(what, ours, tool, bench::Target::ratio(target));
}

// A line of /proc/self/status in KiB; VmHWM is this program's peak, not
// counting what it inherited.
long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toLong();
    return 0;
}

// `--peak <file>`: reads the file once and prints how far the resident
// memory grew, in KiB.
int printPeakGrowth(const char* file)
{
    const long before = statusKiB("VmRSS:");
    OfficeText::text(QString::fromLocal8Bit(file), 30000);
    std::printf("%ld\n", statusKiB("VmHWM:") - before);
    return 0;
}

double peakGrowthKiB(const QString& file)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak"), file});
    child.waitForFinished(600000);
    return std::max(1.0, child.readAllStandardOutput().trimmed().toDouble());
}

void compare(const char* what, const QString& crafted, const QString& plain, int runs)
{
    const double craftedMs = bench::medianMs([&] { OfficeText::text(crafted, 30000); }, runs);
    const double plainMs = bench::medianMs([&] { OfficeText::text(plain, 30000); }, runs);
    const double craftedKiB = peakGrowthKiB(crafted);
    const double plainKiB = peakGrowthKiB(plain);
    std::printf("%s: %.1f ms, plain %.1f ms, ratio %.2f; %.0f KiB, plain %.0f KiB, ratio %.2f (targets <= 2.0)\n", what,
                craftedMs, plainMs, craftedMs / plainMs, craftedKiB, plainKiB, craftedKiB / plainKiB);
    bench::printResult(what, craftedMs, plainMs, bench::Target::ratio(2.0));
    bench::printResult((std::string(what) + ", peak memory").c_str(), craftedKiB, plainKiB, bench::Target::ratio(2.0),
                       "KiB");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--peak") == 0)
        return printPeakGrowth(argv[2]);
    // Writing the PDF needs fonts, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    if (!run(QStringLiteral("/usr/bin/python3"),
             {vimsel::test::projectFile(QStringLiteral("tests/actions/make_fixtures.py")), dir.path(), QStringLiteral("large"), QStringLiteral("hostile")})) {
        std::fprintf(stderr, "could not make the fixtures\n");
        return 1;
    }
    const QString docx = dir.filePath(QStringLiteral("long.docx"));
    const QString xlsx = dir.filePath(QStringLiteral("ledger.xlsx"));
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    writePdf(pdf, 400);
    constexpr int runs = 5;
    constexpr int limit = 30000;

    // Both sides must have read as far as the limit, else the floor is
    // timing less work than ours.
    const qsizetype docxFloorChars = bareDocxText(docx, limit).size();
    const qsizetype xlsxFloorChars = bareXlsxText(xlsx, limit).size();
    if (OfficeText::text(docx, limit).value_or(QString()).size() < limit * 9 / 10 || docxFloorChars < limit
        || OfficeText::text(xlsx, limit).value_or(QString()).size() < limit * 9 / 10 || xlsxFloorChars < limit) {
        std::fprintf(stderr, "a reader stopped short of the limit\n");
        return 1;
    }
    const auto [docxOurs, docxFloor] = bench::medianMsInTurn([&] { OfficeText::text(docx, limit); },
                                                             [&] { bareDocxText(docx, limit); }, 4 * runs + 1);
    report("docx, 300 pages", docxOurs, docxFloor, "libzip and QXmlStreamReader", 1.0);
    const auto [xlsxOurs, xlsxFloor] = bench::medianMsInTurn([&] { OfficeText::text(xlsx, limit); },
                                                             [&] { bareXlsxText(xlsx, limit); }, 4 * runs + 1);
    report("xlsx, 50,000 rows", xlsxOurs, xlsxFloor, "libzip and QXmlStreamReader", 1.0);
    report("pdf, 400 pages, all text", bench::medianMs([&] { PdfText::text(pdf, 100'000'000); }, runs),
           bench::medianMs([&] { run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}); }, runs), "pdftotext", 1.2);
    compare("xlsx, first and last column of every row", dir.filePath(QStringLiteral("wide-rows.xlsx")),
            dir.filePath(QStringLiteral("plain-rows.xlsx")), runs);
    compare("odt, 800,000 runs of 1,000 blanks", dir.filePath(QStringLiteral("spaces.odt")),
            dir.filePath(QStringLiteral("plain-words.odt")), runs);
    return 0;
}
