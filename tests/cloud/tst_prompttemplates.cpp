/*
 * Checks how prompt templates become finished prompts, and how a model's answer is tidied and
 * judged. Templates are found by id in a table and filled with named values, and CleanupContext
 * joins them into dictation and command prompts. The tests of joined prompts use markedTable(),
 * whose short texts show which parts were chosen and in what order, while the built-in table is
 * checked for its ids and placeholders. The remaining tests pass plain strings to the functions
 * that clean an answer, compare it with the dictated text and split text into words. Tests share
 * no state, but seal() needs libsodium to be started first.
 */
#include "cloud/CleanupContext.h"
#include "cloud/CleanupOutput.h"
#include "cloud/PromptTemplates.h"
#include "platform/AppIds.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <sodium.h>

using namespace vimsel;

namespace {

using Table = PromptTemplates::Table;

VocabEntry vocab(const QString& term, const QString& soundsLike = {})
{
    VocabEntry entry;
    entry.term = term;
    entry.soundsLike = soundsLike;
    return entry;
}

// A table whose texts show which parts were used.
PromptTemplates markedTable()
{
    return PromptTemplates(Table{
        {"dictation.head", "HEAD lang={language} style={style} app={app}"},
        {"dictation.code", "CODE"},
        {"dictation.custom", "CUSTOM {custom}"},
        {"dictation.tail", "TAIL"},
        {"style.formal", "FORMAL"},
        {"style.casual", "CASUAL"},
        {"style.veryCasual", "VERY"},
        {"command.selection", "SEL"},
        {"command.request", "REQ"},
        {"command.app", "APP {app} {style}"},
        {"command.code", "CCODE"},
        {"command.prompt.selection", "I={instruction} S={selection}"},
        {"command.prompt.request", "I={instruction}"},
        {"vocab.heard", "{term}~{sounds}"},
        {"vocab.line", "VOCAB[{items}]"},
    });
}

QByteArray seal(const QByteArray& plain, const QByteArray& key)
{
    // The layout is a 12-byte nonce, the ciphertext and a 16-byte tag. The nonce must be written
    // before the call below, which reads it from the start of the same array.
    QByteArray box(12 + plain.size() + 16, '\0');
    auto* out = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(out, 12);
    unsigned long long length = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(out + 12, &length, reinterpret_cast<const unsigned char*>(plain.data()),
                                              plain.size(), nullptr, 0, nullptr, out,
                                              reinterpret_cast<const unsigned char*>(key.data()));
    return box;
}

} // namespace

// A test with a _data slot runs once for each of its rows, so a new case there is one more row.
// openingTables(), vocabularyBlock() and commandPrompts() have no rows and keep their cases in the
// body.
class TestPromptTemplates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void render_data();
    void render();
    void builtInTable_data();
    void builtInTable();
    void openingTables();
    void vocabularyBlock();
    void dictationPrompt_data();
    void dictationPrompt();
    void commandPrompts();
    void codeEditors_data();
    void codeEditors();
    void cleanModelOutput_data();
    void cleanModelOutput();
    void faithfulness_data();
    void faithfulness();
    void words_data();
    void words();
};

