#include "kit/KeyNames.h"
#include "library/api/KeyCombo.h"
#include "library/lessons/LessonCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace vimsel;

namespace {

QJsonObject step(const QString& kind = QStringLiteral("click"), const QString& text = QStringLiteral("Click Save"))
{
    return QJsonObject{{"kind", kind}, {"text", text}};
}

QJsonObject lesson(QJsonArray steps = {step()})
{
    return QJsonObject{{"id", "5b1c2f0e-8d3a-4a61-9c2e-0f6a1b2c3d4e"},
                       {"name", "Send invoice"},
                       {"appName", "Mail"},
                       {"task", "send the invoice"},
                       {"steps", steps},
                       {"created", 700000000.25}};
}

QByteArray file(const QJsonObject& object)
{
    return QJsonDocument(QJsonArray{object}).toJson();
}

Lesson decodeOne(const QJsonObject& object)
{
    const std::optional<QList<Lesson>> lessons = LessonCoding::decode(file(object));
    if (!lessons || lessons->size() != 1)
        return {};
    return lessons->first().sanitized();
}

} // namespace

class TestLessonRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheStoredForm();
    void normalisesWhatItReads();
    void pictureNamesBelongToTheirPosition_data();
    void pictureNamesBelongToTheirPosition();
    void undecodableFiles_data();
    void undecodableFiles();
    void writesSortedKeysWithoutEmptyFields();
    void comboText_data();
    void comboText();
    void parsesWrittenCombinations_data();
    void parsesWrittenCombinations();
    void keyTables();
};

void TestLessonRecords::readsTheStoredForm()
{
    QJsonObject object = lesson({QJsonObject{{"kind", "keys"}, {"text", "Press it"}, {"keys", "cmd+s"},
                                             {"label", QJsonValue::Null}, {"future", 3}}});
    object.insert("bundleID", QJsonValue::Null);
    object.insert("colour", "unknown keys are ignored");
    const Lesson read = decodeOne(object);
    QCOMPARE(read.id, QStringLiteral("5B1C2F0E-8D3A-4A61-9C2E-0F6A1B2C3D4E"));
    QCOMPARE(read.bundleID, std::nullopt);
    QCOMPARE(read.created, QDateTime(QDate(2023, 3, 8), QTime(20, 26, 40, 250), Qt::UTC));
    QCOMPARE(read.steps.size(), 1);
    QCOMPARE(read.steps[0].kind, LessonStep::Kind::keys);
    QCOMPARE(read.steps[0].keys, QStringLiteral("cmd+s"));
    QCOMPARE(read.steps[0].label, std::nullopt);

    // What is written reads back as it was.
    const std::optional<QList<Lesson>> again = LessonCoding::decode(LessonCoding::encode({read}));
    QVERIFY(again);
    QCOMPARE(again->first(), read);
}

void TestLessonRecords::normalisesWhatItReads()
{
    QJsonArray steps;
    for (int i = 0; i < 61; ++i)
        steps.append(QJsonObject{{"kind", "click"}, {"text", QStringLiteral("  Step %1\n").arg(i)}, {"relX", 1.7},
                                 {"relY", -0.2}});
    QJsonObject object = lesson(steps);
    object.insert("name", QStringLiteral(" \n") + QString(100, u'é') + QStringLiteral(" "));
    object.insert("bundleID", "   ");
    const Lesson read = decodeOne(object);
    QCOMPARE(read.steps.size(), 60);
    QCOMPARE(read.steps.last().text, QStringLiteral("Step 59"));
    QCOMPARE(read.steps[0].relX, 1.0);
    QCOMPARE(read.steps[0].relY, 0.0);
    QCOMPARE(read.name, QString(80, u'é'));
    QCOMPARE(read.bundleID, QString());

    // Characters as the user sees them: a flag is one.
    Lesson flags;
    flags.name = QString::fromUtf8("🇫🇷").repeated(90);
    QCOMPARE(flags.sanitized().name, QString::fromUtf8("🇫🇷").repeated(80));
}

void TestLessonRecords::pictureNamesBelongToTheirPosition_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("kept");
    QTest::newRow("its own number") << "step-3.jpg" << true;
    QTest::newRow("another number") << "step-2.jpg" << false;
    QTest::newRow("capital") << "Step-3.jpg" << false;
    QTest::newRow("a folder in front") << "../step-3.jpg" << false;
    QTest::newRow("a path") << "/tmp/step-3.jpg" << false;
}

void TestLessonRecords::pictureNamesBelongToTheirPosition()
{
    QFETCH(QString, picture);
    QFETCH(bool, kept);
    QJsonObject third = step();
    third.insert("picture", picture);
    const Lesson read = decodeOne(lesson({step(), step(), third}));
    QCOMPARE(read.steps[2].picture.has_value(), kept);
}

void TestLessonRecords::undecodableFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QJsonObject badKind = lesson({step(QStringLiteral("drag"))});
    QJsonObject noText = lesson({QJsonObject{{"kind", "click"}}});
    QJsonObject badId = lesson();
    badId.insert("id", "not-a-uuid");
    QJsonObject noCreated = lesson();
    noCreated.remove("created");
    QJsonObject wrongType = lesson();
    wrongType.insert("bundleID", 4);
    QTest::newRow("a kind outside the six") << file(badKind);
    QTest::newRow("a step without text") << file(noText);
    QTest::newRow("a malformed id") << file(badId);
    QTest::newRow("no date") << file(noCreated);
    QTest::newRow("a number for a string") << file(wrongType);
    QTest::newRow("an object, not an array") << QJsonDocument(lesson()).toJson();
    QTest::newRow("not JSON") << QByteArray("[{\"id\":");
}

