#include "FakeClock.h"
#include "LogTail.h"
#include "TempDataFolder.h"
#include "panels/StickyCardDeck.h"
#include "panels/StickyPayload.h"
#include "panels/StickyPlacement.h"
#include "voice/api/SoundCues.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

namespace {

struct FakeCues final : SoundCues {
    QStringList played;
    void play(Cue cue, double volume) override { played.append(name(cue) + QLatin1Char('@') + QString::number(volume)); }
};

struct FakePanels final : StickyCardDeck::Panels {
    QStringList log;
    QList<std::function<void()>> closing;
    void open(const StickyCard& card, int index) override
    {
        log.append(QStringLiteral("open %1 #%2").arg(card.title).arg(index));
    }
    void close(const QUuid&, std::function<void()> done) override
    {
        log.append(QStringLiteral("close"));
        closing.append(std::move(done));
    }
};

struct Fixture {
    test::TempDataFolder data;
    test::FakeClock clock;
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(9, 30, 15), Qt::UTC);
    FakeCues cues;
    FakePanels panels;
    std::unique_ptr<StickyCardDeck> deck;

    Fixture() { reopen(); }
    void reopen()
    {
        deck = std::make_unique<StickyCardDeck>(
            StickyCardDeck::Services{data.path(), clock, [this] { return now; }, &cues});
        deck->setPanels(&panels);
    }
    bool apply(const char* json) { return deck->apply(QByteArray(json)); }
    QStringList rows(int card = 0) const
    {
        QStringList out;
        for (const StickyRow& row : deck->cards().at(card).rows)
            out.append((row.done ? "x " : "  ") + row.text);
        return out;
    }
    QByteArray file() const { return data.readFile(QLatin1String(StickyCardDeck::fileName)); }
    QStringList backups() const { return QDir(data.file("backups")).entryList(QDir::Files); }
};

QString items(int from, int to)
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list.append(QStringLiteral("\"Item %1\"").arg(i));
    return list.join(',');
}

} // namespace

class TestStickyCards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void payloadCleaning_data();
    void payloadCleaning();
    void looseMatch_data();
    void looseMatch();
    void createAndUpdate();
    void updateTicksExactThenLoose();
    void rowLimitAndCaseRules();
    void lifetimes_data();
    void lifetimes();
    void sixCardsEvictTheOldest();
    void emptyObjectAndNonObjects();
    void celebrationRetiresTheCard();
    void rowOpenedDuringCelebrationKeepsTheCard();
    void allDoneLogsBeforeUpdated();
    void contextText();
    void fileRoundTripAndExpiryAtLoad();
    void badFileIsKeptAsideBeforeTheFirstSave_data();
    void badFileIsKeptAsideBeforeTheFirstSave();
    void failedSaveLogsOneLine();
    void expiryCheckRepeats();
    void removeWaitsForThePanel();
    void placement_data();
    void placement();

private:
    QTemporaryDir m_logFolder;
};

void TestStickyCards::initTestCase()
{
    QVERIFY(test::LogTail::pinFolder(m_logFolder.path()));
}

void TestStickyCards::payloadCleaning_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<double>("lifetime"); // -1: none

    QTest::newRow("defaults") << QByteArray("{}") << "To do" << QStringList() << -1.0;
    QTest::newRow("title not a string") << QByteArray("{\"title\":3}") << "To do" << QStringList() << -1.0;
    QTest::newRow("title trimmed and cut")
        << QByteArray("{\"title\":\"  \\n" + QByteArray(45, 'T') + "\"}") << QString(40, 'T') << QStringList() << -1.0;
    QTest::newRow("items cleaned")
        << QByteArray("{\"items\":[\" Milk \\n\", 4, \"two\\nlines\", \"   \", \"" + QByteArray(90, 'a') + "\"]}") << ""
        << QStringList{"Milk", "two lines", QString(80, 'a')} << -1.0;
    QTest::newRow("days not a number") << QByteArray("{\"days\":\"2\"}") << "To do" << QStringList() << -1.0;
    QTest::newRow("fraction of a day") << QByteArray("{\"days\":0.5}") << "To do" << QStringList() << 43200.0;
}

void TestStickyCards::payloadCleaning()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    QFETCH(double, lifetime);
    const std::optional<StickyPayload> payload = StickyPayload::parse(json);
    QVERIFY(payload);
    if (!title.isEmpty())
        QCOMPARE(payload->title, title);
    QCOMPARE(payload->items, items);
    QCOMPARE(payload->lifetime.value_or(-1.0), lifetime);
}

