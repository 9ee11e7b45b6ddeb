#include "actions/documents/ZipEntries.h"

#include "DocumentFixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

class ZipEntriesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    std::optional<QByteArray> entry(const char* archive, const QString& name, qint64& budget) const
    {
        const std::optional<ZipEntries> zip = ZipEntries::open(path(archive));
        return zip ? zip->entry(name, budget) : std::nullopt;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!test::makeDocumentFixtures(m_dir.path(), {QStringLiteral("zips"), QStringLiteral("zeros")}))
            VIMSEL_MISSING_PREREQUISITE("python3 could not make the zip fixtures");
    }

    void namesComeInArchiveOrderAsTheyAre()
    {
        const auto zip = ZipEntries::open(path("hostile.zip"));
        QVERIFY(zip);
        const QStringList* names = &zip->names();
        const QByteArray oracle = test::toolOutput(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path("hostile.zip")});
        if (oracle.isEmpty())
            VIMSEL_MISSING_PREREQUISITE("unzip is missing");
        QCOMPARE(*names, QString::fromUtf8(oracle).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        QCOMPARE(names->first(), QStringLiteral("*.xml"));
    }

    void hostileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("star") << "*.xml" << QByteArray("entry *.xml");
        QTest::newRow("bracket") << "[a].xml" << QByteArray("entry [a].xml");
        QTest::newRow("question mark") << "?.xml" << QByteArray("entry ?.xml");
        QTest::newRow("leading dash") << "-p" << QByteArray("entry -p");
        QTest::newRow("parent") << "../x" << QByteArray();
        QTest::newRow("absolute") << "/abs" << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("missing") << "nothing.xml" << QByteArray();
    }

    void hostileNames()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        qint64 budget = 1000;
        const auto read = entry("hostile.zip", name, budget);
        QCOMPARE(read.has_value(), !bytes.isEmpty());
        if (read)
            QCOMPARE(*read, bytes);
        QCOMPARE(budget, 1000 - bytes.size());
    }

    void listingOverTheCapGivesNone()
    {
        QVERIFY(!ZipEntries::open(path("many-names.zip")));
    }

    void nameThatIsNotUtf8FailsTheListing()
    {
        QVERIFY(!ZipEntries::open(path("latin1-name.zip")));
    }

    void budgetBoundsEveryEntry()
    {
        qint64 budget = 1000;
        QVERIFY(!entry("budget.zip", QStringLiteral("big.bin"), budget));
        QCOMPARE(budget, 1000);
        const auto small = entry("budget.zip", QStringLiteral("small.bin"), budget);
        QVERIFY(small);
        QCOMPARE(small->size(), 100);
        QCOMPARE(budget, 900);

        qint64 exact = 100;
        QVERIFY(entry("budget.zip", QStringLiteral("small.bin"), exact));
        QCOMPARE(exact, 0);
        QVERIFY(!entry("budget.zip", QStringLiteral("small.bin"), exact));
    }

    void gigabyteOfZerosIsRefusedAtOnce()
    {
        qint64 budget = 20 * 1024 * 1024;
        QVERIFY(!entry("zeros.zip", QStringLiteral("zeros.bin"), budget));
        QCOMPARE(budget, 20 * 1024 * 1024);
        const auto small = entry("zeros.zip", QStringLiteral("small.txt"), budget);
        QVERIFY(small);
        QCOMPARE(*small, QByteArray("small entry"));
    }

    void notAnArchive()
    {
        QFile file(m_dir.filePath(QStringLiteral("plain.zip")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a zip");
        file.close();
        QVERIFY(!ZipEntries::open(file.fileName()));
        QVERIFY(!ZipEntries::open(m_dir.filePath(QStringLiteral("absent.zip"))));
    }
};

QTEST_GUILESS_MAIN(ZipEntriesTest)
#include "tst_zipentries.moc"
