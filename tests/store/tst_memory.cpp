/*
 * Checks what Memory stores about the user and their conversation, and what it puts into prompts.
 * Each test builds its own MemoryFixture and steers it through the clock, the on/off switch, the
 * preferences and files written directly. Notes and exchanges go through Memory into files, which
 * the tests read back as raw bytes or through the load functions. On the way to a prompt the
 * conversation is narrowed to its recent part, and older turns are represented by a summary kept
 * in a file of its own. A file that can't be read is set aside before a write replaces it, while a
 * delete leaves it alone.
 */
#include "MemoryFixture.h"

#include <QJsonObject>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

using namespace vimsel;
using namespace vimsel::test;

namespace {

const QString conversation = QString::fromLatin1(Memory::conversationFile);
const QString profile = QString::fromLatin1(Memory::profileFile);
const QString project = QString::fromLatin1(Memory::projectFile);
const QString threadFile = QString::fromLatin1(TalkThread::fileName);

// Goes through the encoder of the state itself, so the file has the form that load expects.
// Exchanges up to and including the given date count as covered by the summary.
QByteArray threadJson(const QString& summary, const QDateTime& through)
{
    return TalkThreadState{summary, through}.encode();
}

} // namespace

class TestMemory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test. Notes carry a date in the default locale, so without this "Mar 1,
    // 2025" would depend on the machine.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void profileNotes();
    void profileAndProjectWritesMarkChanged();
    void noteDate_data();
    void noteDate();
    void switchedOffRecordsNothing();

    void conversationRoundTrip();
    void conversationKeepsNewest300();
    void conversationDecodesStrictly_data();
    void conversationDecodesStrictly();
    void deleteExchange();
    void deleteLeavesUnreadableFile_data();
    void deleteLeavesUnreadableFile();
    void clearConversation();
    void unreadableFileKeptAside_data();
    void unreadableFileKeptAside();

    void recentFloor_data();
    void recentFloor();
    void chatHistory();
    void answerNotes_data();
    void answerNotes();
    void promptSection();
    void promptSections();
    void blankContentGivesNoBlock();
    void summaryBlock();
};

// The first note creates the heading, later ones go straight below the last line. The date comes
// from the fixture's clock, not from the system.
void TestMemory::profileNotes()
{
    MemoryFixture f;
    // Spaces and the line break around the note are cut before it is stored.
    f.memory->addProfileNote(QStringLiteral("  Likes green tea \n"));
    QCOMPARE(f.memory->readProfile(), QStringLiteral("# About me\n\n- Likes green tea (Mar 1, 2025)\n"));

    f.clock = f.clock.addDays(1);
    f.memory->addProfileNote(QStringLiteral("Works in Lyon"));
    QCOMPARE(f.read(profile),
             QByteArray("# About me\n\n- Likes green tea (Mar 1, 2025)\n- Works in Lyon (Mar 2, 2025)\n"));

    // Text around the existing content loses only its line breaks.
    f.memory->writeProfile(QStringLiteral("\n\n  My notes\n\n"));
    // The profile has text but no heading, and none is added. The two spaces before "My notes"
    // stay, while the blank lines around it go.
    f.memory->addProfileNote(QStringLiteral("Café ☕"));
    QCOMPARE(f.memory->readProfile(), QStringLiteral("  My notes\n- Café ☕ (Mar 2, 2025)\n"));
}

void TestMemory::profileAndProjectWritesMarkChanged()
{
    MemoryFixture f;
    // Each of the two writes below must give one signal and one step of the count, and must set
    // the dirty flag.
    QSignalSpy changed(f.memory.get(), &Memory::changed);
    f.memory->writeProfile(QStringLiteral("# About me\n"));
    f.memory->writeProject(QStringLiteral("Shipping 2.0"));
    QCOMPARE(changed.size(), 2);
    QCOMPARE(f.memory->changeCount(), 2);
    QVERIFY(f.dirty());
    QCOMPARE(f.memory->readProject(), QStringLiteral("Shipping 2.0"));

    // The sync's own writes are not changes; the switch does not matter.
    f.preferences.setBool(QLatin1String(Memory::dirtyKey), false);
    f.enabled = false;
    // Writes between the two calls store the text but give no signal and leave the flag alone. The
    // second call matters: without it, the user's later edits would be taken for the sync's as
    // well.
    f.memory->setApplyingCloud(true);
    f.memory->writeProject(QStringLiteral("Shipping 3.0"));
    f.memory->setApplyingCloud(false);
    QCOMPARE(f.memory->readProject(), QStringLiteral("Shipping 3.0"));
    QCOMPARE(changed.size(), 2);
    QVERIFY(!f.dirty());

    // Private files in a private folder.
    QCOMPARE(QFile::permissions(f.path(project)) & 0x0077, QFileDevice::Permissions());
    QCOMPARE(QFile::permissions(f.memory->folder()) & 0x0077, QFileDevice::Permissions());
}

