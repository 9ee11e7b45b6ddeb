#include "sketches/model/SketchPathParser.h"

#include <QTest>

using namespace vimsel;

using Subpaths = std::vector<SketchPathParser::Subpath>;
Q_DECLARE_METATYPE(Subpaths)

namespace {

QString cubics(int count)
{
    QString path = QStringLiteral("M0 0");
    for (int i = 0; i < count; ++i)
        path += QStringLiteral(" C%1 1 %2 1 %3 0").arg(i * 0.1 + 0.03).arg(i * 0.1 + 0.06).arg(i * 0.1 + 0.1);
    return path;
}

} // namespace

class TestPathSyntax : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paths_data();
    void paths();
    void curves();
    void pointLimit();
};

void TestPathSyntax::paths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Subpaths>("subpaths");
    QTest::addColumn<bool>("clamped");
    QTest::addColumn<QString>("error");

    QTest::newRow("closed") << "M0 0 L1 0 L1 1 Z" << Subpaths{{{{0, 0}, {1, 0}, {1, 1}, {0, 0}}, true}} << false << "";
    QTest::newRow("closed at its start") << "M0 0 L1 0 L0 0 Z" << Subpaths{{{{0, 0}, {1, 0}, {0, 0}}, true}} << false << "";
    QTest::newRow("relative") << "m1 1 2 0 0 2 z" << Subpaths{{{{1, 1}, {3, 1}, {3, 3}, {1, 1}}, true}} << false << "";
    QTest::newRow("horizontal and vertical") << "M1 1 H3 v2 h-1 V0"
                                             << Subpaths{{{{1, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 0}}, false}} << false << "";
    QTest::newRow("clamped") << "M0 0 L20 0" << Subpaths{{{{0, 0}, {10, 0}}, false}} << true << "";
    QTest::newRow("clamped at minus ten") << "M-10 -12 L0 0" << Subpaths{{{{-10, -10}, {0, 0}}, false}} << true << "";
    QTest::newRow("one point") << "M0 0 L0 0" << Subpaths{{{{0, 0}}, false}} << false << "";
    QTest::newRow("two one-point subpaths") << "M1 1 M2 2" << Subpaths{{{{1, 1}}, false}, {{{2, 2}}, false}} << false << "";
    QTest::newRow("no origin") << "L1 1 L2 1" << Subpaths{{{{1, 1}, {2, 1}}, false}} << false << "";
    QTest::newRow("after Z") << "M0 0 L1 0 L0 1 Z L5 5" << Subpaths{{{{0, 0}, {1, 0}, {0, 1}, {0, 0}}, true}, {{{5, 5}}, false}}
                             << false << "";
    QTest::newRow("numbers without separators") << "M.5.5" << Subpaths{{{{0.5f, 0.5f}}, false}} << false << "";
    QTest::newRow("signs split numbers") << "M1-2" << Subpaths{{{{1, -2}}, false}} << false << "";
    QTest::newRow("commas") << "M,1,,2" << Subpaths{{{{1, 2}}, false}} << false << "";
    QTest::newRow("exponent") << "M1e2 0" << Subpaths{{{{10, 0}}, false}} << true << "";
    QTest::newRow("underflow reads as zero") << "M1e-50 0" << Subpaths{{{{0, 0}}, false}} << false << "";
    QTest::newRow("incomplete group") << "M1 L2 2" << Subpaths{} << false << "M has an incomplete coordinate group";
    QTest::newRow("incomplete second group") << "M1 2 3" << Subpaths{} << false << "M has an incomplete coordinate group";
    QTest::newRow("command without numbers") << "L" << Subpaths{} << false << "L needs coordinates";
    QTest::newRow("command at the end") << "M1 2 L" << Subpaths{} << false << "L needs coordinates";
    QTest::newRow("command before Z") << "M1 2 L Z" << Subpaths{} << false << "L needs coordinates";
    QTest::newRow("lower-case named as written") << "M0 0 q" << Subpaths{} << false << "q needs coordinates";
    QTest::newRow("Z first") << "Z" << Subpaths{} << false << "Z appeared before a subpath";
    QTest::newRow("Z twice") << "M1 1 Z Z" << Subpaths{} << false << "Z appeared before a subpath";
    QTest::newRow("lower-case z first") << "z" << Subpaths{} << false << "Z appeared before a subpath";
    QTest::newRow("number first") << "1 2" << Subpaths{} << false << "a coordinate appeared before its command";
    QTest::newRow("number after Z") << "M1 2 Z 3 4" << Subpaths{} << false << "a coordinate appeared before its command";
    QTest::newRow("unsupported command") << "A1 2" << Subpaths{} << false << "it contains an unsupported command or value";
    QTest::newRow("exponent without digits") << "M1e 2" << Subpaths{} << false << "it contains an unsupported command or value";
    QTest::newRow("trailing text") << "M1 2 x" << Subpaths{} << false << "it contains trailing unsupported text";
    QTest::newRow("no commands") << "#" << Subpaths{} << false << "it has no commands";
    QTest::newRow("empty") << "  \n\t " << Subpaths{} << false << "it is empty";
    QTest::newRow("too large") << "M1e39 0" << Subpaths{} << false << "all coordinates must be finite numbers";
    QTest::newRow("other script's digits") << QString::fromUtf8("M\u0661 2") << Subpaths{} << false
                                           << "all coordinates must be finite numbers";
    QTest::newRow("tokens first") << "Z 1e39" << Subpaths{} << false << "all coordinates must be finite numbers";
}

