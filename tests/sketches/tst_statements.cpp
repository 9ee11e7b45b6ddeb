#include "SketchEngineHarness.h"

#include "sketches/engine/StatementRewriter.h"
#include "sketches/model/StatementCutter.h"

#include <QElapsedTimer>
#include <QTest>

using namespace vimsel;
using vimsel::test::SketchEngineHarness;

class TestStatements : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cutter_data();
    void cutter();
    void cutterOneCharacterAtATime();
    void rewrite_data();
    void rewrite();
    void sandbox_data();
    void sandbox();
    void randomIsSeeded();
    void failedStatementCostsOnlyItself();
    void loopsEndAtTheLimit();
};

void TestStatements::cutter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("final");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("rest");

    QTest::newRow("second waits for what follows") << "box({})\nsphere({r: 1})\n" << false << QStringList{"box({})"}
                                                   << "sphere({r: 1})\n";
    QTest::newRow("finishing sends it") << "sphere({r: 1})\n" << true << QStringList{"sphere({r: 1})"} << "";
    QTest::newRow("line ending in plus") << "var a = 1 +\n2\nb()\n" << false << QStringList{"var a = 1 +\n2"} << "b()\n";
    QTest::newRow("line starting with a dot") << "box({})\n  .x\nc()\n" << false << QStringList{"box({})\n  .x"} << "c()\n";
    QTest::newRow("else joins its if") << "if (a) x()\nelse y()\nz()\n" << false << QStringList{"if (a) x()\nelse y()"}
                                       << "z()\n";
    QTest::newRow("a word still arriving waits") << "if (a) x()\nel" << false << QStringList{} << "if (a) x()\nel";
    QTest::newRow("elsewhere starts anew") << "x()\nelsewhere()\n" << true << QStringList{"x()", "elsewhere()"} << "";
    QTest::newRow("call then parenthesis") << "f()\n(g)()\nh()\n" << false << QStringList{"f()\n(g)()"} << "h()\n";
    QTest::newRow("semicolons") << "a = 1; b = 2;" << false << QStringList{"a = 1;", "b = 2;"} << "";
    QTest::newRow("semicolon in parentheses") << "f(a;b)\n" << true << QStringList{"f(a;b)"} << "";
    QTest::newRow("for header") << "for (var i = 0; i < 3; i++) box({})\n" << true
                                << QStringList{"for (var i = 0; i < 3; i++) box({})"} << "";
    QTest::newRow("semicolon in a string") << "t('a;b'); c" << true << QStringList{"t('a;b');", "c"} << "";
    QTest::newRow("semicolon in a template") << "t(`x;${ {a: 1}.a }`); c" << true
                                             << QStringList{"t(`x;${ {a: 1}.a }`);", "c"} << "";
    QTest::newRow("semicolon in comments") << "/* ; */ x; // ; y\nz" << true << QStringList{"/* ; */ x;", "// ; y", "z"}
                                           << "";
    QTest::newRow("object over two lines in a substitution")
        << "var t = `${ {\n a: 1 }.a }`\nbox({})\n" << true << QStringList{"var t = `${ {\n a: 1 }.a }`", "box({})"}
        << "";
    QTest::newRow("block comment over lines") << "/* a\n b */ box({})\nc()\n" << false
                                              << QStringList{"/* a\n b */ box({})"} << "c()\n";
    QTest::newRow("comment line alone") << "// note\nbox({})\n" << true << QStringList{"// note", "box({})"} << "";
    QTest::newRow("unterminated string at the end") << "box('abc" << true << QStringList{"box('abc"} << "";
    QTest::newRow("bang starts a statement") << "x = y\n!z\n" << true << QStringList{"x = y", "!z"} << "";
    QTest::newRow("bang at the end continues") << "x = !\ny\n" << true << QStringList{"x = !\ny"} << "";
    QTest::newRow("less-than ends") << "a <\nb\n" << true << QStringList{"a <", "b"} << "";
    QTest::newRow("open brace waits") << "box({\n" << false << QStringList{} << "box({\n";
    QTest::newRow("escaped quote") << "t('it\\'s;')\nu()\n" << true << QStringList{"t('it\\'s;')", "u()"} << "";
    QTest::newRow("carriage returns") << "a()\r\nb()\r\n" << true << QStringList{"a()", "b()"} << "";
    QTest::newRow("blank statements left out") << ";;\n\n;x;" << true << QStringList{";", ";", ";", "x;"} << "";
}

