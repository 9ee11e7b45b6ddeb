#include "TempDataFolder.h"
#include "panels/ConversationList.h"
#include "store/Memory.h"
#include "store/Preferences.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace vimsel;

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

struct Fixture {
    test::TempDataFolder data;
    Preferences preferences{data.file("preferences.conf")};
    bool memoryOn = true;
    QDateTime now = noon;
    QList<ConversationList::Drawing> drawings;
    QStringList asked;
    Memory memory{{data.path(), preferences, [this] { return memoryOn; }, nullptr, [this] { return now; }}};

    std::unique_ptr<ConversationList> list()
    {
        return std::make_unique<ConversationList>(ConversationList::Services{
            memory, [this] { return memoryOn; }, [] { return QStringList(); }, [this] { return drawings; },
            [this](const QString& q) { asked.append(q); }, {}, {}, {}, [this] { return now; }, QTimeZone::utc()});
    }
    void write(const QList<MemoryExchange>& exchanges)
    {
        QJsonArray array;
        for (const MemoryExchange& e : exchanges)
            array.append(e.toJson());
        writeBytes(QJsonDocument(array).toJson());
    }
    void writeBytes(const QByteArray& bytes) const
    {
        QFile file(memory.filePath(QLatin1String(Memory::conversationFile)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readBytes() const
    {
        QFile file(memory.filePath(QLatin1String(Memory::conversationFile)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

MemoryExchange exchange(const QString& question, const QString& answer, qint64 secondsAgo)
{
    return MemoryExchange{noon.addSecs(-secondsAgo), question, answer, {}, {}, {}};
}

QStringList questions(const ConversationList& list)
{
    QStringList out;
    for (const ConversationList::Row& row : list.rows())
        out.append(row.exchange.question);
    return out;
}

} // namespace

class TestConversationList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newestFirstAndSearch();
    void emptyStates();
    void timeLabels_data();
    void timeLabels();
    void linkedDrawings_data();
    void linkedDrawings();
    void deleteDropsEveryCopy();
    void deleteLeavesABadFileAlone();
};

void TestConversationList::newestFirstAndSearch()
{
    Fixture f;
    f.write({exchange("A", "Tea is brewed", 300), exchange("B", "Coffee", 200), exchange("C", "More TEA", 100)});
    auto list = f.list();
    QCOMPARE(questions(*list), (QStringList{"C", "B", "A"}));
    list->setQuery(QStringLiteral("TEA"));
    QCOMPARE(questions(*list), (QStringList{"C", "A"}));
    list->setQuery(QStringLiteral("cOFF"));
    QCOMPARE(questions(*list), QStringList{"B"});
    list->askAgain(0);
    QCOMPARE(f.asked, QStringList{"B"});
    QCOMPARE(list->property("rows").toList().size(), 1);
}

void TestConversationList::emptyStates()
{
    Fixture f;
    f.memoryOn = false;
    auto list = f.list();
    QCOMPARE(list->emptyState(), ConversationList::EmptyState::memoryOff);
    f.memoryOn = true;
    QCOMPARE(list->emptyState(), ConversationList::EmptyState::noConversations);
    QCOMPARE(list->talkKeyCaps(), (QStringList{"Ctrl", "Alt"}));
    f.memoryOn = false;
    list->setQuery(QStringLiteral("Zebra"));
    QCOMPARE(list->emptyState(), ConversationList::EmptyState::noMatch);
    QCOMPARE(list->noMatchText(), QStringLiteral("No question or answer matches “Zebra”."));
}

void TestConversationList::timeLabels_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("label");
    QTest::newRow("future") << noon.addSecs(30) << noon << "Just now";
    QTest::newRow("59 s") << noon.addSecs(-59) << noon << "Just now";
    QTest::newRow("90 s") << noon.addSecs(-90) << noon << "1 minute ago";
    QTest::newRow("150 s") << noon.addSecs(-150) << noon << "2 minutes ago";
    QTest::newRow("3 hours") << noon.addSecs(-3 * 3600) << noon << "3 hours ago";
    QTest::newRow("1 hour") << noon.addSecs(-3700) << noon << "1 hour ago";
    QTest::newRow("31 minutes over midnight") << QDateTime(QDate(2026, 3, 9), QTime(23, 59), Qt::UTC)
                                              << QDateTime(QDate(2026, 3, 10), QTime(0, 30), Qt::UTC)
                                              << "31 minutes ago";
    QTest::newRow("yesterday") << QDateTime(QDate(2026, 3, 9), QTime(20, 0), Qt::UTC)
                               << QDateTime(QDate(2026, 3, 10), QTime(0, 30), Qt::UTC) << "Yesterday";
    QTest::newRow("weekday") << QDateTime(QDate(2026, 3, 6), QTime(9, 0), Qt::UTC) << noon << "Friday";
}

void TestConversationList::timeLabels()
{
    QFETCH(QDateTime, date);
    QFETCH(QDateTime, now);
    QFETCH(QString, label);
    QCOMPARE(ConversationList::timeLabel(date, now, QTimeZone::utc()), label);
}

void TestConversationList::linkedDrawings_data()
{
    QTest::addColumn<qint64>("after");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("sketch");
    QTest::addColumn<QString>("title");
    QTest::newRow("board 100 s later") << qint64(100) << "Plot sales" << false << "Show board";
    QTest::newRow("sketch 100 s before") << qint64(-100) << "Plot sales" << true << "Show model";
    QTest::newRow("no question") << qint64(100) << "" << false << "Show board";
    QTest::newRow("200 s later") << qint64(200) << "Plot sales" << false << "";
    QTest::newRow("at 150 s") << qint64(150) << "Plot sales" << false << "";
    QTest::newRow("another question") << qint64(10) << "Something else" << false << "";
}

void TestConversationList::linkedDrawings()
{
    QFETCH(qint64, after);
    QFETCH(QString, question);
    QFETCH(bool, sketch);
    QFETCH(QString, title);
    Fixture f;
    const MemoryExchange asked = exchange("Plot sales", "Here", 1000);
    f.write({asked});
    f.drawings = {{QStringLiteral("b1"), asked.date.addSecs(after), question, sketch}};
    auto list = f.list();
    QCOMPARE(list->rows().at(0).showTitle, title);
}

void TestConversationList::deleteDropsEveryCopy()
{
    Fixture f;
    const MemoryExchange twice = exchange("Same", "one", 100);
    f.write({twice, exchange("Other", "x", 50), MemoryExchange{twice.date, "Same", "two", {}, {}, {}}});
    auto list = f.list();
    list->remove(2); // the oldest row
    QCOMPARE(questions(*list), QStringList{"Other"});
    QCOMPARE(f.memory.loadConversation().size(), 1);
}

void TestConversationList::deleteLeavesABadFileAlone()
{
    Fixture f;
    f.write({exchange("Kept", "a", 100)});
    auto list = f.list();
    const QByteArray damaged = "[{\"date\":1,\"question\":\"q\"";
    f.writeBytes(damaged);
    list->remove(0);
    QCOMPARE(f.readBytes(), damaged);
    QVERIFY(list->rows().isEmpty());
}

QTEST_GUILESS_MAIN(TestConversationList)
#include "tst_conversationlist.moc"