// The locale decides the order of day and month as well as the month's short form.
void TestMemory::noteDate_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates) << "Dec 17, 2026";
    QTest::newRow("British English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "17 Dec 2026";
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "17 déc. 2026";
}

void TestMemory::noteDate()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(Memory::noteDate(QDate(2026, 12, 17), locale), text);
}

void TestMemory::switchedOffRecordsNothing()
{
    MemoryFixture f;
    // Recorded while the switch is still on. The empty history further down therefore comes from
    // the switch and not from a lack of exchanges.
    f.recordAt(f.clock.addSecs(-60), QStringLiteral("Earlier?"));
    f.memory->writeProfile(QStringLiteral("# About me\n\n- Tea\n"));
    const QByteArray before = f.read(conversation);

    f.enabled = false;
    f.memory->record(QStringLiteral("Now?"), QStringLiteral("Yes"), std::nullopt, std::nullopt, std::nullopt);
    // A note added through this call is dropped while switched off, whereas writeProfile and
    // writeProject store their text either way.
    f.memory->addProfileNote(QStringLiteral("Coffee"));
    QCOMPARE(f.read(conversation), before);
    QCOMPARE(f.memory->readProfile(), QStringLiteral("# About me\n\n- Tea\n"));
    QVERIFY(f.memory->chatHistory(12).isEmpty());
    QVERIFY(!f.memory->promptSection());
    QVERIFY(!f.memory->promptSections());
}

void TestMemory::conversationRoundTrip()
{
    MemoryFixture f;
    // The quarter of a second shows that dates are stored finer than whole seconds.
    f.clock = QDateTime(QDate(2025, 3, 1), QTime(12, 0, 0, 250), Qt::UTC);
    f.memory->record(QStringLiteral("What is this?"), QStringLiteral("A chart."), QStringLiteral("Safari"),
                     QStringLiteral("chart, legend"), QStringLiteral("A bar chart"));
    f.clock = f.clock.addSecs(5);
    f.memory->record(QStringLiteral("And now?"), QStringLiteral("Nothing."), std::nullopt, std::nullopt, std::nullopt);

    const QByteArray bytes = f.read(conversation);
    // The file is written compactly, on a single line.
    QVERIFY(!bytes.contains('\n'));
    const QJsonArray array = QJsonDocument::fromJson(bytes).array();
    QCOMPARE(array.size(), 2);
    QCOMPARE(array[0].toObject().value("date").toDouble(),
             json::referenceSeconds(QDateTime(QDate(2025, 3, 1), QTime(12, 0, 0, 250), Qt::UTC)));
    QCOMPARE(array[0].toObject().value("place").toString(), QStringLiteral("Safari"));
    // Optionals that were not given leave no key behind, not even a null.
    QCOMPARE(array[1].toObject().keys(), QStringList({"answer", "date", "question"}));

    const QList<MemoryExchange> loaded = f.memory->loadConversation();
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(loaded[0], (MemoryExchange{QDateTime(QDate(2025, 3, 1), QTime(12, 0, 0, 250), Qt::UTC),
                                        "What is this?", "A chart.", QStringLiteral("Safari"),
                                        QStringLiteral("chart, legend"), QStringLiteral("A bar chart")}));
    QCOMPARE(loaded[1].place, std::nullopt);
}

