// The values block views derive: countdowns, ticket symbols, hosts,
// receipt totals, chart numbers, answer messages and mailto.
#include "jobpage/BlockTexts.h"
#include "jobpage/BlockValues.h"
#include "jobpage/ChoiceBlockModel.h"
#include "jobpage/FormBlockModel.h"
#include "jobpage/PageValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace vimsel;

Q_DECLARE_METATYPE(std::optional<double>)

class TestBlockValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void countdowns_data();
    void countdowns();
    void ticketSymbols_data();
    void ticketSymbols();
    void hosts_data();
    void hosts();
    void receipts_data();
    void receipts();
    void chartValues_data();
    void chartValues();
    void chartPoints();
    void answerMessages();
    void retryLabels_data();
    void retryLabels();
    void formMessage();
    void mailto_data();
    void mailto();
};

void TestBlockValues::countdowns_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("30 s") << qint64(30) << QStringLiteral("1m");
    QTest::newRow("59m59s") << qint64(59 * 60 + 59) << QStringLiteral("59m");
    QTest::newRow("60 min") << qint64(3600) << QStringLiteral("1h 0m");
    QTest::newRow("23h59m") << qint64(23 * 3600 + 59 * 60) << QStringLiteral("23h 59m");
    QTest::newRow("24 h") << qint64(86400) << QStringLiteral("1d 0h");
    QTest::newRow("3d4h30m") << qint64(3 * 86400 + 4 * 3600 + 1800) << QStringLiteral("3d 4h");
    QTest::newRow("now") << qint64(0) << QStringLiteral("passed");
    QTest::newRow("a second ago") << qint64(-1) << QStringLiteral("passed");
}

void TestBlockValues::countdowns()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    QCOMPARE(countdownText(now.addSecs(seconds), now), text);
}

void TestBlockValues::ticketSymbols_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("flight") << QStringLiteral("Flight to Lisbon") << QStringLiteral("airplane");
    QTest::newRow("train") << QStringLiteral("Night train") << QStringLiteral("tram");
    QTest::newRow("event") << QStringLiteral("Festival event") << QStringLiteral("ticket");
    QTest::newRow("flight first") << QStringLiteral("TRAIN then FLIGHT") << QStringLiteral("airplane");
    QTest::newRow("dentist") << QStringLiteral("Dentist") << QStringLiteral("calendar");
    QTest::newRow("empty") << QString() << QStringLiteral("calendar");
}

void TestBlockValues::ticketSymbols()
{
    QFETCH(QString, kind);
    QFETCH(QString, symbol);
    QCOMPARE(ticketSymbol(kind), symbol);
}

void TestBlockValues::hosts_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::newRow("www") << QStringLiteral("https://www.example.com/a") << QStringLiteral("example.com");
    QTest::newRow("capital WWW") << QStringLiteral("https://WWW.Example.com/") << QStringLiteral("example.com");
    QTest::newRow("www digit") << QStringLiteral("https://www2.example.com/") << QStringLiteral("www2.example.com");
    QTest::newRow("wwwx") << QStringLiteral("https://wwwx.example.com/") << QStringLiteral("wwwx.example.com");
    QTest::newRow("www hyphen") << QStringLiteral("https://www-1.example.com/") << QStringLiteral("www-1.example.com");
    // Cyrillic letters under ".com" look like another name: shown in ASCII.
    QTest::newRow("mixed scripts") << QStringLiteral("https://xn--80ak6aa92e.com/") << QStringLiteral("xn--80ak6aa92e.com");
    QTest::newRow("one script") << QStringLiteral("https://xn--d1acpjx3f.xn--p1ai/")
                                << QStringLiteral("\u044f\u043d\u0434\u0435\u043a\u0441.\u0440\u0444");
    QTest::newRow("accented Latin") << QStringLiteral("https://www.b\u00fccher.de/") << QStringLiteral("b\u00fccher.de");
}

void TestBlockValues::hosts()
{
    QFETCH(QString, url);
    QFETCH(QString, host);
    QCOMPARE(linkHost(QUrl(url)), host);
    QVERIFY(linkAddress(QUrl(url)).contains(host));
}

void TestBlockValues::receipts_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<std::optional<double>>("sum");
    QTest::addColumn<QString>("text");
    QTest::newRow("dollars") << QStringList{"$12.50", "3"} << std::optional<double>(15.5) << QStringLiteral("$15.50");
    QTest::newRow("euro commas") << QStringList{"\u20ac4,20", "\u20ac1,30"} << std::optional<double>(5.5)
                                 << QStringLiteral("\u20ac5.50");
    QTest::newRow("suffix") << QStringList{"12,50 \u20ac", "3 \u20ac"} << std::optional<double>(15.5)
                            << QStringLiteral("15.50 \u20ac");
    QTest::newRow("thousands") << QStringList{"1,234", "5"} << std::optional<double>(1239) << QStringLiteral("1,239");
    QTest::newRow("no decimals") << QStringList{"12", "3"} << std::optional<double>(15) << QStringLiteral("15");
    QTest::newRow("unreadable") << QStringList{"$10", "about five dollars"} << std::optional<double>() << QString();
    QTest::newRow("none") << QStringList{} << std::optional<double>() << QString();
}

