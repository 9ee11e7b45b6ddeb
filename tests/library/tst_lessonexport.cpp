#include "FakeLocaleDateFormat.h"
#include "Prerequisite.h"
#include "TempDataFolder.h"
#include "kit/BrandFonts.h"
#include "library/exports/LessonExport.h"
#include "library/exports/LessonPages.h"
#include "library/lessons/SavedLessons.h"
#include "store/JsonCoding.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace vimsel;

namespace {

// What a poppler tool prints for a PDF file.
QString tool(const QString& program, QStringList arguments, const QByteArray& pdf, int* exitCode = nullptr)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lesson.pdf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(pdf);
    file.close();
    arguments << path;
    if (program == QLatin1String("pdftotext"))
        arguments << QStringLiteral("-");
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pageText(const QByteArray& pdf, int page)
{
    const QString number = QString::number(page);
    return tool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), number, QStringLiteral("-l"), number}, pdf);
}

Lesson lesson(int steps, const QString& name = QStringLiteral("Send the invoice"))
{
    Lesson out;
    out.id = json::uuidText(QUuid::createUuid());
    out.name = name;
    out.appName = QStringLiteral("Mail");
    out.task = QStringLiteral("attach the report and send it");
    out.created = QDateTime(QDate(2026, 3, 14), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < steps; ++i)
        out.steps << LessonStep{LessonStep::Kind::click, QStringLiteral("Click the button number %1").arg(i + 1)};
    return out;
}

} // namespace

class TestLessonExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void paperByRegion_data();
    void paperByRegion();
    void numbersPagesOfTheWhole();
    void titleBlockAndSteps();
    void emptyFieldsAndOneStep();
    void blockThatDoesNotFitMovesWhole();
    void brandFace();
    void keyCaps_data();
    void keyCaps();
    void fileStems_data();
    void fileStems();
    void savesUnderFreeNames();

private:
    LessonExport exporter(QLocale::Territory territory = QLocale::UnitedKingdom)
    {
        return LessonExport(LessonExport::Services{m_lessons.get(), &m_dates, territory});
    }

    test::TempDataFolder m_data;
    test::FakeLocaleDateFormat m_dates;
    std::unique_ptr<SavedLessons> m_lessons;
};

void TestLessonExport::initTestCase()
{
    for (const char* program : {"pdfinfo", "pdftotext", "pdffonts", "pdfimages", "qpdf"})
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            VIMSEL_MISSING_PREREQUISITE(QByteArray(program) + " (poppler-utils, qpdf)");
    QVERIFY(registerInterfaceFonts());
    m_lessons = std::make_unique<SavedLessons>(m_data.file(QStringLiteral("lessons.json")));
}

void TestLessonExport::paperByRegion_data()
{
    QTest::addColumn<QLocale::Territory>("territory");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("box");
    QTest::newRow("US") << QLocale::UnitedStates << "US Letter" << "612 x 792 pts (letter)";
    QTest::newRow("Philippines") << QLocale::Philippines << "US Letter" << "612 x 792 pts (letter)";
    QTest::newRow("GB") << QLocale::UnitedKingdom << "A4" << "595 x 842 pts (A4)";
    QTest::newRow("no region") << QLocale::AnyTerritory << "A4" << "595 x 842 pts (A4)";
}

void TestLessonExport::paperByRegion()
{
    QFETCH(QLocale::Territory, territory);
    QFETCH(QString, paper);
    QFETCH(QString, box);
    const std::optional<LessonExport::Document> document = exporter(territory).document(lesson(2));
    QVERIFY(document);
    QCOMPARE(document->paper, paper);
    const QString info = tool(QStringLiteral("pdfinfo"), {}, document->data);
    QVERIFY2(info.contains(QStringLiteral("Page size:       ") + box), qPrintable(info));
    QCOMPARE(document->previews.size(), 1);
    QCOMPARE(document->previews[0].width(), territory == QLocale::UnitedStates || territory == QLocale::Philippines ? 612 : 595);
}

void TestLessonExport::numbersPagesOfTheWhole()
{
    const std::optional<LessonExport::Document> document = exporter().document(lesson(30));
    QVERIFY(document);
    QCOMPARE(document->pages, 3);
    QVERIFY(tool(QStringLiteral("pdfinfo"), {}, document->data).contains(QStringLiteral("Pages:           3")));
    for (int page = 1; page <= 3; ++page)
        QVERIFY2(pageText(document->data, page).contains(QStringLiteral("%1 of 3").arg(page)),
                 qPrintable(pageText(document->data, page)));
    QCOMPARE(document->previews.size(), 2);
    QCOMPARE(document->fileName, QStringLiteral("Send the invoice.pdf"));
    int exitCode = -1;
    tool(QStringLiteral("qpdf"), {QStringLiteral("--check")}, document->data, &exitCode);
    QCOMPARE(exitCode, 0);
}