void TestStickyCards::looseMatch_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("done");
    QTest::addColumn<bool>("match");
    QTest::newRow("subset") << "Buy oat milk" << "oat milk" << true;
    QTest::newRow("only short words") << "Buy oat milk" << "buy" << false;
    QTest::newRow("punctuation splits") << "Call mum, re: tickets!" << "tickets call" << true;
    QTest::newRow("a word missing") << "Buy oat milk" << "almond milk" << false;
    QTest::newRow("tie takes the row's words") << "pick parcel" << "parcel pick" << true;
    QTest::newRow("case") << "Renew PASSPORT" << "passport" << true;
}

void TestStickyCards::looseMatch()
{
    QFETCH(QString, row);
    QFETCH(QString, done);
    QFETCH(bool, match);
    QCOMPARE(StickyPayload::textsMatch(row, done), match);
}

void TestStickyCards::createAndUpdate()
{
    Fixture f;
    f.deck->load();
    QVERIFY(f.apply(R"({"title":"Groceries","items":["Milk","Bread"],"done":["Milk"]})"));
    QCOMPARE(f.rows(), (QStringList{"  Milk", "  Bread"})); // done ignored on a new card
    QCOMPARE(f.cues.played, QStringList{"sticky@1"});
    QCOMPARE(f.panels.log, QStringList{"open Groceries #0"});
    QVERIFY(f.apply(R"({"title":"GROCERIES","items":["Eggs","milk"],"done":["Eggs"]})"));
    QCOMPARE(f.deck->cards().size(), 1);
    QCOMPARE(f.deck->cards()[0].title, QStringLiteral("Groceries"));
    QCOMPARE(f.rows(), (QStringList{"  Milk", "  Bread", "x Eggs"}));
    // Saved after each change.
    const QJsonArray saved = QJsonDocument::fromJson(f.file()).array();
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved[0]["rows"].toArray().size(), 3);
    QVERIFY(saved[0]["created"].toString().endsWith('Z'));
    QCOMPARE(saved[0]["id"].toString(), saved[0]["id"].toString().toUpper());
}

void TestStickyCards::updateTicksExactThenLoose()
{
    Fixture f;
    f.apply(R"({"title":"Shop","items":["Buy eggs","Eggs and bacon","Buy oat milk","oat"]})");
    // "eggs" matches two rows loosely: nothing; "oat" matches one exactly.
    f.apply(R"({"title":"shop","done":["eggs","OAT","oat milk","nothing like it"]})");
    QCOMPARE(f.rows(), (QStringList{"  Buy eggs", "  Eggs and bacon", "x Buy oat milk", "x oat"}));
}

void TestStickyCards::rowLimitAndCaseRules()
{
    Fixture f;
    QVERIFY(f.deck->apply(QStringLiteral("{\"title\":\"Big\",\"items\":[%1]}").arg(items(1, 15)).toUtf8()));
    QCOMPARE(f.deck->cards()[0].rows.size(), 12);
    QVERIFY(f.apply(R"({"title":"Big","items":["Item 13","Item 14"],"done":["Item 3"]})"));
    QCOMPARE(f.deck->cards()[0].rows.size(), 12);
    QVERIFY(f.deck->cards()[0].rows[2].done);
}

void TestStickyCards::lifetimes_data()
{
    QTest::addColumn<QByteArray>("days");
    QTest::addColumn<qint64>("seconds");
    QTest::newRow("none") << QByteArray() << qint64(259200);
    QTest::newRow("zero") << QByteArray(",\"days\":0") << qint64(21600);
    QTest::newRow("thirty") << QByteArray(",\"days\":30") << qint64(14 * 86400);
    QTest::newRow("two") << QByteArray(",\"days\":2") << qint64(2 * 86400);
}

void TestStickyCards::lifetimes()
{
    QFETCH(QByteArray, days);
    QFETCH(qint64, seconds);
    Fixture f;
    QVERIFY(f.deck->apply("{\"title\":\"T\",\"items\":[\"a\"]" + days + "}"));
    QCOMPARE(f.now.secsTo(*f.deck->cards()[0].expires), seconds);

    // An update without days keeps the expiry; with days it moves.
    const QDateTime before = *f.deck->cards()[0].expires;
    f.now = f.now.addSecs(100);
    f.apply(R"({"title":"T","items":["b"]})");
    QCOMPARE(*f.deck->cards()[0].expires, before);
    f.apply(R"({"title":"T","days":1})");
    QCOMPARE(f.now.secsTo(*f.deck->cards()[0].expires), qint64(86400));
}

void TestStickyCards::sixCardsEvictTheOldest()
{
    Fixture f;
    for (int i = 1; i <= 6; ++i)
        f.deck->apply(QStringLiteral("{\"title\":\"Card %1\",\"items\":[\"x\"]}").arg(i).toUtf8());
    QVERIFY(f.apply(R"({"title":"Card 7","items":["x"]})"));
    QCOMPARE(f.deck->cards().size(), 6);
    QCOMPARE(f.deck->cards().first().title, QStringLiteral("Card 2"));
    QCOMPARE(f.deck->cards().last().title, QStringLiteral("Card 7"));
    QCOMPARE(f.panels.log.last(), QStringLiteral("open Card 7 #5"));
}

