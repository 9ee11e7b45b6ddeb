/*
 * Checks the plain text that OfficeText draws from Word, Excel, PowerPoint and OpenDocument files,
 * which initTestCase generates in a temporary folder. In that text, headings carry # marks, cells
 * are parted by tabs, and sheets and slides by blank lines. Two tests also compare the words or
 * rows with those of an independent command-line converter. The tests of capped(), columnIndex()
 * and the part-name helpers need no files and work on literal input.
 */
#include "actions/documents/OfficeText.h"

#include "DocumentFixtures.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

class OfficeTextTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Turns a failed read into an empty string, so tests that expect a failure call
    // OfficeText::text directly. The default limit is high enough to leave the fixtures uncut.
    QString text(const char* name, int limit = 1'000'000) const { return OfficeText::text(path(name), limit).value_or(QString()); }

    // Returns the block under a heading, or an empty string if there is none. The heading must
    // fill its whole line, so "## Sheet number 1" doesn't pick up "## Sheet number 10".
    static QString block(const QString& text, const QString& heading)
    {
        const QStringList blocks = text.split(QStringLiteral("\n\n"));
        for (const QString& b : blocks)
            if (b.startsWith(heading + QLatin1Char('\n')) || b == heading)
                return b;
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!test::makeDocumentFixtures(m_dir.path(), {QStringLiteral("office")}))
            VIMSEL_MISSING_PREREQUISITE("python3 with python3-docx and python3-openpyxl could not make the fixtures");
    }

    void wordDocument()
    {
        const QString body = text("report.docx");
        QCOMPARE(body, QStringLiteral("Quarterly report\n## Second level\n###### Deep heading\n"
                                      "\u2022 First point\n\u2022 Second point\nName\tCost\tNote\nTea\t3\thot and sweet\n"
                                      "Closing line"));
        // The "-" makes docx2txt write to standard output instead of a file.
        const QByteArray oracle = test::toolOutput(QStringLiteral("docx2txt"), {path("report.docx"), QStringLiteral("-")});
        if (oracle.isEmpty())
            VIMSEL_MISSING_PREREQUISITE("docx2txt is missing");
        // Both sides lose their white space and their own markers, # and bullets here and
        // asterisks there, so only the words and their order are compared.
        QString words = body;
        words.remove(QRegularExpression(QStringLiteral("[#\u2022\\s]")));
        QString expected = QString::fromUtf8(oracle);
        expected.remove(QRegularExpression(QStringLiteral("[*\\s]")));
        QCOMPARE(words, expected);
    }

    void workbookSheetsInWorkbookOrder()
    {
        const QString body = text("budget.xlsx");
        const QString rows = block(body, QStringLiteral("## Rows"));
        const QStringList lines = rows.split(QLatin1Char('\n'));
        // One heading line plus the capped rows; the last one being row 2000 shows that the cap
        // cuts at the end.
        QCOMPARE(lines.size(), 1 + OfficeText::rowCap);
        QCOMPARE(lines.at(1), QStringLiteral("row 1\t1"));
        QCOMPARE(lines.last(), QStringLiteral("row 2000\t2000"));

        const QByteArray oracle = test::toolOutput(QStringLiteral("xlsx2csv"), {QStringLiteral("-s"), QStringLiteral("1"),
                                                                                path("budget.xlsx")});
        if (oracle.isEmpty())
            VIMSEL_MISSING_PREREQUISITE("xlsx2csv is missing");
        QStringList expected = QString::fromUtf8(oracle).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(0, OfficeText::rowCap);
        // Turning every comma into a tab works only because no cell in this sheet contains a
        // comma.
        expected.replaceInStrings(QStringLiteral(","), QStringLiteral("\t"));
        QCOMPARE(lines.mid(1), expected);

        // The two tabs between "left" and "right" stand for an empty cell, which keeps later cells
        // in their column.
        QCOMPARE(block(body, QStringLiteral("## Sheet number 2")),
                 QStringLiteral("## Sheet number 2\nsheet 2 text\nTRUE\tFALSE\nleft\t\tright\nmiddle\tend\nlast column"));
        // Sorting by name would put 10 before 9, so this pair shows that the workbook's order is
        // kept.
        QVERIFY(body.indexOf(QStringLiteral("## Sheet number 10")) > body.indexOf(QStringLiteral("## Sheet number 9")));
    }

    void sheetsWithoutWorkbookGoByFileNumber()
    {
        const QString body = text("nameless.xlsx");
        QStringList headings;
        for (const QString& line : body.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("## ")))
                headings.append(line);
        // Without names from a workbook, headings use the number in the file name, sorted as a
        // number: index 1 is sheet 2, where a text sort would give sheet 10.
        QCOMPARE(headings.size(), 10);
        QCOMPARE(headings.at(1), QStringLiteral("## Sheet 2"));
        QCOMPARE(headings.at(9), QStringLiteral("## Sheet 10"));
        QCOMPARE(block(body, QStringLiteral("## Sheet 10")), QStringLiteral("## Sheet 10\nsheet 10 text"));
    }

    void cellsPastTheLastColumnAreDropped()
    {
        // A dropped cell must leave neither text nor a stray tab, so the block is compared as a
        // whole.
        QCOMPARE(block(text("wide.xlsx"), QStringLiteral("## Sheet number 3")),
                 QStringLiteral("## Sheet number 3\ninline text\n42\nno ref two"));
    }

    void slideDeck()
    {
        const QString body = text("deck.pptx");
        const QStringList slides = body.split(QStringLiteral("\n\n"));
        QCOMPARE(slides.size(), 10);
        QCOMPARE(slides.at(0), QStringLiteral("## Slide 1\nSlide title 1\nPoint 1"));
        QCOMPARE(slides.at(1), QStringLiteral("## Slide 2\nSlide title 2\nPoint 2\nNotes:\nRemember the budget"));
        // A slide without text keeps its heading, so the numbers of the later slides still match
        // the deck.
        QCOMPARE(slides.at(2), QStringLiteral("## Slide 3"));
        QCOMPARE(slides.at(9), QStringLiteral("## Slide 10\nSlide title 10\nPoint 10"));
    }

    void openDocumentText()
    {
        QCOMPARE(text("plan.odt"), QStringLiteral("## Plan\nHello  open document\n\u2022 Milk\nA\tB"));
    }

    void repeatedCellsAndRowsOfAnOpenDocument()
    {
        // Repeats are written out: "x" three times, then two empty cells as bare tabs, and the
        // whole row twice.
        QCOMPARE(text("repeats.odt"), QStringLiteral("x\tx\tx\t\t\ty   z\nx\tx\tx\t\t\ty   z\nafter"));
    }

    void nestingPastTheLimitIsUnreadable()
    {
        // Depth 256 is the last that can be read; one level more gives no result at all rather
        // than partial text.
        QCOMPARE(text("depth-256.docx"), QStringLiteral("deep"));
        QVERIFY(!OfficeText::text(path("depth-257.docx"), 1'000'000));
    }

    void entitiesNeitherGrowNorReachOut()
    {
        const auto body = OfficeText::text(path("bomb.docx"), 1'000'000);
        // The parser refuses the expansion: the part reads as damaged.
        QVERIFY(!body);
    }

    // A read stops once it holds more than the limit: its cut is that of the whole text.
    void aCutIsTheWholeTextCut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("limit");
        // The report's text is 129 characters long, so even the limit of 120 cuts it.
        for (const int limit : {20, 60, 120})
            QTest::addRow("report.docx, %d", limit) << "report.docx" << limit;
        for (const int limit : {300, 5000, 25000})
            QTest::addRow("budget.xlsx, %d", limit) << "budget.xlsx" << limit;
    }

    void aCutIsTheWholeTextCut()
    {
        QFETCH(QString, name);
        QFETCH(int, limit);
        const QString whole = OfficeText::text(m_dir.filePath(name), 1'000'000).value_or(QString());
        // Without this check, a file that can't be read would give two empty strings that compare
        // equal.
        QVERIFY(!whole.isEmpty());
        QCOMPARE(OfficeText::text(m_dir.filePath(name), limit).value_or(QString()), OfficeText::capped(whole, limit));
    }

    void resultIsCutAtALineWithTheMarker()
    {
        const QString body = text("budget.xlsx", 300);
        QVERIFY(body.endsWith(QStringLiteral("\n\u2026 (truncated)")));
        // The limit covers the marker too, not just the kept text.
        QVERIFY(body.size() <= 300);
        QVERIFY(body.contains(QStringLiteral("row 10\t10")));
        // A limit of 0 gives no result, not an empty string.
        QVERIFY(!OfficeText::text(path("budget.xlsx"), 0));
        QVERIFY(!OfficeText::text(path("hostile.zip"), 100));
    }

    void capped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << "short" << 10 << "short";
        // The marker is 13 characters long. Below that limit the marker itself is cut, here to its
        // first 5 characters.
        QTest::newRow("tiny limit") << "a long enough text" << 5 << QStringLiteral("\u2026 (tr");
        QTest::newRow("marker length") << QString(40, QLatin1Char('x')) << 13 << QStringLiteral("\u2026 (truncated)");
        // 20 - 13 - 1 leaves 6 characters of text; the 1 is the line feed before the marker.
        QTest::newRow("no line break") << QString(40, QLatin1Char('x')) << 20 << QStringLiteral("xxxxxx\n\u2026 (truncated)");
        // The first 6 characters are "one", a line feed and "tw"; the cut falls back to the line
        // feed, so the begun second line goes.
        QTest::newRow("last whole line") << "one\ntwo\nthree four five" << 20 << QStringLiteral("one\n\u2026 (truncated)");
    }

    void capped()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        QCOMPARE(OfficeText::capped(text, limit), expected);
    }

    void longTextCutAfterLastWholeLine()
    {
        QString lines;
        // Each round adds 20 characters: 18 with the line feed, then two dots that begin the next
        // line. The line feeds thus lie at 17, 37, 57 and so on.
        for (int i = 0; i < 2500; ++i)
            lines += QStringLiteral("line %1 of text\n").arg(i, 4, 10, QLatin1Char('0')) + QStringLiteral("..");
        QCOMPARE(lines.size(), 50000);
        // 29986 characters remain after marker and line feed. The last line feed among them is at
        // 29977, the next at 29997.
        const QString cut = OfficeText::capped(lines, 30000);
        const QString marker = QStringLiteral("\n\u2026 (truncated)");
        QVERIFY(cut.endsWith(marker));
        const QString kept = cut.chopped(marker.size());
        // 30000 - 13 - 1 characters are kept, then cut at the last line feed
        // in them, which lies at 17 + 20 k.
        QCOMPARE(kept.size(), 17 + 20 * 1498);
        QVERIFY(lines.startsWith(kept + QLatin1Char('\n')));
    }

    void columnIndex_data()
    {
        QTest::addColumn<QString>("reference");
        // Letters count in base 26 from A = 1, less one at the end: AA is 26 + 1 - 1 = 26. Here -1
        // means no result.
        QTest::addColumn<int>("index");
        QTest::newRow("A1") << "A1" << 0;
        QTest::newRow("B7") << "B7" << 1;
        QTest::newRow("AA10") << "AA10" << 26;
        QTest::newRow("lower case") << "ab3" << 27;
        // A reference without letters gives column 0, not a missing result.
        QTest::newRow("no letters") << "17" << 0;
        QTest::newRow("XFD1") << "XFD1" << 16383;
        QTest::newRow("XFE1") << "XFE1" << -1;
        // Twelve letters exceed a 32-bit number by far; the result must be absent, not wrapped
        // round to a valid column.
        QTest::newRow("overflowing") << "ZZZZZZZZZZZZ1" << -1;
    }

    void columnIndex()
    {
        QFETCH(QString, reference);
        QFETCH(int, index);
        QCOMPARE(OfficeText::columnIndex(reference).value_or(-1), index);
    }

    void partNames()
    {
        QCOMPARE(OfficeText::fileNumber(QStringLiteral("xl/worksheets/sheet10.xml")).value_or(-1), 10);
        QVERIFY(!OfficeText::fileNumber(QStringLiteral("xl/worksheets/sheet.xml")));
        // The number must stand right before a closing ".xml", so a relationship part doesn't
        // count as a sheet.
        QVERIFY(!OfficeText::fileNumber(QStringLiteral("sheet2.xml.rels")));
        QCOMPARE(OfficeText::resolve(QStringLiteral("../notesSlides/notesSlide3.xml"), QStringLiteral("ppt/slides")).value_or(QString()),
                 QStringLiteral("ppt/notesSlides/notesSlide3.xml"));
        // Backslashes count as separators, and a "." segment is dropped.
        QCOMPARE(OfficeText::resolve(QStringLiteral(".\\x\\y.xml"), QStringLiteral("ppt")).value_or(QString()),
                 QStringLiteral("ppt/x/y.xml"));
        // Three steps up from a folder two levels deep would leave the package, so nothing is
        // returned.
        QVERIFY(!OfficeText::resolve(QStringLiteral("../../../etc/passwd"), QStringLiteral("ppt/slides")));
        QCOMPARE(OfficeText::localName(u"w:p").toString(), QStringLiteral("p"));
        QCOMPARE(OfficeText::localName(u"p").toString(), QStringLiteral("p"));
        // A trailing colon doesn't produce an empty name: the last non-empty piece is taken, and a
        // lone colon comes back unchanged.
        QCOMPARE(OfficeText::localName(u"a:b:").toString(), QStringLiteral("b"));
        QCOMPARE(OfficeText::localName(u":").toString(), QStringLiteral(":"));
    }
};

QTEST_GUILESS_MAIN(OfficeTextTest)
#include "tst_officetext.moc"
