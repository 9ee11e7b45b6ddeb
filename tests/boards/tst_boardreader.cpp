// The Board JSON and Model3D readers against their edge cases: cuts by
// user-perceived characters, defaults, limits, the rejection reasons (split
// as python3's json splits them) and seeded mutations that must never crash.

#include "Prerequisite.h"

#include "boards/BoardReader.h"
#include "boards/Model3DReader.h"
#include "kit/Graphemes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace vimsel;

namespace {

QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

std::optional<Model3D> model(const char* json)
{
    return Model3DReader::parse(object(json));
}

Board::Item onlyItem(const char* json)
{
    const std::optional<Board> board = BoardReader::parse(QString::fromUtf8(json));
    if (!board || board->items.size() != 1)
        qFatal("expected one item in %s", json);
    return board->items.first();
}

// An emoji family, a flag and a letter with a combining accent: one
// character each.
const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");
const QString accented = QStringLiteral("e\u0301");

QString repeated(const QString& unit, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += unit;
    return out;
}

} // namespace

class TestBoardReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void modelDefaults()
    {
        const std::optional<Model3D> read = model(R"({"parts": [{"shape": "Box"}]})");
        QVERIFY(read);
        QCOMPARE(read->parts.size(), 1);
        const Model3D::Part& part = read->parts.first();
        QCOMPARE(part.name, QStringLiteral("part0"));
        QCOMPARE(part.shape, QStringLiteral("box"));
        QCOMPARE(part.size, QList<double>{0.3});
        QCOMPARE(part.position, (QList<double>{0, 0, 0}));
        QCOMPARE(part.rotation, (QList<double>{0, 0, 0}));
        QVERIFY(!part.scale);
        QCOMPARE(part.color, QStringLiteral("#9a9aa8"));
        QCOMPARE(part.material, QString());
        QVERIFY(read->spin);
    }

    void modelParts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("unit size under scale") << R"({"parts":[{"shape":"cylinder","scale":[2]}]})" << "size"
                                               << QList<double>{0.5, 1};
        QTest::newRow("scale kept") << R"({"parts":[{"shape":"cylinder","scale":[2]}]})" << "scale"
                                    << QList<double>{2};
        QTest::newRow("torus unit size") << R"({"parts":[{"shape":"Ring","scale":"x"}]})" << "size"
                                         << QList<double>{0.4, 0.1};
        QTest::newRow("sizes made positive, clamped") << R"({"parts":[{"shape":"box","size":[-2,9]}]})" << "size"
                                                      << QList<double>{2, 5};
        QTest::newRow("scale floor and sign") << R"({"parts":[{"shape":"box","scale":[0,-3]}]})" << "scale"
                                              << QList<double>{0.01, 3};
        QTest::newRow("rotation clamped") << R"({"parts":[{"shape":"box","rot":[1000]}]})" << "rot"
                                          << QList<double>{720};
        QTest::newRow("only three looked at") << R"({"parts":[{"shape":"box","size":["a","b","c",1]}]})" << "size"
                                              << QList<double>{0.3};
        QTest::newRow("a Boolean is 1") << R"({"parts":[{"shape":"box","pos":[true,false,2]}]})" << "pos"
                                        << QList<double>{1, 0, 2};
    }
    void modelParts()
    {
        QFETCH(QString, json);
        QFETCH(QString, field);
        QFETCH(QList<double>, expected);
        const std::optional<Model3D> read = Model3DReader::parse(QJsonDocument::fromJson(json.toUtf8()).object());
        QVERIFY(read);
        const Model3D::Part& part = read->parts.first();
        const QList<double> got = field == QLatin1String("size")    ? part.size
                                  : field == QLatin1String("scale") ? part.scale.value_or(QList<double>())
                                  : field == QLatin1String("rot")   ? part.rotation
                                                                    : part.position;
        QCOMPARE(got, expected);
    }

    void modelPartsAndMoves()
    {
        QVERIFY(!model(R"({"parts": [{"shape": "box"}, "x"]})"));
        const std::optional<Model3D> named = model(R"({"parts": [{"name": "x"}, {"shape": "ball"}]})");
        QVERIFY(named);
        QCOMPARE(named->parts.size(), 1);
        QCOMPARE(named->parts.first().name, QStringLiteral("part1"));

        const auto moveOf = [](const char* move) {
            return model((QByteArray(R"({"parts":[{"shape":"box"}],"moves":[)") + move + "]}").constData())->moves;
        };
        const QList<Model3D::Move> turn = moveOf(R"({"part":"arm","bob":[0,1],"turn":[0,90,0]})");
        QCOMPARE(turn.size(), 1);
        QCOMPARE(turn.first().kind, Model3D::Move::Kind::turn);
        QCOMPARE(turn.first().amount, (QList<double>{0, 90, 0}));
        QCOMPARE(moveOf(R"({"part":"arm","swing":[10,0,0],"turn":[0,90,0]})").first().kind,
                 Model3D::Move::Kind::swing);
        const Model3D::Move clamped = moveOf(R"({"part":"arm","bob":[0,9,0],"period":0.1,"delay":-4})").first();
        QCOMPARE(clamped.amount, (QList<double>{0, 5, 0}));
        QCOMPARE(clamped.period, 0.3);
        QCOMPARE(clamped.delay, 0.0);
        QVERIFY(moveOf(R"({"bob":[0,1,0]},{"part":"a","bob":[1]})").isEmpty());
        // One move that is not an object drops them all.
        QVERIFY(moveOf(R"({"part":"arm","bob":[0,1,0]}, 3)").isEmpty());

        QVERIFY(model(R"({"parts":[{"shape":"box"}],"spin":"no"})")->spin);
        QVERIFY(!model(R"({"parts":[{"shape":"box"}],"spin":false})")->spin);
        QVERIFY(!model(R"({"parts":[{"shape":"box"}],"spin":0})")->spin);
        QCOMPARE(model(R"({"parts":[{"shape":"box","metal":true}]})")->parts.first().material,
                 QStringLiteral("metal"));
        QCOMPARE(model(R"({"parts":[{"shape":"box","metal":true,"mat":"Glass"}]})")->parts.first().material,
                 QStringLiteral("glass"));
    }

    void modelPrimitiveBudget()
    {
        QJsonArray balls;
        for (int i = 0; i < 100; ++i)
            balls.append(QJsonArray{0, 0, 0, 0.1});
        QJsonArray parts;
        for (int i = 0; i < 4; ++i)
            parts.append(QJsonObject{{"shape", "blob"}, {"balls", balls}});
        parts.append(QJsonObject{{"shape", "tube"}, {"points", QJsonArray{QJsonArray{0, 0, 0}, QJsonArray{1, 1, 1}}}});
        parts.append(QJsonObject{{"shape", "lathe"}, {"profile", QJsonArray{QJsonArray{1, 0}, QJsonArray{1, 1}}}});
        const std::optional<Model3D> read = Model3DReader::parse(QJsonObject{{"parts", parts}});
        QVERIFY(read);
        QCOMPARE(read->parts[0].balls.size(), 48);
        QCOMPARE(read->parts[2].balls.size(), 48);
        QVERIFY(read->parts[3].balls.isEmpty());
        QVERIFY2(read->parts[4].points.isEmpty(), "a later part loses even a short tube");
        QCOMPARE(read->parts[5].profile.size(), 2);
    }

    void modelLabels()
    {
        const QString fifty = repeated(accented, 50);
        const QString json = QStringLiteral(R"({"parts":[{"shape":"box"}],"labels":{"b":"%1","a":"short %2"}})")
                                 .arg(fifty, family);
        const std::optional<Model3D> read = Model3DReader::parse(QJsonDocument::fromJson(json.toUtf8()).object());
        QCOMPARE(read->labels.value(QStringLiteral("b")), repeated(accented, 30));
        QCOMPARE(read->labels.value(QStringLiteral("a")), QStringLiteral("short ") + family);
        QVERIFY(model(R"({"parts":[{"shape":"box"}],"labels":{"a":"x","b":3}})")->labels.isEmpty());
        QJsonObject many;
        for (int i = 0; i < 14; ++i)
            many.insert(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("v"));
        const std::optional<Model3D> ten = Model3DReader::parse(
            QJsonObject{{"parts", QJsonArray{QJsonObject{{"shape", "box"}}}}, {"labels", many}});
        QCOMPARE(ten->labels.keys().size(), 10);
        QCOMPARE(ten->labels.lastKey(), QStringLiteral("k09"));
    }

    void boardTopLevel_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("items");
        QTest::newRow("title only") << R"({"title":"Plan"})" << true << 0;
        QTest::newRow("empty object") << "{}" << false << 0;
        QTest::newRow("empty items, no title") << R"({"items":[]})" << false << 0;
        QTest::newRow("a non-object empties items") << R"({"items":[{"text":"hi"},5]})" << false << 0;
        QTest::newRow("with a title it stays") << R"({"title":"T","items":[{"text":"hi"},5]})" << true << 0;
        QTest::newRow("a string flow is unusable") << R"({"items":[{"flow":"a","note":"n"}]})" << false << 0;
        QTest::newRow("a string bars falls through") << R"({"items":[{"bars":"a","note":"n"}]})" << true << 1;
        QTest::newRow("top-level array") << "[1,2]" << false << 0;
    }
    void boardTopLevel()
    {
        QFETCH(QString, json);
        QFETCH(bool, valid);
        QFETCH(int, items);
        const std::optional<Board> board = BoardReader::parse(json);
        QCOMPARE(bool(board), valid);
        if (board) {
            QCOMPARE(board->items.size(), items);
            QCOMPARE(board->json, json);
        }
    }

    void boardIdsAndCounts()
    {
        QCOMPARE(BoardReader::parse(R"({"id":42,"title":"t"})")->id, QStringLiteral("42"));
        QCOMPARE(BoardReader::parse(R"({"id":true,"title":"t"})")->id, QStringLiteral("1"));
        QCOMPARE(BoardReader::parse(R"({"id":" a ","title":"t"})")->id, QStringLiteral(" a "));
        const QString first = BoardReader::parse(R"({"title":"t"})")->id;
        const QString second = BoardReader::parse(R"({"title":"t"})")->id;
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{6}$")).match(first).hasMatch());
        QVERIFY(first != second);

        QJsonArray nine;
        nine.append(QJsonObject{{"flow", "x"}});
        for (int i = 0; i < 9; ++i)
            nine.append(QJsonObject{{"text", QString::number(i)}});
        const QString json = QString::fromUtf8(QJsonDocument(QJsonObject{{"items", nine}}).toJson());
        const std::optional<Board> board = BoardReader::parse(json);
        QCOMPARE(board->items.size(), 8);
        QCOMPARE(std::get<Board::Text>(board->items.last()).text, QStringLiteral("7"));
    }

    void sizeLimit()
    {
        const auto sized = [](qsizetype bytes) {
            const QString head = QStringLiteral("{\"title\":\"t\",\"pad\":\"");
            return head + QString(bytes - head.size() - 2, u'x') + QStringLiteral("\"}");
        };
        QCOMPARE(sized(59999).toUtf8().size(), 59999);
        QVERIFY(BoardReader::parse(sized(59999)));
        const auto rejected = BoardReader::read(sized(60000));
        QVERIFY(std::holds_alternative<BoardReader::Rejection>(rejected));
        QCOMPARE(std::get<BoardReader::Rejection>(rejected), BoardReader::Rejection::noUsableItems);
        // Counted in UTF-8 bytes: 30,000 two-byte letters are over.
        const QString wide = QStringLiteral("{\"title\":\"") + QString(30000, QChar(0xE9)) + QStringLiteral("\"}");
        QVERIFY(!BoardReader::parse(wide));
        // Over the limit, a text is refused unread, whatever it holds: huge
        // text that is not JSON gets the size's reason, not the parser's.
        for (const qsizetype size : {qsizetype(60000), qsizetype(64) << 20}) {
            const auto huge = BoardReader::read(QString(size, u'x'));
            QCOMPARE(std::get<BoardReader::Rejection>(huge), BoardReader::Rejection::noUsableItems);
        }
    }

    // A page keeps twelve lines, counted after splitting, whichever form
    // carries them.
    void pageLines_data()
    {
        QTest::addColumn<QJsonValue>("page");
        QTest::addColumn<QStringList>("lines");
        QStringList fourteen;
        for (int i = 1; i <= 14; ++i)
            fourteen << QStringLiteral("line %1").arg(i);
        const QStringList twelve = fourteen.mid(0, 12);
        QTest::newRow("one string") << QJsonValue(fourteen.join(u'\n')) << twelve;
        QTest::newRow("one element of fourteen lines") << QJsonValue(QJsonArray{fourteen.join(u'\n')}) << twelve;
        QJsonArray pairs;
        for (int i = 0; i < 14; i += 2)
            pairs.append(fourteen[i] + u'\n' + fourteen[i + 1]);
        QTest::newRow("seven elements of two lines") << QJsonValue(pairs) << twelve;
        QTest::newRow("lines and blank lines") << QJsonValue(QJsonArray{"a\n\n b ", 3, "\n", "- c"})
                                               << QStringList{"a", "b", "\u2022  c"};
    }
    void pageLines()
    {
        QFETCH(QJsonValue, page);
        QFETCH(QStringList, lines);
        const QString json = QString::fromUtf8(
            QJsonDocument(QJsonObject{{"items", QJsonArray{QJsonObject{{"page", page}}}}}).toJson());
        QCOMPARE(std::get<Board::Page>(onlyItem(json.toUtf8().constData())).text.split(u'\n'), lines);
    }

    void items()
    {
        const Board::Bars bars = std::get<Board::Bars>(
            onlyItem(R"({"items":[{"bars":[["A","1,200"],["B",900,"green"],["C"]],"unit":"a very long unit"}]})"));
        QCOMPARE(bars.rows.size(), 2);
        QCOMPARE(bars.rows[0].value, 1200.0);
        QCOMPARE(bars.rows[1].value, 900.0);
        QCOMPARE(bars.rows[1].color, std::optional<QString>(QStringLiteral("green")));
        QCOMPARE(bars.unit, std::optional<QString>(QStringLiteral("a very long ")));
        const Board::Bars objects =
            std::get<Board::Bars>(onlyItem(R"({"items":[{"bars":[{"label":"x","value":"45%"},{"label":"y"}]}]})"));
        QCOMPARE(objects.rows.size(), 1);
        QCOMPARE(objects.rows[0].value, 45.0);

        const Board::Page page =
            std::get<Board::Page>(onlyItem(R"({"items":[{"page":"- one\n\n* two\n   word   "}]})"));
        QCOMPARE(page.text, QStringLiteral("\u2022  one\n\u2022  two\nword"));

        const Board::Chart days = std::get<Board::Chart>(
            onlyItem(R"({"items":[{"chart":{"points":[["Mon",1],["Tue",2],["Wed",3]]}}]})"));
        QCOMPARE(days.kind, QStringLiteral("line"));
        QCOMPARE(days.names, std::optional<QStringList>(QStringList{"Mon", "Tue", "Wed"}));
        QCOMPARE(days.points[2].x, 2.0);
        const Board::Chart numbers =
            std::get<Board::Chart>(onlyItem(R"({"items":[{"chart":{"kind":"bar","points":[[1,5],[2,6]]}}]})"));
        QVERIFY(!numbers.names);
        QCOMPARE(numbers.points[1].x, 2.0);
        QVERIFY(std::get<Board::Chart>(
                    onlyItem(R"({"items":[{"chart":{"points":[["2024-01-05",1],["2024-01-06",2]]}}]})"))
                    .names);

        const Board::Photo photo = std::get<Board::Photo>(onlyItem(R"({"items":[{"photo":"eiffel tower"}]})"));
        QCOMPARE(photo.caption, QStringLiteral("Eiffel Tower"));
        const Board::List list =
            std::get<Board::List>(onlyItem(R"({"items":[{"list":["a",3,"","b"],"checks":"yes"}]})"));
        QCOMPARE(list.rows, (QStringList{"a", "", "b"}));
        QVERIFY(!list.checks);
        QVERIFY(std::holds_alternative<Board::Model>(onlyItem(R"({"items":[{"model":{"parts":[{"shape":"box"}]}}]})")));
        QVERIFY(!BoardReader::parse(R"({"items":[{"model":{"parts":[]}}]})"));
    }

    // Every cut counts user-perceived characters: an emoji family, a flag or
    // a combining accent is never split.
    void cuts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("limit");
        QTest::newRow("title") << "title" << 80;
        QTest::newRow("note") << "note" << 240;
        QTest::newRow("text") << "text" << 400;
        QTest::newRow("flow tile") << "flow" << 60;
        QTest::newRow("photo query") << "photo" << 100;
        QTest::newRow("list row") << "list" << 140;
        QTest::newRow("page line") << "page" << 90;
    }
    void cuts()
    {
        QFETCH(QString, key);
        QFETCH(int, limit);
        for (const QString& unit : {family, flag, accented}) {
            const QString long_ = repeated(unit, limit + 5);
            QJsonObject top;
            if (key == QLatin1String("title")) {
                top.insert(QStringLiteral("title"), long_);
            } else {
                const bool listed = key == QLatin1String("flow") || key == QLatin1String("list");
                top.insert(QStringLiteral("items"),
                           QJsonArray{QJsonObject{{key, listed ? QJsonValue(QJsonArray{long_}) : QJsonValue(long_)}}});
            }
            const std::optional<Board> board = BoardReader::parse(QString::fromUtf8(QJsonDocument(top).toJson()));
            QVERIFY(board);
            QString cut;
            if (key == QLatin1String("title"))
                cut = board->title;
            else
                cut = std::visit(
                    [](const auto& item) -> QString {
                        using T = std::decay_t<decltype(item)>;
                        if constexpr (std::is_same_v<T, Board::Note> || std::is_same_v<T, Board::Text>
                                      || std::is_same_v<T, Board::Page>)
                            return item.text;
                        else if constexpr (std::is_same_v<T, Board::Flow>)
                            return item.tiles.first().text;
                        else if constexpr (std::is_same_v<T, Board::Photo>)
                            return item.query;
                        else if constexpr (std::is_same_v<T, Board::List>)
                            return item.rows.first();
                        else
                            return QString();
                    },
                    board->items.first());
            QCOMPARE(cut, repeated(unit, limit));
            QCOMPARE(Graphemes::count(cut), limit);
        }
    }

    // "not JSON" where python3's json refuses the text (NaN refused too),
    // "no usable items" where it reads it.
    void rejectionReasons_data()
    {
        QTest::addColumn<QString>("text");
        for (const char* text : {"", "{", "{\"a\":1,}", "nope", "[1,2]", "5", "\"x\"", "null", "{\"a\":NaN}",
                                 "{\"title\":\"\"}", "{\"items\":[1]}", "{\"a\":1} trailing", "  {}  ", "[]"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void rejectionReasons()
    {
        QFETCH(QString, text);
        const auto read = BoardReader::read(text);
        QVERIFY(std::holds_alternative<BoardReader::Rejection>(read));
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import json,sys\n"
                                     "def no(x): raise ValueError(x)\n"
                                     "try:\n json.loads(sys.stdin.read(), parse_constant=no)\n print('json')\n"
                                     "except ValueError:\n print('not')\n")});
        if (!python.waitForStarted())
            VIMSEL_MISSING_PREREQUISITE("python3 is not installed");
        python.write(text.toUtf8());
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished(20000));
        const bool json = python.readAllStandardOutput().trimmed() == "json";
        QCOMPARE(std::get<BoardReader::Rejection>(read),
                 json ? BoardReader::Rejection::noUsableItems : BoardReader::Rejection::notJSON);
    }

    // Seeded byte and structure mutations of real boards: the reader keeps
    // its limits and never crashes (run under the sanitizer build too).
    void seededMutations()
    {
        const QByteArray seeds[] = {
            R"({"id":"a","title":"Plan","items":[{"flow":[{"text":"One","sub":"s","color":"red","big":true},"Two"]},)"
            R"({"bars":[["A",1],{"label":"B","value":"2%"}],"unit":"%"},{"timeline":["1990","2000"]},)"
            R"({"chart":{"kind":"bar","x":"Q","y":"$ billion","points":[["Q1",3,"estimate"],["Q2",-5]]}},)"
            R"({"note":"n","color":"#ff0000"},{"page":["- a","b"]},{"photo":"cat","caption":"A cat"},)"
            R"({"list":["x","y"],"checks":true},{"text":"t"}]})",
            R"({"items":[{"model":{"parts":[{"shape":"blob","balls":[[0,0,0,1],[1,1,1,0.5]],"sticks":[[0,0,0,1,1,1,0.2]]},)"
            R"({"shape":"tube","points":[[0,0,0],[1,0,0],[1,1,0]],"parent":"part0","pivot":[0,1,0]},)"
            R"({"shape":"lathe","profile":[[0.1,0],[0.5,1]]}],"labels":{"part0":"Body"},)"
            R"("moves":[{"part":"part1","swing":[0,0,30],"period":2}],"spin":false}}]})",
        };
        QRandomGenerator random(20240611);
        const QByteArray alphabet = "{}[]\":,0123456789-.eE truefalsnl\\u00";
        int parsed = 0;
        for (const QByteArray& seed : seeds) {
            for (int round = 0; round < 1500; ++round) {
                QByteArray text = seed;
                const int edits = 1 + int(random.bounded(6));
                for (int e = 0; e < edits && !text.isEmpty(); ++e) {
                    const int at = int(random.bounded(text.size()));
                    switch (random.bounded(3)) {
                    case 0: text.remove(at, 1 + int(random.bounded(8))); break;
                    case 1: text.insert(at, alphabet.at(int(random.bounded(alphabet.size())))); break;
                    default: text[at] = alphabet.at(int(random.bounded(alphabet.size()))); break;
                    }
                }
                const std::optional<Board> board = BoardReader::parse(QString::fromUtf8(text));
                if (!board)
                    continue;
                ++parsed;
                QVERIFY(board->items.size() <= BoardReader::maxItems);
                QVERIFY(Graphemes::count(board->title) <= 80);
                QVERIFY(!board->items.isEmpty() || !board->title.isEmpty());
                for (const Board::Item& item : board->items) {
                    if (const auto* model = std::get_if<Board::Model>(&item))
                        QVERIFY(!model->model.parts.isEmpty() && model->model.parts.size() <= 60);
                }
            }
        }
        QVERIFY2(parsed > 100, "the mutations should still leave many readable boards");
    }
};

QTEST_GUILESS_MAIN(TestBoardReader)
#include "tst_boardreader.moc"