void TestStickyCards::emptyObjectAndNonObjects()
{
    Fixture f;
    QVERIFY(!f.apply("{}"));
    QVERIFY(!f.apply("not json"));
    QVERIFY(!f.apply("[1,2]"));
    QVERIFY(!f.apply(R"({"title":"Nothing to add","done":["a"],"days":2})"));
    QVERIFY(f.deck->cards().isEmpty());
    QVERIFY(f.file().isEmpty());
    f.apply(R"({"items":["first"]})");
    QCOMPARE(f.deck->cards()[0].title, QStringLiteral("To do"));
    test::LogTail log;
    QVERIFY(f.apply("{}"));
    QCOMPARE(log.lines(), QStringList{"sticky: updated \"To do\" (1 items)"});
}

void TestStickyCards::celebrationRetiresTheCard()
{
    Fixture f;
    f.apply(R"({"title":"Two","items":["a","b"]})");
    const StickyCard card = f.deck->cards()[0];
    f.deck->toggle(card.id, card.rows[0].id);
    f.deck->toggle(card.id, card.rows[1].id);
    QCOMPARE(f.cues.played.mid(1), (QStringList{"tick@0.6", "tick@0.6", "tada@0.7"}));
    QVERIFY(f.deck->isCelebrating(card.id));
    f.clock.advance(1.7);
    QCOMPARE(f.deck->cards().size(), 1);
    f.clock.advance(0.2);
    QVERIFY(f.deck->cards().isEmpty());
    // Drawn from the leaving cards until its panel has closed.
    QVERIFY(f.deck->card(card.id));
    QCOMPARE(f.panels.closing.size(), 1);
    f.panels.closing[0]();
    QVERIFY(!f.deck->card(card.id));
    QVERIFY(!f.deck->isCelebrating(card.id));
}

void TestStickyCards::rowOpenedDuringCelebrationKeepsTheCard()
{
    Fixture f;
    f.apply(R"({"title":"One","items":["a"]})");
    f.apply(R"({"title":"One","done":["a"]})");
    QVERIFY(f.deck->isCelebrating(f.deck->cards()[0].id));
    f.clock.advance(1);
    f.apply(R"({"title":"One","items":["b"]})");
    QVERIFY(!f.deck->isCelebrating(f.deck->cards()[0].id));
    f.clock.advance(1);
    QCOMPARE(f.deck->cards().size(), 1);
}

void TestStickyCards::allDoneLogsBeforeUpdated()
{
    Fixture f;
    f.apply(R"({"title":"Log","items":["a"]})");
    test::LogTail log;
    f.apply(R"({"title":"Log","items":["b"],"done":["a","b"]})");
    QCOMPARE(log.lines(), (QStringList{"sticky: \"Log\" all done", "sticky: updated \"Log\" (2 items)"}));
}

void TestStickyCards::contextText()
{
    Fixture f;
    QCOMPARE(f.deck->contextText(), std::nullopt);
    f.apply(R"({"title":"Groceries","items":["Milk","Bread"]})");
    f.apply(R"({"title":"Groceries","done":["Milk"]})");
    f.apply(R"({"title":"Calls","items":["Ann"]})");
    QCOMPARE(f.deck->contextText(), QStringLiteral("Groceries: [x] Milk; [ ] Bread\nCalls: [ ] Ann"));
}

void TestStickyCards::fileRoundTripAndExpiryAtLoad()
{
    Fixture f;
    f.apply(R"({"title":"Keep","items":["a"],"days":2})");
    f.apply(R"({"title":"Goes","items":["b"],"days":0.25})");
    const QUuid kept = f.deck->cards()[0].id;
    f.deck->moved(kept, QPointF(812.5, 640));
    f.deck->toggleCollapsed(kept);
    const StickyCard before = f.deck->cards()[0];

    f.now = f.now.addSecs(7 * 3600);
    f.panels.log.clear();
    f.reopen();
    test::LogTail log;
    f.deck->load();
    QCOMPARE(log.lines(), QStringList{"sticky: \"Goes\" expired"});
    QCOMPARE(f.deck->cards().size(), 1);
    QCOMPARE(f.deck->cards()[0], before);
    QCOMPARE(f.panels.log, QStringList{"open Keep #0"});
    QCOMPARE(QJsonDocument::fromJson(f.file()).array().size(), 1);
}