void TestLessonRecords::undecodableFiles()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!LessonCoding::decode(bytes));
}

void TestLessonRecords::writesSortedKeysWithoutEmptyFields()
{
    Lesson made;
    made.id = QStringLiteral("5B1C2F0E-8D3A-4A61-9C2E-0F6A1B2C3D4E");
    made.name = QStringLiteral("Send");
    made.created = QDateTime(QDate(2001, 1, 1), QTime(0, 1), Qt::UTC);
    LessonStep typing(LessonStep::Kind::type, QStringLiteral("Type hello"));
    typing.typed = QStringLiteral("hello");
    made.steps = {typing};
    const QByteArray bytes = LessonCoding::encode({made});
    QVERIFY(!bytes.contains("bundleID"));
    QVERIFY(!bytes.contains("null"));
    QVERIFY(!bytes.contains("label"));
    QVERIFY(bytes.contains("\"created\": 60"));
    QVERIFY(bytes.contains("\n    {\n        \"appName\""));
    QVERIFY(bytes.indexOf("\"kind\"") < bytes.indexOf("\"text\""));
    QVERIFY(bytes.indexOf("\"text\"") < bytes.indexOf("\"typed\""));
}

void TestLessonRecords::comboText_data()
{
    QTest::addColumn<quint16>("code");
    QTest::addColumn<quint64>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("caps");
    using namespace modifierFlag;
    QTest::newRow("cmd shift k") << quint16(40) << (command | shift) << "cmd+shift+k"
                                 << QStringList{"Ctrl", "Shift", "K"};
    QTest::newRow("ctrl alt return") << quint16(36) << (control | option) << "ctrl+alt+return"
                                     << QStringList{"Ctrl", "Alt", "Return"};
    QTest::newRow("cmd and ctrl read Ctrl once") << quint16(0) << (command | control) << "cmd+ctrl+a"
                                                 << QStringList{"Ctrl", "A"};
    QTest::newRow("a key outside the table") << quint16(50) << command << "cmd" << QStringList{"Ctrl"};
    QTest::newRow("nothing at all") << quint16(50) << quint64(0) << "" << QStringList{};
    QTest::newRow("function key") << quint16(96) << quint64(0) << "f5" << QStringList{"F5"};
    QTest::newRow("other bits carry nothing") << quint16(53) << quint64(0x10000 | 0x800000) << "esc"
                                              << QStringList{"Esc"};
}

void TestLessonRecords::comboText()
{
    QFETCH(quint16, code);
    QFETCH(quint64, modifiers);
    QFETCH(QString, text);
    QFETCH(QStringList, caps);
    const KeyCombo combo{code, modifiers};
    QCOMPARE(combo.text(), text);
    QCOMPARE(combo.capNames(), caps);
}

void TestLessonRecords::parsesWrittenCombinations_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("code");
    QTest::addColumn<quint64>("modifiers");
    using namespace modifierFlag;
    const quint64 cmdShift = command | shift;
    QTest::newRow("symbols") << "⌘⇧K" << 40 << cmdShift;
    QTest::newRow("dashes and capitals") << "Cmd-Shift-K" << 40 << cmdShift;
    QTest::newRow("words in another order") << "shift cmd k" << 40 << cmdShift;
    QTest::newRow("pluses") << "cmd+shift+k" << 40 << cmdShift;
    QTest::newRow("command and a return symbol") << "⌘ ⏎" << 36 << command;
    QTest::newRow("enter is return") << "enter" << 36 << quint64(0);
    QTest::newRow("escape") << "escape" << 53 << quint64(0);
    QTest::newRow("backspace") << "backspace" << 51 << quint64(0);
    QTest::newRow("option word") << "opt+control+left" << 123 << (option | control);
    QTest::newRow("modifiers only") << "cmd" << -1 << quint64(0);
    QTest::newRow("two keys") << "cmd+a+b" << -1 << quint64(0);
    QTest::newRow("empty") << "  " << -1 << quint64(0);
    QTest::newRow("unknown key") << "cmd+pageup" << -1 << quint64(0);
}

void TestLessonRecords::parsesWrittenCombinations()
{
    QFETCH(QString, written);
    QFETCH(int, code);
    QFETCH(quint64, modifiers);
    const std::optional<KeyCombo> parsed = KeyCombo::parse(written);
    if (code < 0) {
        QVERIFY(!parsed);
        return;
    }
    QVERIFY(parsed);
    QCOMPARE(int(parsed->keyCode), code);
    QCOMPARE(parsed->modifiers, modifiers);
}

void TestLessonRecords::keyTables()
{
    QCOMPARE(KeyCombo::namesByCode().size(), 57);
    QCOMPARE(KeyCombo::codesByName().size(), 60);
    // Further names are read, and written back as the table's own.
    for (const char* word : {"escape", "backspace", "enter"}) {
        const std::optional<KeyCombo> parsed = KeyCombo::parse(QLatin1String(word));
        QVERIFY(parsed);
        QVERIFY(QStringList({"esc", "delete", "return"}).contains(parsed->text()));
    }
    QCOMPARE(KeyCombo::capName(QStringLiteral("command")), QStringLiteral("Ctrl"));
    QCOMPARE(KeyCombo::capName(QStringLiteral("option")), QStringLiteral("Alt"));
    QCOMPARE(KeyCombo::capName(QStringLiteral("pagedownandmore")), QStringLiteral("PAGEDOWNANDM"));
}

QTEST_GUILESS_MAIN(TestLessonRecords)
#include "tst_lessonrecords.moc"