void TestMemory::conversationKeepsNewest300()
{
    MemoryFixture f;
    QList<QDateTime> dates;
    // The dates run from 1000 to 701 seconds before the clock, oldest first, so the exchange
    // recorded next is the newest.
    for (int i = 0; i < 300; ++i)
        dates.append(f.clock.addSecs(-1000 + i));
    f.writeConversation(dates);
    f.memory->record(QStringLiteral("301st"), QStringLiteral("ok"), std::nullopt, std::nullopt, std::nullopt);

    const QList<MemoryExchange> loaded = f.memory->loadConversation();
    QCOMPARE(loaded.size(), 300);
    // The 301st exchange pushes out q0 and nothing else, so the list now starts with q1.
    QCOMPARE(loaded.first().question, QStringLiteral("q1"));
    QCOMPARE(loaded.last().question, QStringLiteral("301st"));
}

// The count is 2 or 0, never 1: a single bad entry makes the whole conversation read as empty.
void TestMemory::conversationDecodesStrictly_data()
{
    QTest::addColumn<QJsonValue>("entry");
    QTest::addColumn<int>("count");
    const QJsonObject good{{"date", 760000000.5}, {"question", "q"}, {"answer", "a"}};
    // Copies the good entry and replaces one key, or takes it out when the value is Undefined.
    // Null is a value of its own and stays in the object.
    auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject object = good;
        if (value.isUndefined())
            object.remove(QLatin1String(key));
        else
            object.insert(QLatin1String(key), value);
        return QJsonValue(object);
    };
    QTest::newRow("complete") << QJsonValue(good) << 2;
    QTest::newRow("optional keys present") << with("seen", "a chart") << 2;
    // Null counts as absent for an optional key. A number in the same place, as further down,
    // spoils the entry.
    QTest::newRow("optional key null") << with("place", QJsonValue::Null) << 2;
    QTest::newRow("unknown key") << with("mood", "calm") << 2;
    QTest::newRow("no date") << with("date", QJsonValue::Undefined) << 0;
    QTest::newRow("no answer") << with("answer", QJsonValue::Undefined) << 0;
    QTest::newRow("date as text") << with("date", "2025-03-01") << 0;
    QTest::newRow("place as number") << with("place", 3) << 0;
    QTest::newRow("not an object") << QJsonValue("q") << 0;
}

void TestMemory::conversationDecodesStrictly()
{
    QFETCH(QJsonValue, entry);
    QFETCH(int, count);
    MemoryFixture f;
    // Valid in every row, so a count of 0 shows that a good entry is lost along with the bad one.
    const QJsonObject first{{"date", 759999999.0}, {"question", "first"}, {"answer", "a"}};
    f.write(conversation, QJsonDocument(QJsonArray{first, entry}).toJson());
    QCOMPARE(f.memory->loadConversation().size(), count);
}

void TestMemory::deleteExchange()
{
    MemoryFixture f;
    const QDateTime at = f.clock.addSecs(-100);
    QJsonArray array;
    // Three entries share a date and two of these also share the question. The fourth has that
    // question again, one second later.
    for (const auto& [offset, question] : QList<QPair<int, QString>>{{0, "same"}, {0, "other"}, {0, "same"}, {1, "same"}})
        array.append(MemoryExchange{at.addSecs(offset), question, "answer " + QString::number(array.size()), {}, {}, {}}
                         .toJson());
    // Written with line breaks, so that their absence later shows that the file was written anew.
    f.write(conversation, QJsonDocument(array).toJson(QJsonDocument::Indented));

    // An exchange is found by its date and question. The answer differs on purpose and plays no
    // part.
    MemoryExchange target{at, QStringLiteral("same"), QStringLiteral("a different answer"), {}, {}, {}};
    f.memory->deleteExchange(target);
    QList<MemoryExchange> rest = f.memory->loadConversation();
    // Both copies of "same" at that date are gone. The other question and the one asked a second
    // later stay.
    QCOMPARE(rest.size(), 2);
    QCOMPARE(rest[0].question, QStringLiteral("other"));
    QCOMPARE(rest[1].date, at.addSecs(1));

    // Rewritten (compact) even when nothing matches.
    f.write(conversation, QJsonDocument(array).toJson(QJsonDocument::Indented));
    f.memory->deleteExchange(MemoryExchange{at, QStringLiteral("nobody asked"), {}, {}, {}, {}});
    QVERIFY(!f.read(conversation).contains('\n'));
    QCOMPARE(f.memory->loadConversation().size(), 4);
}

