// The closing OUTCOME line of a job's final message, the trend of a figure
// and the one-line text rule, at the edges of the format.

#include "results/JobOutcome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace vimsel;

Q_DECLARE_METATYPE(std::optional<JobOutcome>)

namespace {

using Number = JobOutcome::Number;

JobOutcome outcome(const QString& text, QList<Number> numbers = {}, QStringList answers = {})
{
    JobOutcome o{text, std::move(numbers), std::nullopt, std::move(answers)};
    if (!o.answers.isEmpty())
        o.question = text;
    return o;
}

Number figure(const QString& value, const QString& label, std::optional<QString> was = std::nullopt,
              std::optional<QString> better = std::nullopt)
{
    return {value, label, std::move(was), std::move(better)};
}

QString line(const QByteArray& json)
{
    return QStringLiteral("OUTCOME: ") + QString::fromUtf8(json);
}

} // namespace

class TstJobOutcome : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void payloadLimit();
    void oneLine_data();
    void oneLine();
    void trend_data();
    void trend();
};

void TstJobOutcome::parse_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<std::optional<JobOutcome>>("expected");
    const auto none = std::optional<JobOutcome>();
    const QString plain = line(R"({"outcome":"Three quotes found"})");

    QTest::newRow("only an outcome") << QStringLiteral("Done the work.\n") + plain
                                     << std::optional(outcome(QStringLiteral("Three quotes found")));
    QTest::newRow("no line") << QStringLiteral("Done the work.") << none;
    QTest::newRow("the later of two wins, text after it")
        << line(R"({"outcome":"first"})") + u'\n' + line(R"({"outcome":"second"})") + QStringLiteral("\n\nThanks.")
        << std::optional(outcome(QStringLiteral("second")));
    QTest::newRow("indented with spaces and tabs")
        << QStringLiteral(" \t\u00a0") + plain + QStringLiteral(" \t") << std::optional(outcome(QStringLiteral("Three quotes found")));
    QTest::newRow("lower-case word") << QStringLiteral("outcome: {\"outcome\":\"x\"}") << none;
    QTest::newRow("space before the colon") << QStringLiteral("OUTCOME : {\"outcome\":\"x\"}") << none;
    QTest::newRow("invalid JSON") << line(R"({"outcome":"x",})") << none;
    QTest::newRow("an array") << line(R"([{"outcome":"x"}])") << none;
    QTest::newRow("a bare string") << line(R"("x")") << none;
    QTest::newRow("empty outcome") << line(R"({"outcome":"","numbers":[{"value":"1","label":"a"}]})") << none;
    QTest::newRow("null outcome") << line(R"({"outcome":null})") << none;
    QTest::newRow("object outcome") << line(R"({"outcome":{"a":1}})") << none;
    QTest::newRow("spaces only outcome") << line(R"({"outcome":" \n "})") << none;
    QTest::newRow("a number outcome") << line(R"({"outcome":42})") << std::optional(outcome(QStringLiteral("42")));
    QTest::newRow("a boolean outcome") << line(R"({"outcome":true})") << std::optional(outcome(QStringLiteral("1")));
    QTest::newRow("150 characters cut to 120")
        << line("{\"outcome\":\"" + QByteArray(150, 'a') + "\"}") << std::optional(outcome(QString(120, u'a')));
    QTest::newRow("a break joined by one space")
        << line(R"({"outcome":"Two rooms\r\n\r\nbooked\u2028today"})")
        << std::optional(outcome(QStringLiteral("Two rooms booked today")));
    QTest::newRow("inner runs of spaces kept")
        << line(R"({"outcome":"a   b"})") << std::optional(outcome(QStringLiteral("a   b")));

    const QByteArray five = R"({"value":"1","label":"a"},{"value":"2","label":"b"},{"value":"3","label":"c"},)"
                            R"({"value":"4","label":"d"},{"value":"5","label":"e"})";
    QTest::newRow("five figures give three")
        << line(R"({"outcome":"x","numbers":[)" + five + "]}")
        << std::optional(outcome(QStringLiteral("x"), {figure("1", "a"), figure("2", "b"), figure("3", "c")}));
    QTest::newRow("a gap stays a gap")
        << line(R"({"outcome":"x","numbers":[{"value":"1","label":"a"},{"label":"b"},{"value":"3","label":"c"},)"
                R"({"value":"4","label":"d"}]})")
        << std::optional(outcome(QStringLiteral("x"), {figure("1", "a"), figure("3", "c")}));
    QTest::newRow("one element not an object spoils all")
        << line(R"({"outcome":"x","numbers":[{"value":"1","label":"a"},3]})")
        << std::optional(outcome(QStringLiteral("x")));
    QTest::newRow("a figure without a label is dropped, an empty one kept")
        << line(R"({"outcome":"x","numbers":[{"value":"1"},{"value":"2","label":""}]})")
        << std::optional(outcome(QStringLiteral("x"), {figure("2", "")}));
    QTest::newRow("Higher is not higher; the figure stays")
        << line(R"({"outcome":"x","numbers":[{"value":"9","label":"a","was":"8","better":"Higher"}]})")
        << std::optional(outcome(QStringLiteral("x"), {figure("9", "a", QStringLiteral("8"))}));
    QTest::newRow("booleans and numbers as figures")
        << line(R"({"outcome":"x","numbers":[{"value":true,"label":false,"was":1e21,"better":"lower"}]})")
        << std::optional(outcome(QStringLiteral("x"),
                                 {figure("1", "0", QStringLiteral("1e+21"), QStringLiteral("lower"))}));
    QTest::newRow("value cut to 14, label to 28")
        << line("{\"outcome\":\"x\",\"numbers\":[{\"value\":\"" + QByteArray(20, '9') + "\",\"label\":\""
                + QByteArray(30, 'l') + "\"}]}")
        << std::optional(outcome(QStringLiteral("x"), {figure(QString(14, u'9'), QString(28, u'l'))}));

    QTest::newRow("repeated answers taken once")
        << line(R"({"outcome":"Where to?","ask":[{"answer":"Desktop"},{"answer":"Desktop"},{"answer":"Downloads"}]})")
        << std::optional(outcome(QStringLiteral("Where to?"), {}, {"Desktop", "Downloads"}));
    QTest::newRow("seven answers give four")
        << line(R"({"outcome":"q","ask":[{"answer":"a"},{"answer":"b"},{"answer":"c"},{"answer":"d"},)"
                R"({"answer":"e"},{"answer":"f"},{"answer":"g"}]})")
        << std::optional(outcome(QStringLiteral("q"), {}, {"a", "b", "c", "d"}));
    QTest::newRow("only the first six are looked at")
        << line(R"({"outcome":"q","ask":[{"answer":""},{"answer":""},{"answer":""},{"answer":""},)"
                R"({"answer":""},{"answer":"a"},{"answer":"b"}]})")
        << std::optional(outcome(QStringLiteral("q"), {}, {"a"}));
    QTest::newRow("all answers empty: no question")
        << line(R"({"outcome":"q","ask":[{"answer":""},{"answer":[]},{"other":"x"}]})")
        << std::optional(outcome(QStringLiteral("q")));
    QTest::newRow("a number answer")
        << line(R"({"outcome":"How many?","ask":[{"answer":2},{"answer":3}]})")
        << std::optional(outcome(QStringLiteral("How many?"), {}, {"2", "3"}));
}