void TestLessonExport::titleBlockAndSteps()
{
    Lesson made = lesson(0);
    LessonStep keys(LessonStep::Kind::keys, QStringLiteral("Press the shortcut"));
    keys.keys = QStringLiteral("⌘⇧K");
    made.steps << LessonStep{LessonStep::Kind::click, QStringLiteral("Click Save"), QStringLiteral("Save")} << keys;
    // A pictured step: its picture is drawn into the page.
    m_lessons->stagePicture([] {
        QImage image(640, 400, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }(), 0, QRectF(0, 0, 1, 1));
    made = m_lessons->attachPictures(made, 0);
    const std::optional<LessonExport::Document> document = exporter().document(made);
    QVERIFY(document);
    const QString text = pageText(document->data, 1);
    QVERIFY2(text.contains(QStringLiteral("Send the invoice.")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Attach the report and send it.")) || text.contains(QStringLiteral("attach the report and send it.")));
    QVERIFY2(text.contains(QStringLiteral("Mail · Saturday, 14 March 2026 at ")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("2 steps")));
    QVERIFY(text.contains(QStringLiteral("Control: “Save”")));
    QVERIFY(text.contains(QStringLiteral("Made with Vimsel on this computer. Replay it from Library › Lessons.")));
    const QString caps = text.simplified();
    QVERIFY2(caps.contains(QStringLiteral("Ctrl Shift K")), qPrintable(caps));
    const QString images = tool(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, document->data);
    QVERIFY2(images.contains(QStringLiteral("640   400")), qPrintable(images));
}

void TestLessonExport::emptyFieldsAndOneStep()
{
    Lesson made = lesson(1, QStringLiteral("Is this right?"));
    made.appName.clear();
    made.task = QStringLiteral("   ");
    const std::optional<LessonExport::Document> document = exporter().document(made);
    QVERIFY(document);
    const QString text = pageText(document->data, 1);
    QVERIFY(text.contains(QStringLiteral("Is this right?")));
    QVERIFY(!text.contains(QStringLiteral("Is this right?.")));
    QVERIFY2(text.contains(QStringLiteral("This computer · ")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral(" · 1 step")));
    QVERIFY(!exporter().document(lesson(0)));
}

void TestLessonExport::blockThatDoesNotFitMovesWhole()
{
    Lesson made = lesson(0);
    for (int i = 0; i < 20; ++i)
        made.steps << LessonStep{LessonStep::Kind::click, QStringLiteral("Step %1 ").arg(i + 1)
                                                              + QStringLiteral("with many words ").repeated(i == 15 ? 30 : 1)};
    const std::optional<LessonExport::Document> document = exporter().document(made);
    QVERIFY(document);
    QVERIFY(document->pages >= 2);
    // Page 2 begins with the running header, then a whole block.
    const QStringList lines = pageText(document->data, 2).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines[0].trimmed(), QStringLiteral("Send the invoice · continued"));
    const QString first = pageText(document->data, 1);
    const QString second = pageText(document->data, 2);
    const QRegularExpression step16(QStringLiteral("Step 16 with"));
    QVERIFY(second.contains(step16) != first.contains(step16));
    QVERIFY(first.contains(QStringLiteral("1 of ")));
}

void TestLessonExport::brandFace()
{
    const QString before = tool(QStringLiteral("pdffonts"), {}, exporter().document(lesson(1))->data);
    QVERIFY2(before.contains(QStringLiteral("Inter")), qPrintable(before));
    registerBrandFonts();
    if (!brandFontsRegistered())
        QSKIP("the brand fonts are not shipped in this build");
    const QString after = tool(QStringLiteral("pdffonts"), {}, exporter().document(lesson(1))->data);
    QVERIFY2(after.contains(QStringLiteral("PlusJakartaSans")), qPrintable(after));
}

void TestLessonExport::keyCaps_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("caps");
    const QStringList cmdShiftK{"Ctrl", "Shift", "K"};
    QTest::newRow("symbols") << "⌘⇧K" << cmdShiftK;
    QTest::newRow("pluses") << "cmd+shift+k" << cmdShiftK;
    QTest::newRow("dashes") << "Command-Shift-K" << cmdShiftK;
    QTest::newRow("return and escape") << "⌥↩ esc" << QStringList{"Alt", "Return", "Esc"};
    QTest::newRow("eight words keep six") << "a b c d e f g h" << QStringList{"A", "B", "C", "D", "E", "F"};
    QTest::newRow("long word") << "thisisaverylongword" << QStringList{"THISISAVERYL"};
}

void TestLessonExport::keyCaps()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, caps);
    QCOMPARE(LessonPages::keyCaps(keys), caps);
}

void TestLessonExport::fileStems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stem");
    QTest::newRow("only slashes and colons") << "/:/::\\" << "Vimsel Lesson";
    QTest::newRow("words between slashes") << "Q3/Q4:plan" << "Q3-Q4-plan";
    QTest::newRow("line breaks") << "Send\nit\r\n" << "Send-it";
    QTest::newRow("long") << QString(90, u'x') << QString(70, u'x');
    QTest::newRow("blanks trimmed") << "  Report  " << "Report";
}

void TestLessonExport::fileStems()
{
    QFETCH(QString, name);
    QFETCH(QString, stem);
    QCOMPARE(LessonExport::fileStem(name), stem);
}

void TestLessonExport::savesUnderFreeNames()
{
    const std::optional<LessonExport::Document> document = exporter().document(lesson(1));
    QVERIFY(document);
    QTemporaryDir downloads;
    const QString folder = downloads.filePath(QStringLiteral("Downloads"));
    QCOMPARE(LessonExport::saveToDownloads(*document, folder), folder + QStringLiteral("/Send the invoice.pdf"));
    QCOMPARE(LessonExport::saveToDownloads(*document, folder), folder + QStringLiteral("/Send the invoice 2.pdf"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"Send the invoice 2.pdf", "Send the invoice.pdf"}));
    QFile saved(folder + QStringLiteral("/Send the invoice 2.pdf"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), document->data);

    LessonExport::Document tiny = *document;
    tiny.data = QByteArray(100, 'x');
    QVERIFY(!LessonExport::saveToDownloads(tiny, folder));
    QVERIFY(!LessonExport::saveToDownloads(*document, QString()));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

QTEST_MAIN(TestLessonExport)
#include "tst_lessonexport.moc"