// The second row begins with an entry that fits the exchange to be deleted, yet the file has to
// stay as it is because its other entry is incomplete.
void TestMemory::deleteLeavesUnreadableFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("[{\"date\": 1,");
    QTest::newRow("a bad entry") << QByteArray("[{\"date\":1,\"question\":\"q\",\"answer\":\"a\"},{\"date\":2}]");
    QTest::newRow("an object") << QByteArray("{\"date\":1}");
}

void TestMemory::deleteLeavesUnreadableFile()
{
    QFETCH(QByteArray, content);
    MemoryFixture f;
    f.write(conversation, content);
    // Stored dates count from the start of 2001, which is 978307200 in Unix time, so this is the
    // exchange with the date 1.
    f.memory->deleteExchange(MemoryExchange{QDateTime::fromSecsSinceEpoch(978307201, Qt::UTC), "q", "a", {}, {}, {}});
    QCOMPARE(f.read(conversation), content);
    // The file is not moved to the backups either. That happens only when a write is about to
    // replace it.
    QVERIFY(f.keptAside().isEmpty());

    // Nor is a missing file created.
    QFile::remove(f.path(conversation));
    f.memory->deleteExchange(MemoryExchange{});
    QVERIFY(!QFile::exists(f.path(conversation)));
}

void TestMemory::clearConversation()
{
    MemoryFixture f;
    f.recordAt(f.clock, QStringLiteral("q"));
    f.write(threadFile, threadJson(QStringLiteral("Talked about tea."), f.clock));
    // Created after the setup, so it counts only the signals of the clearing.
    QSignalSpy changed(f.memory.get(), &Memory::changed);
    const quint64 generation = f.memory->thread().generation();

    f.memory->clearConversation();
    // The summary goes together with the conversation, as it would otherwise still tell of the
    // deleted turns. Both removals together give one signal and raise the generation by one.
    QVERIFY(!QFile::exists(f.path(conversation)));
    QVERIFY(!QFile::exists(f.path(threadFile)));
    QCOMPARE(f.memory->thread().generation(), generation + 1);
    QCOMPARE(changed.size(), 1);
    QVERIFY(f.memory->loadConversation().isEmpty());
}

// The operation names the write that runs into the unreadable file. The part after a comma only
// changes the setup.
void TestMemory::unreadableFileKeptAside_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("operation");

    QTest::newRow("conversation not JSON") << conversation << QByteArray("[{\"date\": 1,") << "record";
    QTest::newRow("conversation with a bad entry")
        << conversation << QByteArray("[{\"date\":1,\"question\":\"q\",\"answer\":\"a\"},{\"date\":2}]") << "record";
    QTest::newRow("profile not UTF-8") << profile << QByteArray("# About me\n\n- Caf\xe9\n") << "note";
    // The content is valid here. Taking away the file's permissions is what makes it unreadable.
    QTest::newRow("profile unreadable") << profile << QByteArray("# About me\n") << "note, no access";
    // The byte \xfc alone is not valid UTF-8. The c after it is written as \x63 because a hex
    // escape takes in every hex digit that follows, and c is one.
    QTest::newRow("project not UTF-8") << project << QByteArray("Br\xfc\x63ke") << "project";
    // A state needs the date it reaches through as well as the summary text.
    QTest::newRow("summary not a state") << threadFile << QByteArray("{\"summary\":\"s\"}") << "import";
}

