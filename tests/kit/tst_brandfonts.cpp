#include "kit/BrandFonts.h"
#include "kit/BrandProminentButtonLook.h"
#include "kit/TextMeasure.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace vimsel;

Q_DECLARE_METATYPE(vimsel::FontWeight)

namespace {

QString familyOf(const QFont& font)
{
    return QFontInfo(font).family();
}

} // namespace

// Registration is process-wide and happens once: the slots run in this order.
class TestBrandFonts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void faceNames_data();
    void faceNames();
    void interfaceFaceShipsWithTheApplication();
    void absentFolderFallsBackToTheSystemFont();
    void folderWithoutTheFamilyFallsBack();
    void shippedFilesProvideTheFaces();
    void upperCaseExtensionsRegister();
    void brandFaceByWeight_data();
    void brandFaceByWeight();
    void sizesArePoints();
    void wrappedText();
    void prominentButton_data();
    void prominentButton();
};

void TestBrandFonts::faceNames_data()
{
    QTest::addColumn<FontWeight>("weight");
    QTest::addColumn<QString>("face");
    QTest::newRow("black") << FontWeight::Black << "PlusJakartaSans-ExtraBold";
    QTest::newRow("heavy") << FontWeight::Heavy << "PlusJakartaSans-ExtraBold";
    QTest::newRow("bold") << FontWeight::Bold << "PlusJakartaSans-Bold";
    QTest::newRow("semibold") << FontWeight::Semibold << "PlusJakartaSans-SemiBold";
    QTest::newRow("medium") << FontWeight::Medium << "PlusJakartaSans-Medium";
    QTest::newRow("regular") << FontWeight::Regular << "PlusJakartaSans-Regular";
    QTest::newRow("light") << FontWeight::Light << "PlusJakartaSans-Regular";
    QTest::newRow("thin") << FontWeight::Thin << "PlusJakartaSans-Regular";
    QTest::newRow("ultra-light") << FontWeight::UltraLight << "PlusJakartaSans-Regular";
}

void TestBrandFonts::faceNames()
{
    QFETCH(FontWeight, weight);
    QFETCH(QString, face);
    QCOMPARE(brandFaceName(weight), face);
}