void TestPathSyntax::paths()
{
    QFETCH(QString, text);
    QFETCH(Subpaths, subpaths);
    QFETCH(bool, clamped);
    QFETCH(QString, error);
    const SketchPathParser::Result result = SketchPathParser::parse(text);
    QCOMPARE(result.error.value_or(QString()), error);
    QVERIFY(result.subpaths == subpaths);
    if (!result.error)
        QCOMPARE(result.clamped, clamped);
}

void TestPathSyntax::curves()
{
    const SketchPathParser::Result quadratic = SketchPathParser::parse(QStringLiteral("M0 0 Q1 1 2 0"));
    QCOMPARE(quadratic.subpaths.size(), std::size_t(1));
    QCOMPARE(quadratic.subpaths[0].points.size(), std::size_t(13));
    QCOMPARE(quadratic.subpaths[0].points.back(), (Float2{2, 0}));
    QVERIFY(((quadratic.subpaths[0].points[6] - Float2{1, 0.5f}).length() < 1e-6f));
    const SketchPathParser::Result cubic = SketchPathParser::parse(QStringLiteral("M0 0 C0 1 1 1 1 0"));
    QCOMPARE(cubic.subpaths[0].points.size(), std::size_t(13));
    QCOMPARE(cubic.subpaths[0].points.back(), (Float2{1, 0}));
    // The control point is pulled into the box before the curve is made.
    const SketchPathParser::Result pulled = SketchPathParser::parse(QStringLiteral("M0 0 Q0 30 1 0"));
    QVERIFY(pulled.clamped);
    QVERIFY(((pulled.subpaths[0].points[6] - Float2{0.25f, 5}).length() < 1e-5f));
    // Relative curves start from the current point.
    const SketchPathParser::Result relative = SketchPathParser::parse(QStringLiteral("M1 1 q1 1 2 0"));
    QCOMPARE(relative.subpaths[0].points.back(), (Float2{3, 1}));
}

void TestPathSyntax::pointLimit()
{
    const SketchPathParser::Result fits = SketchPathParser::parse(cubics(49));
    QVERIFY(!fits.error);
    QCOMPARE(fits.subpaths[0].points.size(), std::size_t(589));
    QCOMPARE(SketchPathParser::parse(cubics(50)).error, std::optional<QString>("it exceeds 600 flattened points"));
    QString repeats = QStringLiteral("M0 0");
    for (int i = 0; i < 2000; ++i)
        repeats += QStringLiteral(" L0 0");
    const SketchPathParser::Result still = SketchPathParser::parse(repeats);
    QVERIFY(!still.error);
    QCOMPARE(still.subpaths[0].points.size(), std::size_t(1));
}

QTEST_GUILESS_MAIN(TestPathSyntax)
#include "tst_pathsyntax.moc"
