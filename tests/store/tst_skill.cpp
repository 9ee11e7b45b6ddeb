#include "store/Skill.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace vimsel;
using Use = Skill::Use;

namespace {

QStringList useNames(const QSet<Use>& uses)
{
    QStringList names;
    for (Use use : uses)
        names.append(rawValue(use));
    names.sort();
    return names;
}

Skill sample()
{
    Skill skill;
    skill.name = QStringLiteral("Figma");
    skill.summary = QStringLiteral("Frames and components.");
    skill.instructions = QStringLiteral("Use frames.\n\nMention shortcuts.");
    skill.apps = {"com.figma.Desktop", "com.figma.Desktop"};
    skill.sites = {"figma.com"};
    skill.uses = {Use::talk, Use::dictation};
    return skill;
}

} // namespace

class TestSkill : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void jsonIsStrict_data();
    void jsonIsStrict();
    void parse_data();
    void parse();
    void markdown();
    void markdownReadsBack();
};

void TestSkill::jsonIsStrict_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value"); // undefined: the key is removed
    QTest::addColumn<bool>("readable");

    QTest::newRow("as written") << QString() << QJsonValue() << true;
    QTest::newRow("uses in another order") << "uses" << QJsonValue(QJsonArray{"dictation", "talk"}) << true;
    QTest::newRow("no uses") << "uses" << QJsonValue(QJsonArray{}) << true;
    for (const char* key : {"id", "name", "summary", "instructions", "apps", "sites", "uses", "enabled", "builtIn"})
        QTest::addRow("without %s", key) << QString::fromLatin1(key) << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("use with a capital") << "uses" << QJsonValue(QJsonArray{"Talk"}) << false;
    QTest::newRow("app as number") << "apps" << QJsonValue(QJsonArray{1}) << false;
    QTest::newRow("enabled as number") << "enabled" << QJsonValue(1) << false;
    QTest::newRow("summary null") << "summary" << QJsonValue(QJsonValue::Null) << false;
}

void TestSkill::jsonIsStrict()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(bool, readable);
    const Skill skill = sample();
    QJsonObject written = skill.toJson();
    QCOMPARE(written.size(), 9);
    if (!key.isEmpty()) {
        if (value.isUndefined())
            written.remove(key);
        else
            written.insert(key, value);
    }
    const std::optional<Skill> read = Skill::fromJson(written);
    QCOMPARE(read.has_value(), readable);
    if (key.isEmpty())
        QCOMPARE(read, std::optional<Skill>(skill));
}

void TestSkill::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("apps");
    QTest::addColumn<QStringList>("uses");
    QTest::addColumn<QString>("instructions");

    const QStringList defaultUses{"agent", "talk"};
    QTest::newRow("plain") << "---\nname: Notion\nsummary: Pages\napps: notion.id\nuses: talk\n---\n\nUse '/'.\n"
                           << true << "Notion" << "Pages" << QStringList{"notion.id"} << QStringList{"talk"}
                           << "Use '/'.";
    QTest::newRow("one separator") << "---\nname: X\n" << false << "" << "" << QStringList() << QStringList() << "";
    QTest::newRow("no name line") << "---\nsummary: S\n---\nBody" << false << "" << "" << QStringList()
                                  << QStringList() << "";
    QTest::newRow("empty name") << "---\nname:   \n---\nBody" << false << "" << "" << QStringList() << QStringList()
                                << "";
    QTest::newRow("capital keys") << "---\nName: Sheets\nUSES: dictation\n---\nBody" << true << "Sheets" << ""
                                  << QStringList() << QStringList{"dictation"} << "Body";
    QTest::newRow("quoted name") << "---\nname: \"Quoted\"\n---\n" << true << "\"Quoted\"" << "" << QStringList()
                                 << defaultUses << "";
    QTest::newRow("use with a capital") << "---\nname: A\nuses: Talk\n---\n" << true << "A" << "" << QStringList()
                                        << defaultUses << "";
    QTest::newRow("unknown use dropped") << "---\nname: A\nuses: dictation, dance\n---\n" << true << "A" << ""
                                         << QStringList() << QStringList{"dictation"} << "";
    QTest::newRow("empty list items") << "---\nname: A\napps: a.b,, c.d,\n---\n" << true << "A" << ""
                                      << QStringList{"a.b", "c.d"} << defaultUses << "";
    QTest::newRow("colon in summary") << "---\nname: A\nsummary:  Tips: fast ones\n---\n" << true << "A"
                                      << "Tips: fast ones" << QStringList() << defaultUses << "";
    QTest::newRow("separator inside the body") << "---\nname: A\n---\n\nPart one\n---\nPart two\n" << true << "A"
                                               << "" << QStringList() << defaultUses << "Part one\n---\nPart two";
    QTest::newRow("title before the front matter") << "# Skill\n---\nname: A\n---\nBody" << true << "A" << ""
                                                   << QStringList() << defaultUses << "Body";
    QTest::newRow("carriage returns") << "---\r\nname: A\r\nsummary: S\r\n---\r\nBody" << false << "" << ""
                                      << QStringList() << QStringList() << "";
    QTest::newRow("later key wins") << "---\nname: First\nname: Second\n---\n" << true << "Second" << ""
                                    << QStringList() << defaultUses << "";
    QTest::newRow("unicode spaces trimmed") << QString::fromUtf8("---\nname:\u00a0Spaced\u2003\t\n---\n") << true
                                            << "Spaced" << "" << QStringList() << defaultUses << "";
    QTest::newRow("line without colon skipped") << "---\njust words\nname: A\n---\n" << true << "A" << ""
                                                << QStringList() << defaultUses << "";
}

void TestSkill::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const std::optional<Skill> skill = Skill::parse(text);
    QCOMPARE(skill.has_value(), valid);
    if (!valid)
        return;
    QFETCH(QString, name);
    QFETCH(QString, summary);
    QFETCH(QStringList, apps);
    QFETCH(QStringList, uses);
    QFETCH(QString, instructions);
    QCOMPARE(skill->name, name);
    QCOMPARE(skill->summary, summary);
    QCOMPARE(skill->apps, apps);
    QCOMPARE(useNames(skill->uses), uses);
    QCOMPARE(skill->instructions, instructions);
    QVERIFY(skill->enabled);
    QVERIFY(!skill->builtIn);
}

void TestSkill::markdown()
{
    Skill skill = sample();
    QCOMPARE(skill.markdown(), QStringLiteral("---\nname: Figma\nsummary: Frames and components.\n"
                                              "apps: com.figma.Desktop, com.figma.Desktop\nsites: figma.com\n"
                                              "uses: dictation, talk\n---\n\nUse frames.\n\nMention shortcuts."));
    skill.summary.clear();
    skill.apps.clear();
    skill.sites.clear();
    skill.uses.clear();
    skill.instructions = QStringLiteral("  Body  ");
    QCOMPARE(skill.markdown(), QStringLiteral("---\nname: Figma\nsummary: \nuses: \n---\n\n  Body  "));
    QCOMPARE(useNames(Skill::parse(skill.markdown())->uses), (QStringList{"agent", "talk"}));
}

void TestSkill::markdownReadsBack()
{
    Skill skill = sample();
    skill.builtIn = true;
    skill.enabled = false;
    const Skill read = *Skill::parse(skill.markdown());
    QVERIFY(read.id != skill.id);
    QVERIFY(read.enabled && !read.builtIn);
    Skill expected = skill;
    expected.id = read.id;
    expected.enabled = true;
    expected.builtIn = false;
    QCOMPARE(read, expected);
}

QTEST_GUILESS_MAIN(TestSkill)
#include "tst_skill.moc"