void TestBrandFonts::interfaceFaceShipsWithTheApplication()
{
    QVERIFY(registerInterfaceFonts());
    const QFontInfo info(systemFont(13, FontWeight::Semibold));
    QCOMPARE(info.family(), QStringLiteral("Inter"));
    QCOMPARE(info.weight(), int(QFont::DemiBold));
    // The registered face draws the shipped file's glyphs, read where the
    // file lies in the program.
    QFile file(QStringLiteral(":/vimsel/SystemFonts/Inter-SemiBold.otf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QRawFont shipped(file.readAll(), 13);
    const QRawFont registered = QRawFont::fromFont(systemFont(13, FontWeight::Semibold));
    QVERIFY(shipped.isValid() && registered.isValid());
    const QString text = QStringLiteral("Hold the key \u00e9\u00df");
    const QList<quint32> glyphs = shipped.glyphIndexesForString(text);
    QCOMPARE(registered.glyphIndexesForString(text), glyphs);
    QCOMPARE(registered.advancesForGlyphIndexes(glyphs), shipped.advancesForGlyphIndexes(glyphs));
    for (const quint32 glyph : glyphs)
        QCOMPARE(registered.alphaMapForGlyph(glyph), shipped.alphaMapForGlyph(glyph));
    QVERIFY(!registered.alphaMapForGlyph(glyphs.first()).isNull());
}

void TestBrandFonts::absentFolderFallsBackToTheSystemFont()
{
    QTemporaryDir temp;
    QVERIFY(!registerBrandFontsFrom(temp.filePath("absent")));
    QVERIFY(!registerBrandFontsFrom(QString()));
    QVERIFY(!brandFontsRegistered());

    const QFont font = brandFont(22, FontWeight::Heavy);
    QCOMPARE(familyOf(font), QStringLiteral("Inter"));
    QCOMPARE(QFontInfo(font).weight(), int(QFont::ExtraBold));
    QCOMPARE(QFontInfo(font).pixelSize(), 22);
    QCOMPARE(familyOf(brandFaceFont(QStringLiteral("PlusJakartaSans-Bold"), 17)), QStringLiteral("Inter"));
}

void TestBrandFonts::folderWithoutTheFamilyFallsBack()
{
    QTemporaryDir temp;
    QFile notes(temp.filePath("notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a font");
    notes.close();
    QFile broken(temp.filePath("Broken.ttf"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(2048, '\x7f'));
    broken.close();

    QVERIFY(!registerBrandFontsFrom(temp.path()));
    QVERIFY(!brandFontsRegistered());
}

void TestBrandFonts::shippedFilesProvideTheFaces()
{
    const QString folder = brandFontsFolder();
    QVERIFY(!folder.isEmpty());
    const QStringList files = QDir(folder).entryList({"*.ttf"}, QDir::Files, QDir::Name);
    QCOMPARE(files, QStringList({"PlusJakartaSans-Bold.ttf", "PlusJakartaSans-ExtraBold.ttf",
                                 "PlusJakartaSans-Medium.ttf", "PlusJakartaSans-Regular.ttf",
                                 "PlusJakartaSans-SemiBold.ttf"}));
    QFile file(QDir(folder).filePath(files.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    QVERIFY(id >= 0);
    QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList({"Plus Jakarta Sans"}));
    QVERIFY(QFontDatabase::removeApplicationFont(id));
}

void TestBrandFonts::upperCaseExtensionsRegister()
{
    // Registered files are read again later: the folder lives as long as the test.
    static QTemporaryDir temp;
    const QDir shipped(brandFontsFolder());
    for (const QString& name : shipped.entryList({"*.ttf"}, QDir::Files)) {
        const QString upper = QFileInfo(name).completeBaseName() + QStringLiteral(".TTF");
        QVERIFY(QFile::copy(shipped.filePath(name), temp.filePath(upper)));
    }
    QVERIFY(registerBrandFontsFrom(temp.path()));
    QVERIFY(brandFontsRegistered());
    // Once registered, later calls change nothing.
    QVERIFY(registerBrandFontsFrom(QString()));
    registerBrandFonts();
    QVERIFY(brandFontsRegistered());
}

void TestBrandFonts::brandFaceByWeight_data()
{
    QTest::addColumn<FontWeight>("weight");
    QTest::addColumn<QString>("style");
    QTest::newRow("black") << FontWeight::Black << "ExtraBold";
    QTest::newRow("bold") << FontWeight::Bold << "Bold";
    QTest::newRow("semibold") << FontWeight::Semibold << "SemiBold";
    QTest::newRow("medium") << FontWeight::Medium << "Medium";
    QTest::newRow("light") << FontWeight::Light << "Regular";
}

void TestBrandFonts::brandFaceByWeight()
{
    QFETCH(FontWeight, weight);
    QFETCH(QString, style);
    const QFontInfo info(brandFont(17, weight));
    QCOMPARE(info.family(), QStringLiteral("Plus Jakarta Sans"));
    QCOMPARE(info.styleName(), style);
    const QFontInfo face(brandFaceFont(brandFaceName(weight), 17));
    QCOMPARE(face.family(), QStringLiteral("Plus Jakarta Sans"));
    QCOMPARE(face.styleName(), style);
}

void TestBrandFonts::sizesArePoints()
{
    QCOMPARE(QFontInfo(systemFont(13, FontWeight::Regular)).pixelSize(), 13);
    QCOMPARE(QFontInfo(brandFont(34, FontWeight::Heavy)).pixelSize(), 34);
    QVERIFY(TextMeasure::lineHeight(systemFont(12, FontWeight::Regular))
            < TextMeasure::lineHeight(systemFont(13, FontWeight::Regular)));
    // Sizes from outside stay within what a font can be.
    QCOMPARE(QFontInfo(systemFont(std::nan(""), FontWeight::Regular)).pixelSize(), 13);
    QCOMPARE(QFontInfo(systemFont(-4, FontWeight::Regular)).pixelSize(), 1);
}

void TestBrandFonts::wrappedText()
{
    const QFont font = systemFont(13, FontWeight::Regular);
    const QString text = QStringLiteral("Hold the key, say what you want, and let go when you are done.");
    const qreal lineHeight = TextMeasure::lineHeight(font);
    const qreal full = TextMeasure::width(text, font);
    QVERIFY(full > 200);

    const TextMeasure::Wrapped one = TextMeasure::wrapped(text, font, full + 1);
    QCOMPARE(one.lines, 1);
    const TextMeasure::Wrapped narrow = TextMeasure::wrapped(text, font, full / 2.5);
    QCOMPARE(narrow.lines, 3);
    QVERIFY(narrow.size.width() <= full / 2.5);
    QVERIFY(qAbs(narrow.size.height() - 3 * lineHeight) < 2);

    QCOMPARE(TextMeasure::wrapped(QStringLiteral("one\ntwo"), font, 500).lines, 2);
    QCOMPARE(TextMeasure::wrapped(QString(), font, 500).lines, 1);
    // A word longer than the width is broken inside.
    QVERIFY(TextMeasure::wrapped(QString(40, 'W'), font, 60).lines > 1);
}

void TestBrandFonts::prominentButton_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<qreal>("opacity");
    QTest::addColumn<qreal>("fillOpacity");
    QTest::newRow("rest") << true << false << 1.0 << 1.0;
    QTest::newRow("pressed") << true << true << 1.0 << 0.8;
    QTest::newRow("disabled") << false << false << 0.45 << 1.0;
    QTest::newRow("disabled and pressed") << false << true << 0.45 << 0.8;
}

void TestBrandFonts::prominentButton()
{
    QFETCH(bool, enabled);
    QFETCH(bool, pressed);
    QFETCH(qreal, opacity);
    QFETCH(qreal, fillOpacity);
    const auto look = BrandProminentButtonLook::forState(enabled, pressed);
    QCOMPARE(look.opacity, opacity);
    QCOMPARE(look.fillOpacity, fillOpacity);
    QCOMPARE(look.fillColor, QColor::fromRgb(255, 106, 43));
    QCOMPARE(look.labelColor, QColor::fromRgb(22, 22, 29));

    // The label stays in the system face even with the brand face registered.
    const QFontInfo label(look.labelFont);
    QCOMPARE(label.family(), QStringLiteral("Inter"));
    QCOMPARE(label.weight(), int(QFont::DemiBold));
    QCOMPARE(label.pixelSize(), 13);

    const QSizeF text = TextMeasure::line(QStringLiteral("Continue"), look.labelFont);
    const QSizeF size = look.size(QStringLiteral("Continue"));
    QCOMPARE(size, QSizeF(text.width() + 32, text.height() + 14));
    QCOMPARE(BrandProminentButtonLook::cornerRadius(size), size.height() / 2);
}

QTEST_MAIN(TestBrandFonts)
#include "tst_brandfonts.moc"