void TestMemory::unreadableFileKeptAside()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, operation);
    MemoryFixture f;
    f.write(file, content);
    if (operation.endsWith(QLatin1String("no access"))) {
        // Permission bits don't stop root from reading, so the file would not be unreadable at
        // all.
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        QFile::setPermissions(f.path(file), QFileDevice::Permissions());
    }

    // Kept as a function because the same write is needed twice: once on the bad file and once on
    // the file that replaced it.
    const auto run = [&] {
        if (operation == QLatin1String("record"))
            f.memory->record(QStringLiteral("q"), QStringLiteral("a"), std::nullopt, std::nullopt, std::nullopt);
        else if (operation == QLatin1String("delete"))
            f.memory->deleteExchange(MemoryExchange{});
        else if (operation.startsWith(QLatin1String("note")))
            f.memory->addProfileNote(QStringLiteral("Tea"));
        else if (operation == QLatin1String("project"))
            f.memory->writeProject(QStringLiteral("Bridge"));
        else
            f.memory->thread().importText(QString::fromUtf8(threadJson(QStringLiteral("New."), f.clock)));
    };
    run();

    const QStringList aside = f.keptAside();
    QCOMPARE(aside.size(), 1);
    QVERIFY2(aside[0].startsWith(file + QStringLiteral(".unreadable-")), qPrintable(aside[0]));
    QFile kept(QDir(f.data.file(QStringLiteral("backups"))).filePath(aside[0]));
    // In the row without access the kept file may still lack the read right, so it is given back
    // before opening.
    kept.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The kept copy must match the old content byte for byte, while the file in its old place
    // holds something new.
    QCOMPARE(kept.readAll(), content);
    const QByteArray replaced = f.read(file);
    QVERIFY(!replaced.isEmpty());
    QVERIFY(replaced != content);

    // The file that replaced it reads, so the next write replaces it in place.
    run();
    // Still one file set aside. A second one would mean that Memory couldn't read what it had just
    // written.
    QCOMPARE(f.keptAside().size(), 1);
}

void TestMemory::recentFloor_data()
{
    QTest::addColumn<double>("freshSince"); // seconds since 1970; 0: none
    QTest::addColumn<int>("throughIndex");  // -1: no summary
    QTest::addColumn<QStringList>("recent");

    // Exchanges: q0 three days and one second ago, q1 three days less one
    // second ago, q2 an hour ago, q3 a minute ago.
    const double hourAgo = double(QDateTime(QDate(2025, 3, 1), QTime(11, 0), Qt::UTC).toSecsSinceEpoch());
    // Three days are 259200 seconds. At 259201 seconds q0 is just too old, and at 259199 q1 is
    // just inside.
    QTest::newRow("three-day floor") << 0.0 << -1 << QStringList{"q1", "q2", "q3"};
    QTest::newRow("fresh start") << hourAgo + 30 << -1 << QStringList{"q3"};
    // The limit itself is excluded, so an exchange made exactly at the fresh start is not part of
    // it.
    QTest::newRow("fresh start at an exchange") << hourAgo << -1 << QStringList{"q3"};
    // The latest of the limits wins. A start seven days earlier can't bring back what the
    // three-day floor leaves out.
    QTest::newRow("fresh start before the floor") << hourAgo - 7 * 86400 << -1 << QStringList{"q1", "q2", "q3"};
    QTest::newRow("summary through q2") << 0.0 << 2 << QStringList{"q3"};
    // This summary reaches only through q0, which lies before the floor, so the floor decides.
    QTest::newRow("summary older than the floor") << 0.0 << 0 << QStringList{"q1", "q2", "q3"};
    QTest::newRow("everything covered") << 0.0 << 3 << QStringList{};
}

void TestMemory::recentFloor()
{
    QFETCH(double, freshSince);
    QFETCH(int, throughIndex);
    QFETCH(QStringList, recent);
    MemoryFixture f;
    const QList<QDateTime> dates{f.clock.addSecs(-259201), f.clock.addSecs(-259199), f.clock.addSecs(-3600),
                                 f.clock.addSecs(-60)};
    f.writeConversation(dates);
    // The key is written only when a row asks for a fresh start, so the other rows run without the
    // preference.
    if (freshSince != 0)
        f.preferences.setValue(QLatin1String(Memory::freshSinceKey), freshSince);
    if (throughIndex >= 0)
        f.write(threadFile, threadJson(QStringLiteral("Older turns."), dates[throughIndex]));

    QStringList questions;
    for (const MemoryExchange& exchange : f.memory->recentExchanges())
        questions.append(exchange.question);
    QCOMPARE(questions, recent);
    // The limits only choose what is used. The stored conversation keeps all four exchanges.
    QCOMPARE(f.memory->loadConversation().size(), 4);
}