void TestPromptTemplates::render_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PromptVariables>("variables");
    QTest::addColumn<QString>("rendered");

    const PromptVariables name{{"name", "Ann"}};
    QTest::newRow("no variables keeps braces") << "Hi {name}, {} {x" << PromptVariables{} << "Hi {name}, {} {x";
    QTest::newRow("known name") << "Hi {name}!" << name << "Hi Ann!";
    QTest::newRow("unknown name stays") << "Hi {other} {name}" << name << "Hi {other} Ann";
    // The first brace opens no known name and is copied, {name} becomes Ann, and the last brace is
    // copied too. Doubling is no escape.
    QTest::newRow("doubled braces") << "{{name}}" << name << "{Ann}";
    // Filling is a single pass: the inserted text holds {name} and {x}, both with values, and
    // neither is replaced.
    QTest::newRow("value is not read again") << "{name}" << PromptVariables{{"name", "{name} {x}"}, {"x", "no"}}
                                             << "{name} {x}";
    QTest::newRow("empty pair stays") << "a{}b" << name << "a{}b";
    QTest::newRow("empty pair with empty key") << "a{}b" << PromptVariables{{"", "-"}} << "a-b";
    QTest::newRow("unclosed brace copied") << "cost {name" << name << "cost {name";
    // A name runs from an opening brace to the next closing one and may hold another opening
    // brace, so "a{b" is looked up as a whole.
    QTest::newRow("name holding a brace") << "{a{b}" << PromptVariables{{"a{b", "1"}} << "1";
    // From the first brace the name would be "x {name", which is unknown. Only that brace is
    // copied and the search goes on right behind it, so the inner {name} is still found.
    QTest::newRow("inner placeholder of an unknown one") << "{x {name}}" << name << "{x Ann}";
    QTest::newRow("repeated") << "{name}{name}" << name << "AnnAnn";
    QTest::newRow("unicode around") << QString::fromUtf8("\u00E9{name}\U0001F600") << name
                                    << QString::fromUtf8("\u00E9Ann\U0001F600");
    // A brace carrying a combining mark is another character.
    QTest::newRow("brace with a mark") << QString::fromUtf8("{\u0301name}") << name << QString::fromUtf8("{\u0301name}");
    QTest::newRow("many unclosed") << QString("{").repeated(5000) << name << QString("{").repeated(5000);
    // Each of the first 4999 braces starts an unknown name and is copied. The last one stands
    // directly before "name}" and becomes Ann; the closing brace after the blank is left over.
    QTest::newRow("many open before a placeholder")
        << QString("{").repeated(5000) + "name} }" << name << QString("{").repeated(4999) + "Ann }";
}

void TestPromptTemplates::render()
{
    QFETCH(QString, text);
    QFETCH(PromptVariables, variables);
    QFETCH(QString, rendered);
    // fill() takes the text itself and render() finds it by id; both must give the same result. An
    // id that is not in the table gives empty text.
    QCOMPARE(PromptTemplates::fill(text, variables), rendered);
    const PromptTemplates templates(Table{{"t", text}});
    QCOMPARE(templates.render("t", variables), rendered);
    QCOMPARE(templates.render("missing", variables), QString());
}

void TestPromptTemplates::builtInTable_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("placeholders");
    // Lists the exact placeholders of each built-in text, so adding or dropping one in a text has
    // to be repeated here, or its row fails.
    const QList<std::pair<const char*, QStringList>> ids{
        {"dictation.head", {"language", "style", "app"}},
        {"dictation.code", {}},
        {"dictation.custom", {"custom"}},
        {"dictation.tail", {}},
        {"style.formal", {}},
        {"style.casual", {}},
        {"style.veryCasual", {}},
        {"command.selection", {}},
        {"command.request", {}},
        {"command.app", {"app", "style"}},
        {"command.code", {}},
        {"command.prompt.selection", {"instruction", "selection"}},
        {"command.prompt.request", {"instruction"}},
        {"vocab.heard", {"term", "sounds"}},
        {"vocab.line", {"items"}},
        {"assistant.talk", {}},
        {"dictation.prompt", {"text"}},
        {"assistant.talk.offline", {}},
        {"assistant.write", {"request", "context"}},
        {"assistant.agent", {"task", "context", "history"}},
        {"assistant.agent.browser", {"task", "context", "history"}},
        {"assistant.sketch.review", {"question", "program", "id", "title", "reference"}},
        {"memory.fold", {"limit"}},
        {"recording.summary", {"kind"}},
        {"recording.ask", {"kind", "transcript"}},
        {"library.ask", {"material"}},
        {"meeting.catchup", {"transcript"}},
        {"profile.core", {}},
    };
    for (const auto& [id, placeholders] : ids)
        QTest::newRow(id) << QString::fromLatin1(id) << placeholders;
}

