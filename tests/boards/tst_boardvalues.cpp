// The pure values of boards: metrics, colour words, numbers and their texts,
// chart points, the layout plan, flow rows and timeline slots.

#include "boards/BoardColors.h"
#include "boards/BoardLayout.h"
#include "boards/BoardMetrics.h"
#include "boards/BoardNumbers.h"
#include "boards/BoardReader.h"
#include "boards/TimelineSlots.h"
#include "kit/Palette.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTest>

#include <cmath>

using namespace vimsel;

namespace {

// A JSON document must be an object or an array at its top, so a bare scalar such as 12.5 or null
// is wrapped in [ ] and taken out again as element 0. Text that does not parse gives an empty
// array, and at(0) then yields an undefined value rather than a failure here.
QJsonValue value(const char* json)
{
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

// Takes the text of the items array alone and builds the smallest board around it. The parse
// result is dereferenced unchecked, so the items passed in have to be ones the reader accepts.
Board boardOf(const char* items)
{
    return *BoardReader::parse(QString::fromUtf8(QByteArray(R"({"title":"t","items":)") + items + "}"));
}

} // namespace

// QTest keeps the columns of a data table as QVariants, so the types used in addColumn and QFETCH
// are registered as metatypes.
Q_DECLARE_METATYPE(ColorFamily)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(Palette::Name)

class TestBoardValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after each test function and each data row. It undoes the default locale
    // that valueTexts and axisTexts set, which would otherwise leak from a de_DE row into whatever
    // runs next.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // cleanup only runs after a test, so it is called once up front too: the first test then does
    // not depend on the locale of the machine.
    void initTestCase() { cleanup(); }

    void metrics_data()
    {
        QTest::addColumn<QRectF>("screen");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("regular");
        QTest::addColumn<double>("wide");
        QTest::addColumn<double>("maxHeight");
        // The height limit here is the screen's height less 140: 982 gives 842, and further down
        // 1440 gives 1300 and 900 gives 760. Zoom leaves it alone, as the rows for this screen at
        // other zooms show.
        QTest::newRow("1512 x 982") << QRectF(0, 0, 1512, 982) << 1.0 << 1.0 << 544.0 << 696.0 << 842.0;
        // On wide screens the widths stop growing with the screen and follow the zoom only. 912
        // and 1176 are 760 and 980 times 1.2; the 3000 wide row has the same two bases times 1.5,
        // 1140 and 1470. The scale is likewise 1.4 times the zoom in both rows.
        QTest::newRow("2560 x 1440 at 1.2") << QRectF(0, 0, 2560, 1440) << 1.2 << 1.68 << 912.0 << 1176.0 << 1300.0;
        // An empty rectangle must still give usable sizes: the same ones as for 1512 x 982, not
        // zero.
        QTest::newRow("zero frame") << QRectF() << 1.0 << 1.0 << 544.0 << 696.0 << 842.0;
        QTest::newRow("3000 wide at 1.5") << QRectF(0, 0, 3000, 900) << 1.5 << 2.1 << 1140.0 << 1470.0 << 760.0;
        // The lower ends: 500 less 140 would be 360, but 400 is expected.
        QTest::newRow("1000 wide, 500 high") << QRectF(0, 0, 1000, 500) << 1.0 << 1.0 << 520.0 << 680.0 << 400.0;
        QTest::newRow("zoom 0.8 is 1") << QRectF(0, 0, 1512, 982) << 0.8 << 1.0 << 544.0 << 696.0 << 842.0;
        // Zoom is held between 1 and 1.5, so 2 gives 544 x 1.5 = 816 and 696 x 1.5 = 1044.
        QTest::newRow("zoom 2 is 1.5") << QRectF(0, 0, 1512, 982) << 2.0 << 1.5 << 816.0 << 1044.0 << 842.0;
        // Ordered comparisons with NaN are false, so an ordinary clamp would pass it through into
        // all the widths. It has to come out as zoom 1.
        QTest::newRow("NaN zoom") << QRectF(0, 0, 1512, 982) << qQNaN() << 1.0 << 544.0 << 696.0 << 842.0;
    }
    void metrics()
    {
        QFETCH(QRectF, screen);
        QFETCH(double, zoom);
        const BoardMetrics m = BoardMetrics::forScreen(screen, zoom);
        // QTEST compares with the named column of the current row. Doubles are compared with a
        // relative tolerance, so a product such as 1.2 x 1.4 need not equal 1.68 to the last bit.
        QTEST(m.scale, "scale");
        QTEST(m.regularWidth, "regular");
        QTEST(m.wideWidth, "wide");
        QTEST(m.maxHeight, "maxHeight");
    }