void TstJobOutcome::parse()
{
    QFETCH(QString, message);
    QFETCH(std::optional<JobOutcome>, expected);
    const std::optional<JobOutcome> parsed = JobOutcome::parse(message);
    QCOMPARE(parsed.has_value(), expected.has_value());
    if (!parsed)
        return;
    QCOMPARE(parsed->outcome, expected->outcome);
    QCOMPARE(parsed->numbers.size(), expected->numbers.size());
    for (qsizetype i = 0; i < parsed->numbers.size(); ++i) {
        QCOMPARE(parsed->numbers[i].value, expected->numbers[i].value);
        QCOMPARE(parsed->numbers[i].label, expected->numbers[i].label);
        QCOMPARE(parsed->numbers[i].was, expected->numbers[i].was);
        QCOMPARE(parsed->numbers[i].better, expected->numbers[i].better);
    }
    QCOMPARE(parsed->answers, expected->answers);
    QCOMPARE(parsed->question, expected->question);
}

// 3,999 characters of payload are read, 4,000 are not; an emoji counts once.
void TstJobOutcome::payloadLimit()
{
    const auto payload = [](qsizetype characters, const QString& filler) {
        const qsizetype around = QStringLiteral("{\"outcome\":\"x\",\"pad\":\"\"}").size();
        QString pad;
        for (qsizetype i = 0; i < characters - around; ++i)
            pad += filler;
        return QStringLiteral("{\"outcome\":\"x\",\"pad\":\"") + pad + QStringLiteral("\"}");
    };
    QCOMPARE(payload(3999, QStringLiteral("a")).size(), 3999);
    QVERIFY(JobOutcome::parse(QStringLiteral("OUTCOME: ") + payload(3999, QStringLiteral("a"))));
    QVERIFY(!JobOutcome::parse(QStringLiteral("OUTCOME: ") + payload(4000, QStringLiteral("a"))));
    QVERIFY(JobOutcome::parse(QStringLiteral("OUTCOME: ") + payload(3999, QStringLiteral("\U0001F44D"))));
    QVERIFY(!JobOutcome::parse(std::nullopt));
}