void TestPromptTemplates::builtInTable()
{
    QFETCH(QString, id);
    QFETCH(QStringList, placeholders);
    const PromptTemplates& templates = PromptTemplates::builtIn();
    QVERIFY2(templates.contains(id), qPrintable(id));
    // Without values the braces stay in the text, so the pattern below can collect the placeholder
    // names. They are compared as sets: order and repeats do not matter, but a missing or an extra
    // name fails.
    const QString text = templates.render(id);
    QVERIFY(!text.trimmed().isEmpty());
    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z]+)\\}"));
    QSet<QString> used;
    for (const QRegularExpressionMatch& m : placeholder.globalMatch(text))
        used.insert(m.captured(1));
    QCOMPARE(used, QSet<QString>(placeholders.begin(), placeholders.end()));
    // Every placeholder is filled when its value is given.
    PromptVariables values;
    for (const QString& name : placeholders)
        values.insert(name, QStringLiteral("<value of %1>").arg(name));
    const QString filled = templates.render(id, values);
    for (const QString& name : placeholders) {
        QVERIFY(filled.contains(QStringLiteral("<value of %1>").arg(name)));
        QVERIFY(!filled.contains(QLatin1Char('{') + name + QLatin1Char('}')));
    }
}

void TestPromptTemplates::openingTables()
{
    // seal() draws a random nonce and does not start the library itself, so this has to come
    // first.
    QVERIFY(sodium_init() >= 0);
    QByteArray key(32, '\0');
    randombytes_buf(key.data(), key.size());
    const QByteArray good = seal(R"({"a":"A","b":"{x}"})", key);
    QCOMPARE(PromptTemplates::open(good, key), std::optional<Table>(Table{{"a", "A"}, {"b", "{x}"}}));

    QByteArray otherKey = key;
    otherKey[0] = char(otherKey[0] ^ 1);
    QVERIFY(!PromptTemplates::open(good, otherKey));
    QByteArray tampered = good;
    // Byte 20 lies behind the 12-byte nonce, inside the 19 bytes of ciphertext. One changed bit
    // there breaks the tag, and open() gives no table at all instead of a damaged one.
    tampered[20] = char(tampered[20] ^ 0x40);
    QVERIFY(!PromptTemplates::open(tampered, key));
    QVERIFY(!PromptTemplates::open(good.left(27), key));
    // An empty object is a valid table: the optional holds a value, unlike after a failure. The
    // next three rows open correctly too, but their content is not an object made of strings.
    QVERIFY(PromptTemplates::open(seal("{}", key), key));
    QVERIFY(!PromptTemplates::open(seal(R"({"a":1})", key), key));
    QVERIFY(!PromptTemplates::open(seal(R"(["a"])", key), key));
    QVERIFY(!PromptTemplates::open(seal("not json", key), key));
    // An empty table renders every template as empty text.
    QCOMPARE(PromptTemplates().render("dictation.head", {{"app", "x"}}), QString());
}

void TestPromptTemplates::vocabularyBlock()
{
    const PromptTemplates templates = markedTable();
    QCOMPARE(templates.vocabularyBlock({}), QString());
    // Entries are joined with a comma and a blank. One without a sound hint gives its term alone,
    // and an empty term still takes its place, hence the comma and blank before the bracket. An
    // empty list gives no line at all.
    QCOMPARE(templates.vocabularyBlock({vocab("Vimsel", "vim cell, whimsel"), vocab("Zoë"), vocab("")}),
             QStringLiteral("VOCAB[Vimsel~vim cell, whimsel, Zoë, ]"));
    QList<VocabEntry> many;
    for (int i = 1; i <= 151; ++i)
        many.append(vocab(QStringLiteral("w%1").arg(i)));
    const QString block = templates.vocabularyBlock(many);
    // The bracket right after w150 shows that the list ends there: at most 150 terms go in, taken
    // from the front.
    QVERIFY(block.contains("w150]"));
    QVERIFY(!block.contains("w151"));
    // Terms are values: their braces are not placeholders.
    QCOMPARE(templates.vocabularyBlock({vocab("{items}", "{term}")}), QStringLiteral("VOCAB[{items}~{term}]"));
}