void TestStickyCards::badFileIsKeptAsideBeforeTheFirstSave_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("[{\"id\":");
    QTest::newRow("a row without done")
        << QByteArray(R"([{"id":"5B0E3A4E-0C9A-4A51-9F3C-2D7C1E0B9A11","title":"T","rows":[{"id":"5B0E3A4E-0C9A-4A51-9F3C-2D7C1E0B9A12","text":"a"}],"created":"2026-03-01T10:00:00Z","collapsed":false}])");
    QTest::newRow("a date with fractions")
        << QByteArray(R"([{"id":"5B0E3A4E-0C9A-4A51-9F3C-2D7C1E0B9A11","title":"T","rows":[],"created":"2026-03-01T10:00:00.5Z","collapsed":false}])");
}

void TestStickyCards::badFileIsKeptAsideBeforeTheFirstSave()
{
    QFETCH(QByteArray, content);
    Fixture f;
    f.data.writeFile(QLatin1String(StickyCardDeck::fileName), content);
    f.deck->load();
    QVERIFY(f.deck->cards().isEmpty());
    QCOMPARE(f.file(), content); // loading writes nothing
    f.apply(R"({"title":"New","items":["a"]})");
    const QStringList aside = f.backups();
    QCOMPARE(aside.size(), 1);
    QVERIFY(aside[0].startsWith("stickies.json.unreadable-"));
    QCOMPARE(f.data.readFile("backups/" + aside[0]), content);
    QCOMPARE(QJsonDocument::fromJson(f.file()).array().size(), 1);
    f.apply(R"({"title":"New","items":["b"]})");
    QCOMPARE(f.backups().size(), 1);
}

void TestStickyCards::expiryCheckRepeats()
{
    Fixture f;
    f.deck->load();
    f.apply(R"({"title":"Short","items":["a"],"days":0.25})");
    f.now = f.now.addSecs(6 * 3600 + 1);
    f.clock.advance(599);
    QCOMPARE(f.deck->cards().size(), 1);
    f.clock.advance(1);
    QVERIFY(f.deck->cards().isEmpty());
    QCOMPARE(f.clock.pendingCount(), size_t(1));
}

void TestStickyCards::removeWaitsForThePanel()
{
    Fixture f;
    f.apply(R"({"title":"A","items":["a"]})");
    const QUuid id = f.deck->cards()[0].id;
    f.deck->remove(id);
    QVERIFY(f.deck->cards().isEmpty());
    QCOMPARE(QJsonDocument::fromJson(f.file()).array().size(), 0);
    QCOMPARE(f.deck->card(id)->title, QStringLiteral("A"));
    f.deck->toggle(id, QUuid()); // gone: nothing happens
    f.panels.closing[0]();
    QVERIFY(!f.deck->card(id));
}

void TestStickyCards::placement_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("origin");
    QTest::addColumn<QPointF>("spot");
    // Primary 1920 x 1080 with a 32 pt top panel; a second screen on its
    // left. y-up: the visible frame's top is at 1048.
    QTest::newRow("first card") << 0 << QVariant() << QPointF(1576, 1048);
    QTest::newRow("cascade") << 5 << QVariant() << QPointF(1576 - 90, 1048 - 140);
    QTest::newRow("dragged") << 3 << QVariant(QPointF(-600, 500)) << QPointF(-600, 500);
    QTest::newRow("near an edge") << 0 << QVariant(QPointF(1950, 1080)) << QPointF(1950, 1080);
    QTest::newRow("on a screen now gone") << 2 << QVariant(QPointF(4000, 500)) << QPointF(1576, 1048);
}

void TestStickyCards::placement()
{
    QFETCH(int, index);
    QFETCH(QVariant, origin);
    QFETCH(QPointF, spot);
    const ScreenSpace screens({{QRect(0, 0, 1920, 1080), QRect(0, 32, 1920, 1048)},
                               {QRect(-1280, 0, 1280, 1024), QRect(-1280, 0, 1280, 1024)}});
    const std::optional<QPointF> stored = origin.isValid() ? std::optional<QPointF>(origin.toPointF()) : std::nullopt;
    QCOMPARE(StickyPlacement::spot(screens, index, stored), spot);
}

// A save that cannot be written (here the data folder is a plain file)
// says so in one line, and the next change tries again.
void TestStickyCards::failedSaveLogsOneLine()
{
    Fixture f;
    f.data.writeFile("plain", "x");
    StickyCardDeck deck(StickyCardDeck::Services{f.data.file("plain"), f.clock, [&f] { return f.now; }, &f.cues});
    deck.setPanels(&f.panels);
    deck.load();
    test::LogTail log;
    QVERIFY(deck.apply(QByteArray(R"({"title":"Shop","items":["Milk"]})")));
    QVERIFY(deck.apply(QByteArray(R"({"title":"Shop","items":["Bread"]})")));
    QCOMPARE(log.lines().filter(QStringLiteral("stickies: could not save stickies.json (")).size(), 2);
}

QTEST_GUILESS_MAIN(TestStickyCards)
#include "tst_stickycards.moc"