    void hexColors()
    {
        const QColor blue(0x33, 0x66, 0xff);
        QCOMPARE(BoardColors::hexColor(QStringLiteral("#3366ff")), std::optional<QColor>(blue));
        QCOMPARE(BoardColors::hexColor(QStringLiteral("3366FF")), std::optional<QColor>(blue));
        // Hash signs are dropped from both ends, however many there are, before the digits are
        // looked at.
        QCOMPARE(BoardColors::hexColor(QStringLiteral("##3366ff#")), std::optional<QColor>(blue));
        // Exactly six hex digits must remain. The three-digit short form and eight digits with
        // alpha, which other colour parsers take, are refused.
        QVERIFY(!BoardColors::hexColor(QStringLiteral("#36f")));
        QVERIFY(!BoardColors::hexColor(QStringLiteral("#3366ff80")));
        // This one and the next are six characters long, so a length check alone would let them
        // in. A base-16 number parse may also take 0x as a prefix, so each character has to be a
        // hex digit itself.
        QVERIFY(!BoardColors::hexColor(QStringLiteral("0x3366")));
        QVERIFY(!BoardColors::hexColor(QStringLiteral("33 66f")));
    }

    void families_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<ColorFamily>("family");
        // Words are matched without regard to case or to blanks around them, tabs included.
        QTest::newRow("mint with spaces") << " Mint " << ColorFamily::green;
        QTest::newRow("tabs") << "\tNAVY\t" << ColorFamily::blue;
        QTest::newRow("purple") << "purple" << ColorFamily::pink;
        // Hex colours are sorted by hue, but only when they have a hue worth the name: a colour
        // without saturation is grey, and so is the fully saturated #1a0000 in the next row,
        // because its brightness is only 26 of 255.
        QTest::newRow("hex grey") << "#777777" << ColorFamily::grey;
        QTest::newRow("dark hex") << "#1a0000" << ColorFamily::grey;
        QTest::newRow("red") << "#FF0000" << ColorFamily::red;
        // There is no purple family: hue 270 counts as pink, like the word purple above. Pink
        // still holds at 330, while 345 is already red, so the border lies between those two rows.
        QTest::newRow("hue 270") << "#8000FF" << ColorFamily::pink;
        QTest::newRow("hue 330") << "#FF0080" << ColorFamily::pink;
        QTest::newRow("hue 345") << "#FF0040" << ColorFamily::red;
        QTest::newRow("hue 60") << "#ffff00" << ColorFamily::yellow;
        QTest::newRow("hue 120") << "00ff00" << ColorFamily::green;
        QTest::newRow("hue 200") << "#0099ff" << ColorFamily::blue;
        // A word that is not known gives none, not a default colour. The default is toneOf's
        // business, see modelColours.
        QTest::newRow("unknown word") << "chartreuse" << ColorFamily::none;
        QTest::newRow("blank") << "  " << ColorFamily::none;
    }
    void families()
    {
        QFETCH(QString, word);
        QTEST(BoardColors::colorFamily(word), "family");
    }

    void modelColours()
    {
        QCOMPARE(BoardColors::colorFamily(std::nullopt), ColorFamily::none);
        // toneOf differs from colorFamily in just this: where the family is none, it answers blue,
        // so a tile has a tone to be drawn in.
        QCOMPARE(BoardColors::toneOf(QStringLiteral("chartreuse")), ColorFamily::blue);
        // QColor equality compares the stored components, which are finer than 8 bits. The
        // expected colour is therefore built from the same fractions; one built from rounded bytes
        // could differ.
        QCOMPARE(BoardColors::modelColor(QStringLiteral("BLUE")), QColor::fromRgbF(0.29f, 0.49f, 1));
        QCOMPARE(BoardColors::modelColor(QStringLiteral(" #00ff00 ")), QColor(0, 255, 0));
        // An unknown word and a missing colour share one fallback.
        QCOMPARE(BoardColors::modelColor(QStringLiteral("sparkly")), QColor(0x89, 0xB2, 0xD2));
        QCOMPARE(BoardColors::modelColor(std::nullopt), QColor(0x89, 0xB2, 0xD2));

        const QColor violet(0x80, 0x00, 0xFF);
        // The violet's hue of about 270 moves to 340 while saturation and brightness stay. The
        // checks allow a small error because the trip through HSV and back rounds.
        const QColor shifted = BoardColors::withoutPurple(violet);
        QVERIFY(std::abs(shifted.hsvHueF() * 360 - 340) < 0.5);
        QVERIFY(std::abs(shifted.hsvSaturationF() - violet.hsvSaturationF()) < 0.01);
        QVERIFY(std::abs(shifted.valueF() - violet.valueF()) < 0.01);
        const QColor blue(0x33, 0x66, 0xFF);
        // Blue has a hue of 225, outside the range that is moved, and must come back equal, not
        // merely close.
        QCOMPARE(BoardColors::withoutPurple(blue), blue);
        // Its hue, about 274, and its full saturation would qualify, but at a brightness of 28 of
        // 255 the colour is near black and is left as it is.
        const QColor darkViolet(0x10, 0x00, 0x1C);
        QCOMPARE(BoardColors::withoutPurple(darkViolet), darkViolet);
    }

    void tones()
    {
        // An unknown word and, on the next line, a missing one both end in the blue tone by way of
        // toneOf. Most values in this test also stand in palette_data as light ones: this fill is
        // skyFill there and the ink below is skyInk. A change to such a colour touches both tests.
        QCOMPARE(BoardColors::tileFill(BoardColors::toneOf(QStringLiteral("plaid"))), QColor(0xDC, 0xEF, 0xFB));
        QCOMPARE(BoardColors::tileInk(BoardColors::toneOf(std::nullopt)), QColor(0x1F, 0x5F, 0x8F));
        QCOMPARE(BoardColors::tileFill(ColorFamily::red), QColor(0xFF, 0xE8, 0xDC));
        QCOMPARE(BoardColors::tileInk(ColorFamily::red), QColor(0xE8, 0x54, 0x1A));
        QCOMPARE(BoardColors::tileFill(ColorFamily::yellow), QColor(0xFF, 0xE8, 0x8A));
        QCOMPARE(BoardColors::tileInk(ColorFamily::green), QColor(0x18, 0x70, 0x3F));
        QCOMPARE(BoardColors::tileInk(ColorFamily::pink), QColor(0x9A, 0x3F, 0x12));
        // Unlike a word sent through toneOf, the family none passed directly has a neutral fill of
        // its own.
        QCOMPARE(BoardColors::tileFill(ColorFamily::none), QColor(0xF4, 0xF4, 0xEF));
        QCOMPARE(BoardColors::tileInk(ColorFamily::grey), QColor(0x5B, 0x5B, 0x66));
        QCOMPARE(BoardColors::tileSmallInk(ColorFamily::yellow), QColor(0x5A, 0x4A, 0x10));
        QCOMPARE(BoardColors::tileSmallInk(ColorFamily::blue), QColor(0x2A, 0x4A, 0x62));
        // This dot is not the palette's dot, which is 0x8A8A94; it has the light value of divider
        // and lineStrong.
        QCOMPARE(SheetInk::board().dot, QColor(0xD9, 0xD9, 0xD2));
        QCOMPARE(SheetInk::board().surface, QColor(Qt::white));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<std::optional<double>>("expected");
        const auto none = std::optional<double>();
        QTest::newRow("number") << "12.5" << std::optional(12.5);
        // Booleans count as numbers, 1 and 0, and isCategoryValue agrees by refusing true as a
        // category.
        QTest::newRow("true") << "true" << std::optional(1.0);
        QTest::newRow("false") << "false" << std::optional(0.0);
        // The magnitude must stay below 1e12. The limit itself is out on both sides of zero, and
        // the row after this one is the near miss that is still accepted.
        QTest::newRow("1e12 refused") << "1e12" << none;
        QTest::newRow("just below") << "999999999999.5" << std::optional(999999999999.5);
        QTest::newRow("-1e12 refused") << "-1e12" << none;
        // In a text, signs and words around a single number are ignored, and a comma directly
        // between digits is dropped as grouping.
        QTest::newRow("price") << "\"$1,234.5\"" << std::optional(1234.5);
        QTest::newRow("price with cents") << "\"$1,234.50\"" << std::optional(1234.5);
        QTest::newRow("percent") << "\"12%\"" << std::optional(12.0);
        QTest::newRow("minus") << "\"-7\"" << std::optional(-7.0);
        QTest::newRow("about") << "\"about 5\"" << std::optional(5.0);
        QTest::newRow("thousands") << "\"1,200\"" << std::optional(1200.0);
        // U+2212, the typographic minus, negates just as the ASCII hyphen does.
        QTest::newRow("unicode minus") << "\"\u2212" "5\"" << std::optional(-5.0);
        // A text with more than one number has no single value, so it gives nothing instead of the
        // first one found. The quarter and date rows below rest on the same rule.
        QTest::newRow("range") << "\"3 to 5\"" << none;
        QTest::newRow("quarter") << "\"Q3 2024\"" << none;
        // Exponents are not read in text, although a JSON number may be written with one.
        QTest::newRow("exponent") << "\"1e5\"" << none;
        QTest::newRow("two points") << "\"1.2.3\"" << none;
        QTest::newRow("date") << "\"2024-01-05\"" << none;
        QTest::newRow("n/a") << "\"n/a\"" << none;
        // A comma followed by a blank is no grouping, so this is two numbers and is refused, where
        // "1,200" is one.
        QTest::newRow("comma then space") << "\"1, 2\"" << none;
        // Texts are read with the point as decimal sign whatever the locale: the comma goes,
        // 1.23450 remains, and that is 1.2345.
        QTest::newRow("decimal comma stays a point") << "\"1.234,50\"" << std::optional(1.2345);
        QTest::newRow("null") << "null" << none;
        QTest::newRow("array") << "[1]" << none;
    }
    void numbers()
    {
        QFETCH(QString, json);
        QFETCH(std::optional<double>, expected);
        // The temporary bytes live until the end of this full expression, and value has parsed
        // them by then. They are UTF-8 because that is what the JSON parser reads, which matters
        // for the row with U+2212.
        QCOMPARE(BoardNumbers::boardNumber(value(json.toUtf8().constData())), expected);
    }

    void categories()
    {
        QVERIFY(BoardNumbers::isCategoryValue(value("\"Q1\"")));
        QVERIFY(BoardNumbers::isCategoryValue(value("\"\u00E9t\u00E9\"")));
        QVERIFY(BoardNumbers::isCategoryValue(value("\"-\"")));
        // Null and an object cannot be placed on a number axis, so they count as categories too.
        QVERIFY(BoardNumbers::isCategoryValue(value("null")));
        QVERIFY(BoardNumbers::isCategoryValue(value("{}")));
        // A year in quotes is still a position and not a name. The mixed 2019 and "2020" series in
        // points depends on this.
        QVERIFY(!BoardNumbers::isCategoryValue(value("\"2020\"")));
        QVERIFY(!BoardNumbers::isCategoryValue(value("3")));
        QVERIFY(!BoardNumbers::isCategoryValue(value("true")));
    }

    void points()
    {
        BoardNumbers::Points q = BoardNumbers::chartPoints(value(R"([["Q1",3],["Q2",5]])"));
        // Once the series has names, x is the entry's index, 0 and 1, and the names are returned
        // beside the points.
        QCOMPARE(q.names, std::optional<QStringList>(QStringList{"Q1", "Q2"}));
        QCOMPARE(q.points, (QList<Board::ChartPoint>{{0, 3, {}}, {1, 5, {}}}));
        BoardNumbers::Points years = BoardNumbers::chartPoints(value(R"([[2019,3],["2020",4]])"));
        // With numbers throughout there are no names, and x keeps the value itself, quoted or not.
        QVERIFY(!years.names);
        QCOMPARE(years.points, (QList<Board::ChartPoint>{{2019, 3, {}}, {2020, 4, {}}}));
        // An entry whose y cannot be read is dropped, and the one after it keeps its own x of 2.
        QCOMPARE(BoardNumbers::chartPoints(value(R"([[1,"n/a"],[2,4]])")).points,
                 (QList<Board::ChartPoint>{{2, 4, {}}}));
        // A 61st entry is ignored even when earlier ones were skipped.
        QJsonArray many;
        // This bare string is no pair and yields no point, yet it uses up one of the 60 places.
        many.append(QJsonValue(QStringLiteral("skip")));
        for (int i = 1; i <= 60; ++i)
            many.append(QJsonArray{i, i});
        // Of the 61 entries the first 60 are read: the skipped string and the pairs 1 to 59. Were
        // the limit on points kept, this would be 60.
        QCOMPARE(BoardNumbers::chartPoints(many).points.size(), 59);
        const QString label(50, u'L');
        const QString name = QStringLiteral("   ") + QString(30, u'N') + QStringLiteral("   ");
        // The name is trimmed before it is cut to 24 characters; the other way round three of the
        // 24 would be blanks. The label is cut to 40. One name is enough to make the whole series
        // named, so the 2.5 of the second entry turns into the text "2.5".
        BoardNumbers::Points cut = BoardNumbers::chartPoints(QJsonArray{QJsonArray{name, 1, label}, QJsonArray{2.5, 2}});
        QCOMPARE(cut.points.first().label, std::optional<QString>(QString(40, u'L')));
        QCOMPARE(cut.names, std::optional<QStringList>(QStringList{QString(24, u'N'), QStringLiteral("2.5")}));
    }

    void valueTexts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("grouped") << "en_US" << 1234.0 << "1,234";
        // 2.25 lies exactly between 2.2 and 2.3, and the even digit wins. Rounding half up would
        // give 2.3.
        QTest::newRow("half to even down") << "en_US" << 2.25 << "2.2";
        // The double for 0.35 is a hair below it, so rounding its exact binary value would print
        // 0.3. The tie is expected to be seen in decimal, between 3 and 4, and to go to the even
        // 4.
        QTest::newRow("half to even up") << "en_US" << 0.35 << "0.4";
        QTest::newRow("zero fraction dropped") << "en_US" << 3.04 << "3";
        // The fraction is dropped after rounding, not before: 2.96 becomes 3.0 and then 3.
        QTest::newRow("rounds to whole") << "en_US" << 2.96 << "3";
        QTest::newRow("negative") << "en_US" << -2.5 << "-2.5";
        QTest::newRow("large") << "en_US" << 1234567.25 << "1,234,567.2";
        QTest::newRow("de grouped") << "de_DE" << 1234.0 << "1.234";
        QTest::newRow("de decimal") << "de_DE" << 1234.5 << "1.234,5";
        QTest::newRow("de half to even") << "de_DE" << 2.25 << "2,2";
    }
    void valueTexts()
    {
        QFETCH(QString, locale);
        QFETCH(double, number);
        // valueText takes no locale argument, so the row's locale is set as the process default.
        // cleanup puts it back after the row, also when the comparison fails.
        QLocale::setDefault(QLocale(locale));
        QTEST(BoardNumbers::valueText(number), "text");
    }

    void axisTexts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("axis");
        QTest::addColumn<QString>("text");
        // Currency and magnitude come from the axis title, the number from the point. The minus
        // goes before the currency sign, and the magnitude becomes a single letter at the end.
        QTest::newRow("negative billions") << "en_US" << -2.5 << "Revenue ($ billion)" << "-$2.5B";
        QTest::newRow("thousands") << "en_US" << 120.0 << "Users (thousand)" << "120k";
        QTest::newRow("grouped euros") << "en_US" << 1500.0 << "Sales (\u20AC thousand)" << "\u20AC1,500k";
        // The dollar wins even where the euro sign comes earlier in the title, so the symbols are
        // tried in a fixed order and not by position.
        QTest::newRow("dollar first") << "en_US" << 3.0 << "\u20AC or $" << "$3";
        QTest::newRow("millions") << "en_US" << 7.0 << "Plays (Million)" << "7M";
        QTest::newRow("plain") << "en_US" << 4.0 << "Visitors" << "4";
        // The locale shapes only the number, here 1.500,5; the currency sign stays in front and
        // the k behind.
        QTest::newRow("de") << "de_DE" << 1500.5 << "Umsatz (\u00A3 thousand)" << "\u00A31.500,5k";
    }
    void axisTexts()
    {
        QFETCH(QString, locale);
        QFETCH(double, number);
        QFETCH(QString, axis);
        QLocale::setDefault(QLocale(locale));
        QTEST(BoardNumbers::axisValueText(number, axis), "text");
    }

    void projections()
    {
        // The word is found anywhere in the label and in any case. A missing label is no
        // projection.
        QVERIFY(BoardNumbers::isProjection(QStringLiteral("2026 (Forecast)")));
        QVERIFY(BoardNumbers::isProjection(QStringLiteral("ESTIMATED")));
        QVERIFY(BoardNumbers::isProjection(QStringLiteral("projected")));
        QVERIFY(!BoardNumbers::isProjection(QStringLiteral("actual")));
        QVERIFY(!BoardNumbers::isProjection(std::nullopt));
    }

    void palette_data()
    {
        QTest::addColumn<Palette::Name>("name");
        QTest::addColumn<QColor>("light");
        QTest::addColumn<QColor>("dark");
        // The literals carry no alpha byte. QColor built from a QRgb ignores alpha and is opaque,
        // so 0xFBFBF8 does not come out transparent.
        const auto row = [](const char* tag, Palette::Name name, QRgb light, QRgb dark) {
            QTest::newRow(tag) << name << QColor(light) << QColor(dark);
        };
        using N = Palette::Name;
        row("page", N::page, 0xFBFBF8, 0x16161D);
        row("card", N::card, 0xFFFFFF, 0x26262F);
        row("sunken", N::sunken, 0xF4F4EF, 0x1E1E26);
        row("hover", N::hover, 0xF0F0EA, 0x2E2E38);
        row("selected", N::selected, 0xE1E1DA, 0x3A3A46);
        row("line", N::line, 0xE7E7E1, 0x2E2E38);
        row("divider", N::divider, 0xD9D9D2, 0x2E2E38);
        row("lineStrong", N::lineStrong, 0xD9D9D2, 0x4A4A58);
        row("text", N::text, 0x16161D, 0xFFFFFF);
        row("text2", N::text2, 0x3F3F49, 0xC9C9D4);
        row("muted", N::muted, 0x5B5B66, 0xB9B9C6);
        row("dot", N::dot, 0x8A8A94, 0x8A8A94);
        row("success", N::success, 0x18703F, 0x7ADBA6);
        row("accent", N::accent, 0xFF6A2B, 0xFF6A2B);
        row("accentDeep", N::accentDeep, 0xF2561A, 0xFF8246);
        row("accentInk", N::accentInk, 0xE8541A, 0xFF7A45);
        row("accentText", N::accentText, 0xB83A06, 0xFF9A66);
        row("accentWash", N::accentWash, 0xFFE8DC, 0x3A2016);
        // The same dark ink in both themes, since the accent it belongs with is also the same in
        // both.
        row("onAccent", N::onAccent, 0x16161D, 0x16161D);
        row("shade", N::shade, 0x0E0E14, 0x2A2A35);
        row("white", N::white, 0xFFFFFF, 0xFFFFFF);
        row("islandMuted", N::islandMuted, 0xB9B9C6, 0xB9B9C6);
        row("darkCard", N::darkCard, 0x16161D, 0x26262F);
        row("darkRaised", N::darkRaised, 0x26262F, 0x34343F);
        row("darkLine", N::darkLine, 0x3A3A46, 0x4A4A58);
        row("darkText", N::darkText, 0xFFFFFF, 0xFFFFFF);
        row("darkText2", N::darkText2, 0xC9C9D4, 0xC9C9D4);
        row("darkMuted", N::darkMuted, 0xB9B9C6, 0xB9B9C6);
        // From here down to skyPale the light and dark values are equal: these colours do not
        // follow the theme.
        row("ink", N::ink, 0x16161D, 0x16161D);
        row("paper", N::paper, 0xFFFFFF, 0xFFFFFF);
        row("cyan", N::cyan, 0x8FE3F5, 0x8FE3F5);
        row("cyan2", N::cyan2, 0x8FE3F5, 0x8FE3F5);
        row("blue", N::blue, 0x4A7DFF, 0x4A7DFF);
        row("khaki", N::khaki, 0xE1D9A6, 0xE1D9A6);
        row("yellowFill", N::yellowFill, 0xFFE88A, 0xFFE88A);
        row("yellowPaper", N::yellowPaper, 0xFFF4C2, 0xFFF4C2);
        row("yellowEdge", N::yellowEdge, 0xF2E39A, 0xF2E39A);
        row("yellowInk", N::yellowInk, 0x7A5B00, 0x7A5B00);
        row("yellowInkDark", N::yellowInkDark, 0x5A4A10, 0x5A4A10);
        row("greenFill", N::greenFill, 0xCFF2DD, 0xCFF2DD);
        row("greenPaper", N::greenPaper, 0xDDF5EA, 0xDDF5EA);
        row("greenEdge", N::greenEdge, 0xBFE6CF, 0xBFE6CF);
        row("greenInk", N::greenInk, 0x18703F, 0x18703F);
        row("greenInkDark", N::greenInkDark, 0x2F5A42, 0x2F5A42);
        row("greenInkDeep", N::greenInkDeep, 0x0F2E1D, 0x0F2E1D);
        row("peachFill", N::peachFill, 0xFFD9C7, 0xFFD9C7);
        row("peachInk", N::peachInk, 0x9A3F12, 0x9A3F12);
        row("peachInkDark", N::peachInkDark, 0x7A3A1A, 0x7A3A1A);
        row("skyFill", N::skyFill, 0xDCEFFB, 0xDCEFFB);
        row("skyEdge", N::skyEdge, 0xC5E2F5, 0xC5E2F5);
        row("skyInk", N::skyInk, 0x1F5F8F, 0x1F5F8F);
        row("skyInkDark", N::skyInkDark, 0x2A4A62, 0x2A4A62);
        row("skyPale", N::skyPale, 0xB7D6EE, 0xB7D6EE);
        // The notch kit's names stay.
        row("cardFill is darkCard", N::cardFill, 0x16161D, 0x26262F);
        // An older name repeats the pair of the colour it stands for, so a change to accentInk has
        // to be made in both rows. The same holds for cardFill with darkCard and mint with
        // greenFill.
        row("brand is accentInk", N::brand, 0xE8541A, 0xFF7A45);
        row("mint is greenFill", N::mint, 0xCFF2DD, 0xCFF2DD);
    }
    void palette()
    {
        QFETCH(Palette::Name, name);
        // The second argument asks for the dark theme, so each row checks both sides of one name.
        QTEST(Palette::color(name, false), "light");
        QTEST(Palette::color(name, true), "dark");
    }

    void units()
    {
        // Percent, per mille and degree units join the number directly, and a word such as kg gets
        // a space. The unit is trimmed first, so " % " joins as well, and a blank or missing unit
        // leaves the number with no space trailing it.
        QCOMPARE(BoardNumbers::valueWithUnit(QStringLiteral("12"), QStringLiteral("%")), QStringLiteral("12%"));
        QCOMPARE(BoardNumbers::valueWithUnit(QStringLiteral("3"), QStringLiteral(" % ")), QStringLiteral("3%"));
        QCOMPARE(BoardNumbers::valueWithUnit(QStringLiteral("21"), QStringLiteral("\u00B0C")), QStringLiteral("21\u00B0C"));
        QCOMPARE(BoardNumbers::valueWithUnit(QStringLiteral("5"), QStringLiteral("\u2030")), QStringLiteral("5\u2030"));
        QCOMPARE(BoardNumbers::valueWithUnit(QStringLiteral("12"), QStringLiteral("kg")), QStringLiteral("12 kg"));
        QCOMPARE(BoardNumbers::valueWithUnit(QStringLiteral("12"), QStringLiteral("  ")), QStringLiteral("12"));
        QCOMPARE(BoardNumbers::valueWithUnit(QStringLiteral("12"), std::nullopt), QStringLiteral("12"));
    }

    void plans_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("figures");
        // In the rows column a bar separates rows and a comma the items that share one: "0,1|2"
        // puts items 0 and 1 side by side with 2 beneath. A page makes the board wide by itself,
        // but is not counted as a figure.
        QTest::newRow("one page is wide") << R"([{"page":"p"}])" << true << "0" << 0;
        QTest::newRow("two charts stack") << R"([{"chart":{"points":[[1,1]]}},{"chart":{"points":[[1,1]]}}])"
                                          << false << "0|1" << 2;
        // Seven bars need a row of their own. The notes on either side are not brought together
        // around them, because the items keep their order.
        QTest::newRow("bars of 7 are not small")
            << R"([{"note":"a"},{"bars":[["a",1],["b",1],["c",1],["d",1],["e",1],["f",1],["g",1]]},{"note":"b"}])"
            << true << "0|1|2" << 1;
        // Six bars are still small enough to share a row with the note before them, and they count
        // as a figure whether paired or not.
        QTest::newRow("bars of 6 pair")
            << R"([{"note":"a"},{"bars":[["a",1],["b",1],["c",1],["d",1],["e",1],["f",1]]},{"note":"b"}])" << true
            << "0,1|2" << 1;
        QTest::newRow("three notes") << R"([{"note":"a"},{"note":"b"},{"note":"c"}])" << true << "0,1|2" << 0;
        // Pairing starts with the third small item: two notes stay stacked on a narrow board,
        // while the three above make it wide.
        QTest::newRow("two notes stay narrow") << R"([{"note":"a"},{"note":"b"}])" << false << "0|1" << 0;
        QTest::newRow("photo and model") << R"([{"photo":"x"},{"model":{"parts":[{"shape":"box"}]}},{"text":"t"}])"
                                         << true << "0|1|2" << 2;
    }
    void plans()
    {
        QFETCH(QString, items);
        QFETCH(QString, rows);
        // 544 and 696 are the regular and wide widths that metrics expects for a 1512 x 982
        // screen. The plan picks one of the two and must not invent a third.
        const BoardLayout layout = BoardLayout::plan(boardOf(items.toUtf8().constData()), 544, 696);
        QTEST(layout.wide, "wide");
        QCOMPARE(layout.width, layout.wide ? 696.0 : 544.0);
        QStringList got;
        for (const QList<int>& row : layout.rows) {
            QStringList cells;
            for (int index : row)
                cells << QString::number(index);
            got << cells.join(u',');
        }
        QCOMPARE(got.join(u'|'), rows);
        QTEST(layout.figureCount, "figures");
    }

    void stableKeys()
    {
        const Board first = boardOf(R"([{"note":"a"},{"list":["x"],"checks":true},{"list":["x"]},{"text":"t"},)"
                                    R"({"page":"p"},{"flow":["a"]},{"flow":["b"]}])");
        QCOMPARE(BoardLayout::stableKey(first.items[0]), QStringLiteral("note"));
        // Lists with and without checks have separate keys, so the two kinds are not taken for one
        // another.
        QCOMPARE(BoardLayout::stableKey(first.items[1]), QStringLiteral("list-todo"));
        QCOMPARE(BoardLayout::stableKey(first.items[2]), QStringLiteral("list-plain"));
        QCOMPARE(BoardLayout::stableKey(first.items[3]), QStringLiteral("text"));
        QCOMPARE(BoardLayout::stableKey(first.items[4]), QStringLiteral("page"));
        // Two flows on one board must differ, so the key of a flow depends on its content and not
        // just on its kind.
        QVERIFY(BoardLayout::stableKey(first.items[5]) != BoardLayout::stableKey(first.items[6]));
        const Board again = boardOf(R"([{"flow":["a"]}])");
        // The same flow keeps its key on another board and at another place, 0 here and 5 there:
        // the position does not enter into the key.
        QCOMPARE(BoardLayout::stableKey(again.items[0]), BoardLayout::stableKey(first.items[5]));
    }

    void flowRows_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("rows");
        const QString longText(23, u'x');
        QTest::newRow("3 short") << QStringList{"a", "b", "c"} << 520.0 << "3";
        // Tiles are spread evenly over the fewest rows that hold them, with the larger rows first.
        // Five fit one row at this width, as a row below shows, yet seven come out as 4,3 and not
        // 5,2.
        QTest::newRow("7 short at 700") << QStringList(7, "a") << 700.0 << "4,3";
        QTest::newRow("7 short at 600") << QStringList(7, "a") << 600.0 << "3,2,2";
        QTest::newRow("5 short wide") << QStringList(5, "a") << 700.0 << "5";
        // One long text is enough to lower the number of tiles per row for the whole flow: three
        // short ones fit at 520, but these four split into 2,2.
        QTest::newRow("4 long narrow") << QStringList{longText, "a", "b", "c"} << 520.0 << "2,2";
        QTest::newRow("5 long narrow") << QStringList{longText, "a", "b", "c", "d"} << 520.0 << "3,2";
        QTest::newRow("1 long narrow") << QStringList{longText} << 520.0 << "1";
        QTest::newRow("6 long wide") << QStringList{longText, "a", "b", "c", "d", "e"} << 700.0 << "3,3";
        QTest::newRow("none") << QStringList() << 520.0 << "";
    }
    void flowRows()
    {
        QFETCH(QStringList, texts);
        QFETCH(double, width);
        QList<Board::Tile> tiles;
        for (const QString& text : texts)
            tiles.append({text, {}, {}, false});
        QStringList sizes;
        int next = 0;
        for (const QList<int>& row : BoardLayout::flowRows(tiles, width)) {
            // The indices must run on across the rows, so each tile appears once and in order. The
            // sizes alone would not notice two tiles swapped.
            for (int index : row)
                QCOMPARE(index, next++);
            sizes << QString::number(row.size());
        }
        QTEST(sizes.join(u','), "rows");
    }

    void timelineSlots()
    {
        using Slot = TimelineSlots::Slot;
        // The arguments are the wished widths, the minimum widths, the width of the whole line and
        // the gap. Without tiles or without any width there are no slots, and the minimums may be
        // left empty.
        QVERIFY(TimelineSlots::layout({}, {}, 200, 6).isEmpty());
        QVERIFY(TimelineSlots::layout({10}, {}, 0, 6).isEmpty());
        // A single tile wider than the line is cut to 196 and centred, which leaves 2 on each
        // side.
        QCOMPARE(TimelineSlots::layout({300}, {10}, 200, 6), (QList<Slot>{{2, 196}}));
        // Two tiles: pinned to both ends, no repair.
        QCOMPARE(TimelineSlots::layout({150, 150}, {}, 200, 6), (QList<Slot>{{0, 150}, {50, 150}}));
        // Three: the middle one shrinks about its dot to keep the gaps.
        const QList<Slot> three = TimelineSlots::layout({80, 120, 80}, {20, 20, 20}, 200, 6);
        // The outer tiles keep 0 to 80 and 120 to 200. With gaps of 6 the middle one has 86 to
        // 114, so its wished 120 shrinks to at most 28 around its dot at 100. The 1e-9 only allows
        // for rounding.
        QCOMPARE(three[0], (Slot{0, 80}));
        QCOMPARE(three[2], (Slot{120, 80}));
        QVERIFY(three[1].left >= 86 - 1e-9);
        QVERIFY(three[1].left + three[1].width <= 114 + 1e-9);
        QCOMPARE(three[1].left + three[1].width / 2, 100.0);
        // Never narrower than the minimum, even when that overlaps.
        const QList<Slot> tight = TimelineSlots::layout({80, 120, 80}, {20, 60, 20}, 200, 6);
        // The same line as above, but the minimum of 60 is more than the 28 between the
        // neighbours. The minimum wins over the gap.
        QCOMPARE(tight[1].width, 60.0);
        // Eight tiles: the even and odd ones are separate lanes.
        const QList<Slot> eight = TimelineSlots::layout(QList<double>(8, 150), QList<double>(8, 10), 700, 6);
        // Each tile is compared with the one two before it, its neighbour in the same lane; i runs
        // from 2 to 5.
        for (int i = 2; i + 2 < 8; i += 1)
            QVERIFY(eight[i].left >= eight[i - 2].left + eight[i - 2].width + 6 - 1e-9);
        // Tiles next to each other are in different lanes, so they may overlap along the line.
        // Without that, eight tiles of this width would have to shrink much further.
        QVERIFY(eight[2].left < eight[1].left + eight[1].width);
    }
};

// Runs on a QCoreApplication, so no display is needed: colours, JSON and layout arithmetic work
// without a GUI. Code under test that needs fonts or a screen would not fit here.
QTEST_GUILESS_MAIN(TestBoardValues)
#include "tst_boardvalues.moc"