void TestBlockValues::receipts()
{
    QFETCH(QStringList, amounts);
    QFETCH(std::optional<double>, sum);
    QFETCH(QString, text);
    QList<ReceiptItem> items;
    for (const QString& amount : amounts)
        items.append({QStringLiteral("item"), amount, PageValues::number(amount)});
    QCOMPARE(receiptSum(items), sum);
    if (sum)
        QCOMPARE(receiptTotalText(amounts, *sum), text);
    QCOMPARE(receiptTotalText({QString(50, u'$') + QStringLiteral("1")}, 1).size(), 40);
}

void TestBlockValues::chartValues_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("3") << 3.0 << QStringLiteral("3");
    QTest::newRow("1234.567") << 1234.567 << QStringLiteral("1,234.57");
    QTest::newRow("2.3456") << 2.3456 << QStringLiteral("2.35");
    QTest::newRow("0.125 half even") << 0.125 << QStringLiteral("0.12");
    QTest::newRow("2.5") << 2.5 << QStringLiteral("2.5");
    QTest::newRow("negative") << -1500.0 << QStringLiteral("-1,500");
}

void TestBlockValues::chartValues()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatChartValue(value), text);
}

void TestBlockValues::chartPoints()
{
    QCOMPARE(chartPointText(std::nullopt), QString());
    QCOMPARE(chartPointText(ChartPoint{QStringLiteral("Q1"), 1.2, QStringLiteral(" 1.2k\t")}), QStringLiteral("1.2k"));
    QCOMPARE(chartPointText(ChartPoint{QStringLiteral("Q1"), 3.0, QStringLiteral("  ")}), QStringLiteral("3"));
    QCOMPARE(chartPointText(ChartPoint{QStringLiteral("Q1"), 2.3456, QString()}), QStringLiteral("2.35"));
}

void TestBlockValues::answerMessages()
{
    QCOMPARE(ChoiceBlockModel::message(QStringLiteral("Which \"one\"?"), QStringLiteral("The\nfirst")),
             QStringLiteral("For \"Which \"one\"?\" I choose: The\nfirst"));
}

void TestBlockValues::retryLabels_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("label");
    QTest::newRow("28") << 28 << QString(28, u'o');
    QTest::newRow("29") << 29 << QString(27, u'o') + u'\u2026';
}

void TestBlockValues::retryLabels()
{
    QFETCH(int, length);
    QFETCH(QString, label);
    QCOMPARE(ChoiceBlockModel::retryLabel(QString(length, u'o')), label);
}

void TestBlockValues::formMessage()
{
    FormBlockModel form;
    form.setProperty("title", QStringLiteral("Trip"));
    form.setFields({{QStringLiteral("From"), {}}, {QStringLiteral("Seats"), {}}, {QStringLiteral("Cabin"), {"Economy"}}});
    form.setAnswer(0, QStringLiteral("  Berlin\n"));
    form.setAnswer(2, QString());
    QCOMPARE(form.message(), QStringLiteral("Form Trip: From: Berlin; Seats: ; Cabin: "));
    QCOMPARE(form.summary(), QStringLiteral("From:   Berlin\n \u00b7 Seats: \u2014 \u00b7 Cabin: \u2014"));
    form.setAnswer(1, QString(350, u'x'));
    QCOMPARE(form.answer(1).size(), 300);
    QCOMPARE(form.answerLine(1, QStringLiteral("Seats")), QStringLiteral("Seats: ") + QString(300, u'x'));
    FormBlockModel empty;
    empty.setProperty("title", QStringLiteral("Details"));
    QCOMPARE(empty.message(), QStringLiteral("Form Details: "));
}

void TestBlockValues::mailto_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::newRow("plain") << QStringLiteral("a@example.com") << QStringLiteral("Hi") << QStringLiteral("Hello there");
    QTest::newRow("reserved") << QStringLiteral("a@example.com, b@example.com") << QStringLiteral("Q&A + 1=1 #2?")
                              << QStringLiteral("Line one\nLine two & more\r\n100% sure; a+b=c?");
    QTest::newRow("injection") << QStringLiteral("a@b?cc=x@evil.com&bcc=y@evil.com") << QString()
                               << QStringLiteral("\u00e9t\u00e9 \U0001F600");
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestBlockValues::mailto()
{
    QFETCH(QString, to);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    const QUrl link = mailtoLink(to, subject, body);
    QVERIFY(link.isValid());
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    QVERIFY2(!python.isEmpty(), "python3 is needed to read the link back");
    QProcess reader;
    reader.start(python, {QStringLiteral("-c"), QStringLiteral(R"(
import sys, json, urllib.parse as p
u = p.urlsplit(sys.argv[1])
q = p.parse_qs(u.query, keep_blank_values=True)
print(json.dumps({"scheme": u.scheme, "to": p.unquote(u.path), "keys": sorted(q),
                  "subject": q.get("subject"), "body": q.get("body")}))
)"),
                          QString::fromLatin1(link.toEncoded())});
    QVERIFY(reader.waitForFinished(20000));
    const QByteArray out = reader.readAllStandardOutput();
    const QJsonObject read = QJsonDocument::fromJson(out).object();
    QVERIFY2(!read.isEmpty(), out.constData());
    QCOMPARE(read.value("scheme").toString(), QStringLiteral("mailto"));
    QCOMPARE(read.value("to").toString(), to);
    // Only the two items: nothing in the recipients opened another.
    QCOMPARE(read.value("keys").toArray(), (QJsonArray{"body", "subject"}));
    QCOMPARE(read.value("subject").toArray().first().toString(), subject);
    QCOMPARE(read.value("body").toArray().first().toString(), body);
}

QTEST_GUILESS_MAIN(TestBlockValues)
#include "tst_blockvalues.moc"