void TestPromptTemplates::dictationPrompt_data()
{
    QTest::addColumn<QString>("bundleID");
    QTest::addColumn<QList<VocabEntry>>("vocabulary");
    QTest::addColumn<std::optional<QString>>("custom");
    QTest::addColumn<QString>("prompt");

    const QString head = "HEAD lang=English style=FORMAL app=Mail";
    QTest::newRow("plain") << "com.apple.mail" << QList<VocabEntry>{} << std::optional<QString>() << head + "\nTAIL";
    // An empty custom text counts as none, so no CUSTOM line appears.
    QTest::newRow("empty custom") << "com.apple.mail" << QList<VocabEntry>{} << std::optional<QString>("")
                                  << head + "\nTAIL";
    // Shows the full order: head, code, vocabulary, custom, tail, one per line. {brief} survives
    // because the custom text goes in as a value and is not filled again.
    QTest::newRow("everything") << "com.jetbrains.intellij" << QList<VocabEntry>{vocab("Qt")}
                                << std::optional<QString>("Be {brief}") << head + "\nCODE\nVOCAB[Qt]\nCUSTOM Be {brief}\nTAIL";
    QTest::newRow("linux editor") << "code" << QList<VocabEntry>{} << std::optional<QString>() << head + "\nCODE\nTAIL";
}

void TestPromptTemplates::dictationPrompt()
{
    QFETCH(QString, bundleID);
    QFETCH(QList<VocabEntry>, vocabulary);
    QFETCH(std::optional<QString>, custom);
    QFETCH(QString, prompt);
    const CleanupContext context{WritingStyle::formal, "Mail", bundleID, vocabulary, "English", custom};
    QCOMPARE(context.dictationPrompt(markedTable()), prompt);
}

void TestPromptTemplates::commandPrompts()
{
    const PromptTemplates templates = markedTable();
    // The custom text is set so that its absence from the result means something: command prompts
    // leave it out.
    CleanupContext context{WritingStyle::veryCasual, "Terminal", "com.apple.Terminal", {vocab("kubectl")}, "English",
                           QStringLiteral("never used here")};
    QCOMPARE(context.commandPrompt(true, templates), QStringLiteral("SEL\nAPP Terminal VERY\nCCODE\nVOCAB[kubectl]"));
    // The code line depends on the bundle ID, not on the app name, which still reads "Terminal" in
    // the result. With no vocabulary that line goes as well.
    context.bundleID = "org.mozilla.firefox";
    context.vocabulary.clear();
    QCOMPARE(context.commandPrompt(false, templates), QStringLiteral("REQ\nAPP Terminal VERY"));

    QCOMPARE(templates.commandPrompt("shorter", QStringLiteral("Long {instruction} text")),
             QStringLiteral("I=shorter S=Long {instruction} text"));
    // An empty selection is still a selection and uses the selection text; only std::nullopt leads
    // to the request text.
    QCOMPARE(templates.commandPrompt("shorter", QString()), QStringLiteral("I=shorter S="));
    QCOMPARE(templates.commandPrompt("write a haiku", std::nullopt), QStringLiteral("I=write a haiku"));

    // The built-in texts mark outside text as information only.
    QVERIFY(PromptTemplates::builtIn().commandPrompt("x", QStringLiteral("SELECTED")).contains("information only"));
}

