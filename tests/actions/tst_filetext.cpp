#include "actions/documents/ActiveDocument.h"
#include "actions/documents/PictureFile.h"

#include "DocumentFixtures.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;
using Document = ActiveDocument::Document;

class FileTextTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QList<QSize> m_recognized;
    QStringList m_lines{QStringLiteral("TOTAL 42"), QStringLiteral("Thank you")};
    ActiveDocument m_reader{ActiveDocument::Services{nullptr, nullptr, [this](const QImage& image) {
                                                          m_recognized.append(image.size());
                                                          return std::optional<QStringList>(m_lines);
                                                      }}};

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes);
        return file.fileName();
    }
    std::optional<Document> read(const QString& name, int limit = 30000) const { return m_reader.readText(path(name), limit); }

    static void writePdf(const QString& file, int pages, bool withText)
    {
        QPdfWriter writer(file);
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                writer.newPage();
            if (withText)
                painter.drawText(QPointF(72, 72), QStringLiteral("page %1 here").arg(page));
            else
                painter.fillRect(QRectF(72, 72, 100, 100), Qt::black);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!test::makeDocumentFixtures(m_dir.path(), {QStringLiteral("office"), QStringLiteral("rich"),
                                                       QStringLiteral("pictures"), QStringLiteral("converted")}))
            VIMSEL_MISSING_PREREQUISITE("python3, its office modules or soffice could not make the fixtures");
    }

    void plainTextLimits_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("truncated");
        QTest::newRow("one over") << QByteArray(30001, 'a') << 30000 << QString(30000, QLatin1Char('a')) << true;
        QTest::newRow("exact") << QByteArray(30000, 'a') << 30000 << QString(30000, QLatin1Char('a')) << false;
        QTest::newRow("trimmed first") << QByteArray("\n\n  words  \n") << 5 << QStringLiteral("words") << false;
        QTest::newRow("characters, not units") << QByteArray("e\xcc\x81" "e\xcc\x81" "e\xcc\x81") << 2
                                               << QStringLiteral("e\u0301e\u0301") << true;
        // Four bytes a character are read: the multi-byte sequence at the end is cut.
        QTest::newRow("read four bytes a character") << (QByteArray(7, 'b') + "\xe2\x82\xac") << 2
                                                     << QStringLiteral("bb") << true;
    }

    void plainTextLimits()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, limit);
        QFETCH(QString, text);
        QFETCH(bool, truncated);
        write(QStringLiteral("notes.txt"), content);
        const auto document = read(QStringLiteral("notes.txt"), limit);
        QVERIFY(document);
        QCOMPARE(document->name, QStringLiteral("notes.txt"));
        QCOMPARE(document->text, text);
        QCOMPARE(document->truncated, truncated);
    }

    void plainTextReadsOnlyFourBytesACharacter()
    {
        write(QStringLiteral("big.log"), QByteArray(100, 'x') + QByteArray("\xe2\x82\xac"));
        const auto document = m_reader.readText(path(QStringLiteral("big.log")), 25);
        QVERIFY(document);
        QCOMPARE(document->text, QString(25, QLatin1Char('x')));
        write(QStringLiteral("cut.md"), QByteArray(3, 'x') + QByteArray("\xe2\x82\xac"));
        QCOMPARE(m_reader.readText(path(QStringLiteral("cut.md")), 1)->text, QStringLiteral("x"));
        QCOMPARE(m_reader.readText(path(QStringLiteral("cut.md")), 1)->truncated, true);
    }

    void blankOrUnlistedGivesNone()
    {
        write(QStringLiteral("blank.txt"), "  \n\n\t \n");
        write(QStringLiteral("design.psd"), "text");
        write(QStringLiteral("archive.zip"), "text");
        QVERIFY(!read(QStringLiteral("blank.txt")));
        QVERIFY(!read(QStringLiteral("design.psd")));
        QVERIFY(!read(QStringLiteral("archive.zip")));
        QVERIFY(!read(QStringLiteral("absent.txt")));
    }

    void sourceIsNumbered()
    {
        QByteArray source;
        for (int i = 1; i <= 10; ++i)
            source += "line " + QByteArray::number(i) + (i < 10 ? "\n" : "");
        write(QStringLiteral("main.py"), source);
        auto document = read(QStringLiteral("main.py"));
        QVERIFY(document);
        QStringList lines = document->text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines.first(), QStringLiteral("   1\u2502 line 1"));
        QCOMPARE(lines.last(), QStringLiteral("  10\u2502 line 10"));
        QVERIFY(!document->truncated);

        write(QStringLiteral("main.py"), source + "\n");
        lines = read(QStringLiteral("main.py"))->text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines.last(), QStringLiteral("  11\u2502 "));
        QCOMPARE(ActiveDocument::numberLines(QStringLiteral("x")), QStringLiteral("   1\u2502 x"));
        QCOMPARE(ActiveDocument::numberLines(QString()), QStringLiteral("   1\u2502 "));
    }

    void numberedSourceOverTheLimitIsCutAtALine()
    {
        QByteArray source;
        for (int i = 0; i < 12; ++i)
            source += "abcdefgh\n";
        write(QStringLiteral("tool.rs"), source);
        // 108 characters fit the limit; numbered they take 14 each.
        const auto document = read(QStringLiteral("tool.rs"), 120);
        QVERIFY(document);
        QVERIFY(document->truncated);
        QCOMPARE(document->text.size(), 8 * 15 - 1);
        QVERIFY(document->text.endsWith(QStringLiteral("   8\u2502 abcdefgh")));
    }

    void pdfPages()
    {
        writePdf(path(QStringLiteral("REPORT.PDF")), 500, true);
        const auto document = read(QStringLiteral("REPORT.PDF"), 1'000'000);
        QVERIFY(document);
        QVERIFY(document->text.contains(QStringLiteral("page 400 here")));
        QVERIFY(!document->text.contains(QStringLiteral("page 401 here")));
        QVERIFY(!document->truncated);

        const QByteArray oracle = test::toolOutput(QStringLiteral("pdftotext"),
            {QStringLiteral("-l"), QStringLiteral("400"), path(QStringLiteral("REPORT.PDF")), QStringLiteral("-")});
        if (oracle.isEmpty())
            VIMSEL_MISSING_PREREQUISITE("pdftotext is missing");
        static const QRegularExpression space(QStringLiteral("\\s+"));
        QCOMPARE(document->text.split(space, Qt::SkipEmptyParts), QString::fromUtf8(oracle).split(space, Qt::SkipEmptyParts));

        // The text stops growing once it reaches the limit.
        const auto short_ = read(QStringLiteral("REPORT.PDF"), 40);
        QVERIFY(short_);
        QVERIFY(short_->truncated);
        QCOMPARE(short_->text.size(), 40);

        writePdf(path(QStringLiteral("scan.pdf")), 3, false);
        QVERIFY(!read(QStringLiteral("scan.pdf")));
        write(QStringLiteral("broken.pdf"), "%PDF-1.4 not really");
        QVERIFY(!read(QStringLiteral("broken.pdf")));
    }

    void officeCutReportsTruncated()
    {
        const auto document = read(QStringLiteral("budget.xlsx"), 500);
        QVERIFY(document);
        QVERIFY(document->truncated);
        QVERIFY(document->text.size() < 500);
        QVERIFY(read(QStringLiteral("report.docx")));
        QVERIFY(!read(QStringLiteral("report.docx"))->truncated);
    }

    void richText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("rtf") << "note.rtf" << QStringList{QStringLiteral("Hello bold world\nPrice \u20ac ten")};
        QTest::newRow("rtfd") << "bundle.rtfd" << QStringList{QStringLiteral("Inside the bundle")};
        QTest::newRow("webarchive") << "menu.webarchive" << QStringList{QStringLiteral("Caf\u00e9 menu"), QStringLiteral("Soup & bread")};
        QTest::newRow("odt") << "plan.odt" << QStringList{QStringLiteral("## Plan"), QStringLiteral("\u2022 Milk")};
        QTest::newRow("doc") << "doc/report.doc" << QStringList{QStringLiteral("Quarterly report"), QStringLiteral("Closing line")};
        // Too short for antiword: read by catdoc.
        QTest::newRow("doc of three lines") << "doc/short.doc" << QStringList{QStringLiteral("Short note"), QStringLiteral("Call Ann")};
        QTest::newRow("office rtf") << "rtf/report.rtf" << QStringList{QStringLiteral("Quarterly report"), QStringLiteral("Closing line")};
    }

    void richText()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        const auto document = read(name);
        QVERIFY2(document, qPrintable(name));
        for (const QString& part : expected)
            QVERIFY2(document->text.contains(part), qPrintable(document->text));
        QVERIFY(!document->text.contains(QStringLiteral("ignored()")));
    }

    void drawnTextGoesToRecognition()
    {
        QImage image(5000, 2000, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter(&image).drawText(QRectF(0, 0, 5000, 2000), Qt::AlignCenter, QStringLiteral("TOTAL 42"));
        QVERIFY(image.save(path(QStringLiteral("receipt.png"))));
        m_recognized.clear();
        const auto document = read(QStringLiteral("receipt.png"));
        QVERIFY(document);
        QCOMPARE(document->text, QStringLiteral("TOTAL 42\nThank you"));
        QCOMPARE(m_recognized, QList<QSize>{QSize(4096, 1638)});

        m_lines.clear();
        QCOMPARE(read(QStringLiteral("receipt.png"))->text, QStringLiteral("(A picture with no readable text.)"));
        m_lines = {QStringLiteral("TOTAL 42"), QStringLiteral("Thank you")};
    }

    void exifRotationIsApplied()
    {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QImageWriter writer(path(QStringLiteral("photo.jpg")));
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(image));
        const auto loaded = PictureFile::load(path(QStringLiteral("photo.jpg")));
        QVERIFY(loaded);
        QCOMPARE(loaded->size(), QSize(100, 200));
    }

    void heicThroughLibheif()
    {
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path(QStringLiteral("shot.png"))));
        const QByteArray encoded = test::toolOutput(QStringLiteral("heif-enc"),
            {QStringLiteral("-o"), path(QStringLiteral("shot.heic")), path(QStringLiteral("shot.png"))});
        if (!QFile::exists(path(QStringLiteral("shot.heic"))))
            VIMSEL_MISSING_PREREQUISITE("heif-enc could not write a HEIC picture");
        const auto loaded = PictureFile::load(path(QStringLiteral("shot.heic")));
        QVERIFY(loaded);
        QCOMPARE(loaded->size(), QSize(64, 32));
        QVERIFY(read(QStringLiteral("shot.heic")));
    }

    void pictureOverTheAllocationLimitIsNone()
    {
        m_recognized.clear();
        QVERIFY(!PictureFile::load(path(QStringLiteral("huge.png"))));
        QVERIFY(!read(QStringLiteral("huge.png")));
        QVERIFY(m_recognized.isEmpty());
    }

    void stoppedReadGivesNone()
    {
        std::stop_source stop;
        stop.request_stop();
        QVERIFY(!m_reader.readText(path(QStringLiteral("REPORT.PDF")), 1000, stop.get_token()));
        QVERIFY(!m_reader.readText(path(QStringLiteral("report.docx")), 1000, stop.get_token()));
        QVERIFY(!m_reader.readText(path(QStringLiteral("receipt.png")), 1000, stop.get_token()));
    }
};

QTEST_MAIN(FileTextTest)
#include "tst_filetext.moc"