void TestStatements::cutter()
{
    QFETCH(QString, text);
    QFETCH(bool, final);
    QFETCH(QStringList, statements);
    QFETCH(QString, rest);
    const StatementCutter::Cut cut = StatementCutter::split(text, final);
    QCOMPARE(cut.statements, statements);
    QCOMPARE(cut.rest, rest);
}

void TestStatements::cutterOneCharacterAtATime()
{
    const QString program = QStringLiteral(
        "const wheel = cylinder({r: 0.3, h: 0.1})\n"
        "var t = `${ {\n a: 1 }.a }`\n"
        "/* long\n comment */ box({size: [1, 1, 1]}); sphere({r: 1})\n"
        "for (var i = 0; i < 2; i++) {\n  box({at: [i, 0, 0]})\n}\n"
        "label(wheel, 'a;b')\n"
        ".toString()\n"
        "if (x) y()\nelse z()\n");
    const QStringList whole = StatementCutter::split(program, true).statements;
    QCOMPARE(whole.size(), 6);
    QStringList streamed;
    QString pending;
    for (const QChar c : program) {
        pending += c;
        StatementCutter::Cut cut = StatementCutter::split(pending, false);
        streamed += cut.statements;
        pending = cut.rest;
    }
    streamed += StatementCutter::split(pending, true).statements;
    QCOMPARE(streamed, whole);
}

void TestStatements::rewrite_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("rewritten");

    QTest::newRow("const and an API call") << QStringList{"const wheel = cylinder({r: 0.3})"}
                                           << QStringList{"var wheel = __vimselAPI.cylinder({r: 0.3})"};
    QTest::newRow("an API name as a variable")
        << QStringList{"let box = box({size: [1,1,1]})", "label(box, 'lid')"}
        << QStringList{"var box = __vimselAPI.box({size: [1,1,1]})", "__vimselAPI.label(box, 'lid')"};
    QTest::newRow("left alone") << QStringList{"part.box(1)", "function box(o) {}", "var s = 'box(1)'", "x = box"}
                                << QStringList{"part.box(1)", "function box(o) {}", "var s = 'box(1)'", "x = box"};
    QTest::newRow("space before the call") << QStringList{"box (1)"} << QStringList{"__vimselAPI.box (1)"};
    QTest::newRow("reserved words get substitutes")
        << QStringList{"const class = box({})", "label(class, 'x')", "let new = 1", "thing.class"}
        << QStringList{"var __vimselVar_class_1 = __vimselAPI.box({})", "__vimselAPI.label(__vimselVar_class_1, 'x')",
                       "var __vimselVar_new_2 = 1", "thing.class"};
    QTest::newRow("a leading class is kept") << QStringList{"class Car { go() { return box({}) } }"}
                                             << QStringList{"var Car = class Car { go() { return __vimselAPI.box({}) } }"};
    QTest::newRow("templates copied whole") << QStringList{"let x = `box(${box(1)})`"}
                                            << QStringList{"var x = `box(${box(1)})`"};
    QTest::newRow("comments copied") << QStringList{"box({}) // box(2)\n/* sphere() */ sphere({})"}
                                     << QStringList{"__vimselAPI.box({}) // box(2)\n/* sphere() */ __vimselAPI.sphere({})"};
    QTest::newRow("only the first identifier") << QStringList{"for (let i = 0; i < 2; i++) box({})"}
                                               << QStringList{"for (let i = 0; i < 2; i++) __vimselAPI.box({})"};
}

void TestStatements::rewrite()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, rewritten);
    StatementRewriter rewriter;
    QStringList out;
    for (const QString& statement : statements)
        out << rewriter.rewrite(statement);
    QCOMPARE(out, rewritten);
}