void TestMemory::chatHistory()
{
    MemoryFixture f;
    f.ai.signedIn = false;
    // Fourteen exchanges are two more than the twelve asked for below, and only the last has a
    // place.
    for (int i = 0; i < 14; ++i) {
        f.clock = f.clock.addSecs(10);
        const std::optional<QString> place = i == 13 ? std::optional(QStringLiteral("Mail")) : std::nullopt;
        f.memory->record(QStringLiteral("q%1").arg(i), QStringLiteral("a%1").arg(i), place, std::nullopt, std::nullopt);
    }

    QList<ChatMessage> history = f.memory->chatHistory(12);
    // Twelve exchanges give 24 messages, each question followed by its answer. The oldest is q2,
    // and index 22 holds the last question.
    QCOMPARE(history.size(), 24);
    QCOMPARE(history.first(), (ChatMessage{"user", "q2"}));
    QCOMPARE(history[1], (ChatMessage{"assistant", "a2"}));
    QCOMPARE(history[22], (ChatMessage{"user", "(Mail) q13"}));
    QCOMPARE(history.last(), (ChatMessage{"assistant", "a13"}));
    QCOMPARE(f.memory->chatHistory(1).size(), 2);
    QVERIFY(f.memory->chatHistory(0).isEmpty());

    // Questions are cut to 4,000 characters, the place prefix aside.
    QString cut;
    // Each of the 4,000 is a thumb with a skin tone: two code points and four UTF-16 units, but
    // one character to the reader. Counting units would cut after a quarter of them.
    for (int i = 0; i < 4000; ++i)
        cut += QStringLiteral("👍🏽");
    f.clock = f.clock.addSecs(10);
    // The added thumb and the exclamation mark are characters 4,001 and 4,002, so both are
    // dropped. The "(Notes) " in front comes on top of the limit.
    f.memory->record(cut + QStringLiteral("👍🏽!"), QStringLiteral("ok"), QStringLiteral("Notes"), std::nullopt, std::nullopt);
    history = f.memory->chatHistory(1);
    QCOMPARE(history[0].text, QStringLiteral("(Notes) ") + cut);
}

void TestMemory::answerNotes_data()
{
    QTest::addColumn<std::optional<QString>>("shown");
    QTest::addColumn<std::optional<QString>>("seen");
    QTest::addColumn<QString>("text");
    using Text = std::optional<QString>;
    QTest::newRow("neither") << Text() << Text() << "Answer.";
    QTest::newRow("shown") << Text("map, route") << Text() << "Answer. [showed: map, route]";
    // Being set is what counts, so even an empty text gets its brackets.
    QTest::newRow("shown empty") << Text("") << Text() << "Answer. [showed: ]";
    QTest::newRow("both") << Text("map") << Text("a form") << "Answer. [showed: map] [saw: a form]";
    QTest::newRow("seen") << Text() << Text("a form") << "Answer. [saw: a form]";
}

void TestMemory::answerNotes()
{
    QFETCH(std::optional<QString>, shown);
    QFETCH(std::optional<QString>, seen);
    QFETCH(QString, text);
    MemoryExchange exchange{QDateTime(), "q", "Answer.", std::nullopt, shown, seen};
    QCOMPARE(exchange.answerWithNotes(), text);
    // Only the answer is cut, from 4,100 to 4,000 characters, and the notes follow in full. mid(7)
    // takes "Answer." off the expected text and leaves just the notes.
    exchange.answer = QString(4100, QLatin1Char('x'));
    QCOMPARE(exchange.answerWithNotes(), QString(4000, QLatin1Char('x')) + text.mid(7));
}

void TestMemory::promptSection()
{
    MemoryFixture f;
    // The line breaks around the profile are cut first and the limit of 6,000 comes after. The
    // heading and the dash take 14 characters of it, which leaves 5,986 letters.
    f.memory->writeProfile(QStringLiteral("\n# About me\n\n- ") + QString(7000, QLatin1Char('p')) + QStringLiteral("\n\n"));
    f.memory->writeProject(QStringLiteral("  ") + QString(2500, QLatin1Char('j')));
    // Ten days old, well past the three-day floor, and still included: the floor holds for
    // exchanges, not for the summary.
    f.write(threadFile, threadJson(QStringLiteral("  Talked about tea.\n"), f.clock.addDays(-10)));
    f.recordAt(f.clock.addSecs(-5), QStringLiteral("Not in the Talk block"));

    const QString profileText = QStringLiteral("# About me\n\n- ") + QString(7000, QLatin1Char('p'));
    const QString projectBlock = QStringLiteral("The user's current project:\n") + QString(2000, QLatin1Char('j'));
    const QString summaryBlock = QStringLiteral("Earlier in this conversation, in short:\nTalked about tea.");
    // Profile, project and summary come in this order with one blank line between them. The
    // exchange recorded above must not appear.
    QCOMPARE(f.memory->promptSection(),
             QStringLiteral("What you know about the user (follow their preferences):\n") + profileText.left(6000)
                 + QStringLiteral("\n\n") + projectBlock + QStringLiteral("\n\n") + summaryBlock);
}

