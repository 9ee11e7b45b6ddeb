// The fuzz targets' rules over the committed corpus and a fixed number of
// mutations of it from a fixed seed, as UTF-8 and as raw UTF-16 with lone
// surrogates: no page breaks the parser or the calendar file.
#include "PageChecks.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <random>

using namespace vimsel;
using namespace vimsel::test;

namespace {

constexpr int rounds = 1500;

// Page syntax stands beside line breaks, dates, combining characters and emoji, so an insertion
// reaches the parser's branches more often than random bytes would.
const char* const pieces[] = {
    "::stat ", "::file ", "::link ", "::sticky", "::ticket ", "::receipt", "::chart ", "::spark ", "::streak ",
    "::countdown ", "::quiz", "::form", "::review", "::gallery", "::event ", "::todo", "::draft", "::choose", "::end",
    "# ", "## ", "> ", "- [ ] ", "- [x] ", "- ", "* ", "12) ", " | ", " — ", "(", ")", "**", "*", "_", "`", "[",
    "](https://example.com/)", "<https://a.b>", "\\", "\n", "\r\n", "\u0085", "\u2028", "2026-11-04T14:00:00Z",
    "1,234.50", "\u0301", "\U0001F600", "\t", "=", "?"};

// Takes the seed by value, so the corpus entry stays as it was, and applies one to eight edits,
// each to the result of the one before. The page may shrink to nothing on the way.
QByteArray mutated(QByteArray bytes, std::mt19937& random)
{
    std::uniform_int_distribution<int> kinds(0, 4);
    const int edits = 1 + int(random() % 8);
    for (int e = 0; e < edits; ++e) {
        // The position may equal the size, which lets an insertion append; an empty array gives 0
        // without drawing a number.
        const qsizetype at = bytes.isEmpty() ? 0 : qsizetype(random() % (bytes.size() + 1));
        switch (kinds(random)) {
        case 0: bytes.insert(at, pieces[random() % std::size(pieces)]); break;
        // Overwriting needs an existing byte: with 5 bytes, at may be 5, one past the last, and
        // the edit is then skipped.
        case 1:
            if (!bytes.isEmpty() && at < bytes.size())
                bytes[at] = char(random() % 256);
            break;
        case 2: bytes.remove(at, qsizetype(random() % 16)); break;
        case 3: bytes.insert(at, bytes.mid(qsizetype(random() % (bytes.size() + 1)), qsizetype(random() % 200))); break;
        default: bytes.insert(at, QByteArray(qsizetype(random() % 40), char(random() % 128))); break;
        }
    }
    return bytes;
}

// The bytes as UTF-16 with a lone surrogate here and there.
QString asUtf16(const QByteArray& bytes, std::mt19937& random)
{
    // Two bytes make one code unit, so an odd last byte is dropped: 5 bytes give 2 units. The
    // constructor copies them, which keeps the writes below out of the input.
    QString text(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 1 + qsizetype(random() % 64))
        text[i] = QChar(char16_t(random() % 2 ? 0xD800 + random() % 0x400 : 0xDC00 + random() % 0x400));
    return text;
}

} // namespace

class TestPageFuzz : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void corpus_data();
    void corpus();
    void mutations();

private:
    QList<QByteArray> m_seeds;
};

void TestPageFuzz::initTestCase()
{
    const QDir folder(vimsel::test::projectFile(QStringLiteral("tests/jobpage/corpus")));
    for (const QString& name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_seeds.append(file.readAll());
    }
    // Also keeps the modulo by m_seeds.size() in mutations() from dividing by zero.
    QVERIFY(m_seeds.size() >= 3);
}

void TestPageFuzz::corpus_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QDir folder(vimsel::test::projectFile(QStringLiteral("tests/jobpage/corpus")));
    for (const QString& name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTest::newRow(qPrintable(name)) << file.readAll();
    }
}

void TestPageFuzz::corpus()
{
    QFETCH(QByteArray, bytes);
    // An empty string from PageChecks means that its rules hold; otherwise QCOMPARE prints the
    // returned text.
    QCOMPARE(PageChecks::page(QString::fromUtf8(bytes)), QString());
    QCOMPARE(PageChecks::calendar(QString::fromUtf8(bytes)), QString());
    // One engine feeds both UTF-16 calls, so the calendar check draws its surrogates from a later
    // state than the page check.
    std::mt19937 random(7);
    QCOMPARE(PageChecks::page(asUtf16(bytes, random)), QString());
    QCOMPARE(PageChecks::calendar(asUtf16(bytes, random)), QString());
    QVERIFY(!parsePage(QString::fromUtf8(bytes)).isEmpty());
}

void TestPageFuzz::mutations()
{
    std::mt19937 random(20261104);
    for (int round = 0; round < rounds; ++round) {
        const QByteArray bytes = mutated(m_seeds.at(qsizetype(random() % m_seeds.size())), random);
        // fromUtf8() turns invalid sequences into U+FFFD, so lone surrogates reach the checks
        // through the UTF-16 text below, not through this one.
        const QString broken = PageChecks::page(QString::fromUtf8(bytes));
        QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(broken)));
        const QString wide = PageChecks::page(asUtf16(bytes, random));
        QVERIFY2(wide.isEmpty(), qPrintable(QStringLiteral("round %1 as UTF-16: %2").arg(round).arg(wide)));
        const QString calendar = PageChecks::calendar(QString::fromUtf8(bytes.left(800)));
        QVERIFY2(calendar.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(calendar)));
    }
}

QTEST_GUILESS_MAIN(TestPageFuzz)
#include "tst_pagefuzz.moc"