void TestStatements::sandbox_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("warnings");

    const QString skipped = QStringLiteral("Skipped a sketch statement: ");
    QTest::newRow("removed globals")
        << "title([typeof Promise, typeof Proxy, typeof eval, typeof Function, typeof ArrayBuffer, typeof Float64Array,"
           " typeof WebAssembly, typeof setTimeout, typeof require, typeof Qt, typeof __vimselShape].join())"
        << QStringList{"undefined,undefined,undefined,undefined,undefined,undefined,undefined,undefined,undefined,"
                       "undefined,undefined"}
        << QStringList{};
    QTest::newRow("no constructors to reach Function")
        << "title(typeof (function(){}).constructor + typeof (() => 1).constructor + "
           "typeof Object.getPrototypeOf(function*(){}).constructor)"
        << QStringList{"undefinedundefinedundefined"} << QStringList{};
    QTest::newRow("calling a removed global") << "setTimeout(function () {}, 1)\ntitle('after')" << QStringList{"after"}
                                              << QStringList{skipped + "TypeError: Property 'setTimeout' of object [null] is not a function"};
    QTest::newRow("caps") << "title('x'.repeat(10000).length)\n'x'.repeat(10001)\n''.padStart(10001)\n"
                             "Array.from({length: 10001})\nnew Array(10001).join()\nnew Array(10001).fill(0)\n"
                             "title([1, 2].join('-'))"
                          << QStringList{"10000", "1-2"}
                          << QStringList(5, skipped + "RangeError: too large for a sketch");
    QTest::newRow("the API object is frozen")
        << "title(Object.isFrozen(__vimselAPI) + ' ' + typeof __vimselAPI.box)\n__vimselAPI.box = 1\n"
           "title(typeof __vimselAPI.box)"
        << QStringList{"true function", "function"} << QStringList{};
    QTest::newRow("top-level declarations last")
        << "let n = 3\nconst m = 4\nclass Car { wheels() { return 4 } }\ntitle(n + m + new Car().wheels())"
        << QStringList{"11"} << QStringList{};
    QTest::newRow("a reserved word as a name")
        << "const new = box({size: [1, 1, 1]})\nlabel(new, 'lid')\ntitle(new.name)" << QStringList{"box"} << QStringList{};
    QTest::newRow("API names reused") << "let box = box({size: [1, 1, 1]})\nlabel(box, 'lid')\ntitle(box.id)\nbox = 5\nbox({size: [2, 2, 2]})\ntitle(box)"
                                      << QStringList{"1", "5"} << QStringList{};
    QTest::newRow("syntax error") << "box({size: [1,1,1]\ntitle('next')" << QStringList{}
                                  << QStringList{skipped + "SyntaxError: Expected token `}'"};
    QTest::newRow("cleaned to the first line") << "throw '\\n\\nfirst line\\nsecond line'" << QStringList{}
                                               << QStringList{skipped + "first line"};
    QTest::newRow("cut to 240 characters") << "throw 'é'.repeat(300)" << QStringList{}
                                           << QStringList{skipped + QString(240, QChar(0xe9))};
    QTest::newRow("a thrown object's text") << "throw {toString: function () { return 'custom' }}" << QStringList{}
                                            << QStringList{skipped + "custom"};
}

void TestStatements::sandbox()
{
    QFETCH(QString, program);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, warnings);
    SketchEngineHarness sketch;
    sketch.run(program);
    QCOMPARE(sketch.titles(), titles);
    QCOMPARE(sketch.warnings(), warnings);
}

void TestStatements::randomIsSeeded()
{
    // Mulberry32 from 0x6D2B79F5, the same in every new sketch.
    const QStringList expected{"0.0003297457005828619", "0.2232720274478197", "0.1462021479383111"};
    for (int sketch = 0; sketch < 2; ++sketch) {
        SketchEngineHarness harness;
        harness.run(QStringLiteral("title(Math.random())\ntitle(Math.random())\ntitle(Math.random())\n"
                                   "Math.random = function () { return 1 }\ntitle(Math.random() < 1)"));
        QCOMPARE(harness.titles(), (expected + QStringList{"true"}));
    }
}

void TestStatements::failedStatementCostsOnlyItself()
{
    SketchEngineHarness sketch;
    sketch.run(QStringLiteral("(function () { box({size: [1, 1, 1]}); box({size: [1, 1, 1]}); throw new Error('boom\\nmore') })()\n"
                              "sphere({r: 1})"));
    QCOMPARE(sketch.parts().size(), std::size_t(3));
    QCOMPARE(sketch.warnings(), (QStringList{"Skipped a sketch statement: Error: boom"}));
}

void TestStatements::loopsEndAtTheLimit()
{
    SketchEngineHarness sketch;
    QElapsedTimer timer;
    timer.start();
    sketch.run(QStringLiteral("while (true) {}\ntry { for (;;) {} } catch (e) { title('caught') }\n"
                              "var o = {get a() { for (;;) {} }}; o.a\ntitle('next')"));
    QCOMPARE(sketch.titles(), (QStringList{"next"}));
    QCOMPARE(sketch.warnings(), QStringList(3, "Skipped a sketch statement: Error: Interrupted"));
    QVERIFY(timer.elapsed() >= 3 * 400);
}

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