void TestPromptTemplates::codeEditors_data()
{
    QTest::addColumn<QString>("bundleID");
    QTest::addColumn<bool>("code");
    QTest::newRow("VS Code") << "com.microsoft.VSCodeInsiders" << true;
    QTest::newRow("JetBrains family") << "com.jetbrains.pycharm" << true;
    QTest::newRow("Nova") << "com.panic.Nova" << true;
    QTest::newRow("prefix only at the start") << "org.com.jetbrains." << false;
    QTest::newRow("mail") << "com.apple.mail" << false;
    QTest::newRow("linux code") << "code" << true;
    QTest::newRow("linux terminal") << "org.gnome.Terminal" << true;
    QTest::newRow("linux jetbrains") << "jetbrains-idea" << true;
    // Here the whole name has to match: "code" is an editor, "codeblocks" is not. The JetBrains
    // and VS Code rows above match by how the ID begins.
    QTest::newRow("linux editor name only as a whole") << "codeblocks" << false;
    QTest::newRow("firefox") << "firefox" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPromptTemplates::codeEditors()
{
    QFETCH(QString, bundleID);
    QFETCH(bool, code);
    QCOMPARE(CleanupContext::isCodeEditor(bundleID), code);
    // Adding or removing a prefix means changing this number too, or each row of this test fails.
    QCOMPARE(CleanupContext::codeEditorPrefixes().size(), 12);
}

void TestPromptTemplates::cleanModelOutput_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("dictated");
    QTest::addColumn<QString>("cleaned");

    QTest::newRow("trimmed") << "  Hello.\n" << "hello" << "Hello.";
    QTest::newRow("markers") << "<transcript>Hi <<<there>>></transcript>" << "hi there" << "Hi there";
    QTest::newRow("preamble") << "Here's the cleaned text:  Hello there." << "hello there" << "Hello there.";
    QTest::newRow("preamble any case") << "HERE IS YOUR CORRECTED VERSION:\nHi." << "hi" << "Hi.";
    QTest::newRow("final text") << "Final text: Ok." << "ok" << "Ok.";
    QTest::newRow("output") << "output: Ok." << "ok" << "Ok.";
    QTest::newRow("preamble only at the start") << "I said: output: yes" << "x" << "I said: output: yes";
    // The opening looks like a preamble, but too much text stands before the colon, so the answer
    // is kept whole.
    QTest::newRow("preamble too long") << "Here is the cleaned text that I produced for you right now, ok: Hi" << "hi"
                                       << "Here is the cleaned text that I produced for you right now, ok: Hi";
    QTest::newRow("fence dropped") << "```markdown\nHello\n```" << "hello" << "Hello";
    QTest::newRow("fence without tag") << "```\nHello```" << "hello" << "Hello";
    // The dictated text has a fence of its own, so the one in the answer may be meant and stays.
    // Quotes follow the same rule two rows further down.
    QTest::newRow("fence kept") << "```\ncode\n```" << "say ```code```" << "```\ncode\n```";
    QTest::newRow("quotes dropped") << "\"Hello there.\"" << "hello there" << "Hello there.";
    QTest::newRow("quotes kept") << "\"Hello there.\"" << "\"hello there" << "\"Hello there.\"";
    // Straight quotes go first, then the curly pair inside them, then the blanks that are left
    // around Hi.
    QTest::newRow("both kinds") << QString::fromUtf8("\"\u201C Hi \u201D\"") << "hi" << "Hi";
    // One character cannot be both the opening and the closing quote, so it is not removed.
    QTest::newRow("lone quote") << "\"" << "x" << "\"";
}

void TestPromptTemplates::cleanModelOutput()
{
    QFETCH(QString, answer);
    QFETCH(QString, dictated);
    QFETCH(QString, cleaned);
    // Inside the class the plain name means this test slot, so the function under test needs its
    // namespace.
    QCOMPARE(vimsel::cleanModelOutput(answer, dictated), cleaned);
}