void TstJobOutcome::oneLine_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("limit");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::newRow("string") << QByteArray(R"(["  a b  "])") << 10 << std::optional<QString>(QStringLiteral("a b"));
    QTest::newRow("integer") << QByteArray("[42]") << 10 << std::optional<QString>(QStringLiteral("42"));
    QTest::newRow("fraction") << QByteArray("[3.5]") << 10 << std::optional<QString>(QStringLiteral("3.5"));
    QTest::newRow("false") << QByteArray("[false]") << 10 << std::optional<QString>(QStringLiteral("0"));
    QTest::newRow("null") << QByteArray("[null]") << 10 << std::optional<QString>();
    QTest::newRow("array") << QByteArray("[[1]]") << 10 << std::optional<QString>();
    QTest::newRow("every break") << QByteArray(R"(["a\u000bb\fc\rd\u0085e\u2029f"])") << 20
                                 << std::optional<QString>(QStringLiteral("a b c d e f"));
    QTest::newRow("a cut may end in a space") << QByteArray(R"(["ab cd"])") << 3
                                              << std::optional<QString>(QStringLiteral("ab "));
    QTest::newRow("a flag is one character") << QByteArray("[\"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7x\"]") << 1
                                             << std::optional<QString>(QStringLiteral("\U0001F1EB\U0001F1F7"));
}

void TstJobOutcome::oneLine()
{
    QFETCH(QByteArray, json);
    QFETCH(int, limit);
    QTEST(oneLineText(QJsonDocument::fromJson(json).array().first(), limit), "expected");
}

void TstJobOutcome::trend_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<std::optional<QString>>("was");
    QTest::addColumn<std::optional<QString>>("better");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("label");
    const auto text = [](const char* s) { return std::optional<QString>(QString::fromUtf8(s)); };
    const std::optional<QString> none;
    QTest::newRow("fell, lower is better") << "$1,200" << text("$1,500") << text("lower") << "arrow.down.right"
                                           << "Down, better";
    QTest::newRow("rose, higher is better") << "$1,200" << text("$900") << text("higher") << "arrow.up.right"
                                            << "Up, better";
    QTest::newRow("rose, lower is better") << "$1,200" << text("$900") << text("lower") << "arrow.up.right"
                                           << "Up, worse";
    QTest::newRow("rose, nothing said") << "8.4k" << text("7k") << none << "arrow.up.right" << "Up";
    QTest::newRow("negative percentages") << "-3%" << text("-1%") << none << "arrow.down.right" << "Down";
    QTest::newRow("equal") << "558" << text("558") << none << "" << "";
    QTest::newRow("no was") << "558" << none << text("higher") << "" << "";
    QTest::newRow("no number") << "many" << text("few") << none << "" << "";
    QTest::newRow("two points") << "1.2.3" << text("1") << none << "" << "";
    QTest::newRow("only a minus") << "-" << text("1") << none << "" << "";
}

void TstJobOutcome::trend()
{
    QFETCH(QString, value);
    QFETCH(std::optional<QString>, was);
    QFETCH(std::optional<QString>, better);
    QFETCH(QString, symbol);
    QFETCH(QString, label);
    const Number number{value, QStringLiteral("cards"), was, better};
    const auto moved = number.trend();
    QCOMPARE(moved ? moved->symbol() : QString(), symbol);
    QCOMPARE(number.trendLabel().value_or(QString()), label);
    QCOMPARE(numericPart(QStringLiteral("$1,234")), QStringLiteral("1234"));
}

QTEST_GUILESS_MAIN(TstJobOutcome)
#include "tst_joboutcome.moc"