// The longer form adds the recent conversation and gives the profile less room: 3,000 characters
// instead of 6,000.
void TestMemory::promptSections()
{
    MemoryFixture f;
    f.memory->writeProfile(QString(3500, QLatin1Char('p')));
    f.ai.signedIn = false;
    for (int i = 0; i < 13; ++i) {
        f.clock = f.clock.addSecs(10);
        f.memory->record(QStringLiteral("q%1").arg(i), QStringLiteral("a%1").arg(i),
                         i == 12 ? std::optional(QStringLiteral("Maps")) : std::nullopt,
                         i == 12 ? std::optional(QStringLiteral("route")) : std::nullopt, std::nullopt);
    }

    QStringList entries;
    // Starts at 1 because twelve of the thirteen exchanges fit, so q0 is left out. The place goes
    // before the question and the note after the answer, as in the chat history.
    for (int i = 1; i < 12; ++i)
        entries.append(QStringLiteral("User: q%1\nYou: a%1").arg(i));
    entries.append(QStringLiteral("User: (Maps) q12\nYou: a12 [showed: route]"));
    QCOMPARE(f.memory->promptSections(),
             QStringLiteral("What you know about the user (follow their preferences):\n") + QString(3000, QLatin1Char('p'))
                 + QStringLiteral("\n\nRecent conversation (oldest first):\n") + entries.join(QLatin1Char('\n')));
}

void TestMemory::blankContentGivesNoBlock()
{
    MemoryFixture f;
    QVERIFY(!f.memory->promptSection());
    QVERIFY(!f.memory->promptSections());

    // Files with nothing but white space count as missing. A heading with no text below it would
    // otherwise end up in the prompt.
    f.memory->writeProfile(QStringLiteral(" \n\t\n"));
    f.memory->writeProject(QStringLiteral("\n"));
    f.write(threadFile, threadJson(QStringLiteral("  \n "), f.clock.addDays(-10)));
    QVERIFY(!f.memory->promptSection());
    QVERIFY(!f.memory->promptSections());

    f.memory->writeProject(QStringLiteral("Garden"));
    // A single block stands alone, without blank lines for the two that are missing.
    QCOMPARE(f.memory->promptSection(), QStringLiteral("The user's current project:\nGarden"));
}

void TestMemory::summaryBlock()
{
    MemoryFixture f;
    QVERIFY(!f.memory->thread().summaryBlock());
    QCOMPARE(f.memory->thread().load(), TalkThreadState());
    // The default date lies 730,487 days, about 2,000 years, before the start of 2001, so a
    // missing summary covers no exchange of today.
    QCOMPARE(json::referenceSeconds(TalkThreadState().through), -63114076800.0);

    // Age plays no part.
    f.write(threadFile, threadJson(QStringLiteral("Planned a trip."), QDateTime(QDate(2001, 1, 1), QTime(), Qt::UTC)));
    QCOMPARE(f.memory->thread().summaryBlock(), QStringLiteral("Earlier in this conversation, in short:\nPlanned a trip."));

    // A date given as text, an array in place of an object and JSON that breaks off all read like
    // a missing file: the default state and no block.
    for (const QByteArray& bad : {QByteArray("{\"summary\":\"s\",\"through\":\"today\"}"), QByteArray("[]"), QByteArray("{")}) {
        f.write(threadFile, bad);
        QCOMPARE(f.memory->thread().load(), TalkThreadState());
        QVERIFY(!f.memory->thread().summaryBlock());
    }
}

QTEST_GUILESS_MAIN(TestMemory)
#include "tst_memory.moc"