void TestPromptTemplates::faithfulness_data()
{
    QTest::addColumn<QString>("cleaned");
    QTest::addColumn<QString>("dictated");
    QTest::addColumn<bool>("faithful");

    QTest::newRow("empty") << "" << "hello" << false;
    // Up to 24 dictated characters, the answer may be 3.5 times as long: 24 * 3.5 = 84 passes and
    // 85 does not. From 25 on the factor is 1.8, so 45 passes and 46 fails. Too short is refused
    // as well: 7 / 25 = 0.28.
    QTest::newRow("short input, 3.5 times") << QString(84, 'a') << QString(24, 'b') << true;
    QTest::newRow("short input, longer") << QString(85, 'a') << QString(24, 'b') << false;
    QTest::newRow("ratio 0.28") << "abcdefg" << QString(25, 'x') << false;
    QTest::newRow("ratio 1.8") << QString(45, 'a') << QString(25, 'b') << true;
    QTest::newRow("ratio above 1.8") << QString(46, 'a') << QString(25, 'b') << false;
    // Counted as one character, the empty input gives 3 / 1 = 3, which is within 3.5, and there is
    // no division by zero.
    QTest::newRow("empty input counts as one") << "abc" << "" << true;
    // None of the three words was dictated, yet the answer passes: so few content words are not
    // held against it. The next row has a fourth and fails.
    QTest::newRow("three content words pass") << "zebra quantum oboe" << "nothing like it" << true;
    QTest::newRow("invented words") << "zebra quantum oboe falcon" << "nothing like it at all here" << false;
    // Without the stop words and the two numbers, three content words remain, and those pass as in
    // the row with three.
    QTest::newRow("stop words and numbers ignored") << "the and 2025 12345 zebra quantum oboe" << "the and 2025 is so"
                                                    << true;
    QTest::newRow("long known word as prefix") << "planning planned planner plans" << "plan and plans for it" << true;
    // "cat" has three letters and vouches for no longer word, while the four letters of "plan" do
    // in the row before. "cats" was dictated itself; the other three words begin with "cata" and
    // stay unknown.
    QTest::newRow("short known word only itself") << "cats catalog category catapult" << "cat and cats on it" << false;
    QTest::newRow("vocabulary counts") << "Vimsel Kubernetes Grafana deploys" << "vim sell kuber netties graph fauna deploys"
                                       << true;
    QTest::newRow("accented letter counts once") << QString::fromUtf8("caf\u00E9 caf\u00E9 caf\u00E9 caf\u00E9")
                                                 << QString::fromUtf8("cafe\u0301 cafe\u0301 cafe\u0301") << true;
}

void TestPromptTemplates::faithfulness()
{
    QFETCH(QString, cleaned);
    QFETCH(QString, dictated);
    QFETCH(bool, faithful);
    const QList<VocabEntry> vocabulary{vocab("Vimsel"), vocab("Kubernetes"), vocab("Grafana")};
    QCOMPARE(cleanupLooksFaithful(cleaned, dictated, vocabulary), faithful);
}

void TestPromptTemplates::words_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    // A dot vanishes without splitting, so U.S. becomes "us", and an apostrophe stays inside its
    // word. Hyphens, commas, slashes and semicolons split, as the next row shows.
    QTest::newRow("case and dots") << "Mr. Smith's U.S. trip" << QStringList{"mr", "smith's", "us", "trip"};
    QTest::newRow("separators") << "a-b, c/d;e" << QStringList{"a", "b", "c", "d", "e"};
    QTest::newRow("digits and letters") << QString::fromUtf8("\u00C9t\u00E9 2025 x1") << QStringList{QString::fromUtf8("\u00E9t\u00E9"), "2025", "x1"};
    QTest::newRow("decomposed accent composes") << QString::fromUtf8("cafe\u0301s") << QStringList{QString::fromUtf8("caf\u00E9s")};
    // Dots alone leave nothing, and that gives an empty list, not a list with an empty word.
    QTest::newRow("nothing") << " ... " << QStringList{};
}

void TestPromptTemplates::words()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(promptWords(text), words);
}

// No test here opens a window, so a QCoreApplication is enough. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPromptTemplates)
#include "tst_prompttemplates.moc"
