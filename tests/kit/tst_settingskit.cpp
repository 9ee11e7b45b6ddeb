// The settings control kit: its decisions without drawing (tones, segments,
// fields, paddings, the jump bar, button opacities), application names over
// fixture desktop entries, and the gallery drawn offscreen with every piece.

#include "QuickItems.h"
#include "ScopedEnv.h"
#include "TestPaths.h"

#include "kit/DesktopApps.h"
#include "kit/LongText.h"
#include "kit/SettingsKit.h"
#include "kit/StrokeSymbol.h"
#include "kit/WindowPalette.h"

#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>

Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

QQuickItem* find(QQuickItem* item, const char* name)
{
    return test::findItem(item, QString::fromLatin1(name));
}

void writeEntry(const QString& folder, const QString& id, const QByteArray& body)
{
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(id + QStringLiteral(".desktop")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\n" + body);
}

} // namespace

class TestSettingsKit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tones_data();
    void tones();
    void segments();
    void fields_data();
    void fields();
    void layoutValues();
    void buttonOpacity_data();
    void buttonOpacity();
    void everySymbolDraws();
    void appNames_data();
    void appNames();
    void theGalleryDrawsEveryPiece();
    void theConfirmSheet();
    void aPickersPopUpShowsItsEntriesWhole_data();
    void aPickersPopUpShowsItsEntriesWhole();
    void longTextStaysOutOfTheEditors_data();
    void longTextStaysOutOfTheEditors();
    void aNameWiderThanItsFieldEndsInAnEllipsis();

private:
    // The gallery page shown in `window`.
    std::unique_ptr<QObject> openGallery(QQuickWindow& window);

    QQmlEngine m_engine;
};

void TestSettingsKit::initTestCase()
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

void TestSettingsKit::tones_data()
{
    QTest::addColumn<QString>("tone");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("border");
    QTest::newRow("mint") << "mint" << QColor(221, 245, 234) << QColor(24, 112, 63) << false;
    QTest::newRow("accent") << "accent" << QColor(255, 232, 220) << QColor(184, 58, 6) << false;
    QTest::newRow("peach") << "peach" << QColor(255, 217, 199) << QColor(154, 63, 18) << false;
    QTest::newRow("sky") << "sky" << QColor(220, 239, 251) << QColor(31, 95, 143) << false;
    QTest::newRow("butter") << "butter" << QColor(255, 244, 194) << QColor(122, 91, 0) << false;
    QTest::newRow("grey") << "grey" << QColor(244, 244, 239) << QColor(63, 63, 73) << true;
    QTest::newRow("unknown reads as grey") << "teal" << QColor(244, 244, 239) << QColor(63, 63, 73) << true;
}

void TestSettingsKit::tones()
{
    QFETCH(QString, tone);
    QFETCH(QColor, fill);
    QFETCH(QColor, text);
    QFETCH(bool, border);
    QCOMPARE(SettingsKit::toneFill(tone), fill);
    QCOMPARE(SettingsKit::toneText(tone), text);
    QCOMPARE(SettingsKit::badgeBorder(tone).alpha() > 0, border);
    if (border)
        QCOMPARE(SettingsKit::badgeBorder(tone), WindowPalette::line());
}

void TestSettingsKit::segments()
{
    // Selected by value: none when nothing matches, several when values repeat.
    QVERIFY(SettingsKit::segmentSelected(QStringLiteral("a"), QStringLiteral("a")));
    QVERIFY(!SettingsKit::segmentSelected(QStringLiteral("a"), QStringLiteral("b")));
    QVERIFY(SettingsKit::segmentSelected(2, 2));
    QVERIFY(!SettingsKit::segmentSelected(QVariant(), QVariant()));
    QCOMPARE(SettingsKit::segmentPadding(false), 12);
    QCOMPARE(SettingsKit::segmentPadding(true), 9);
    QCOMPARE(SettingsKit::segmentTitleColor(true, true), WindowPalette::text());
    QCOMPARE(SettingsKit::segmentTitleColor(false, true), WindowPalette::muted());
    QCOMPARE(SettingsKit::segmentTitleColor(false, false), WindowPalette::text2());
    // The jump bar: compact from six entries; the first entry until one is picked.
    QVERIFY(!SettingsKit::jumpCompact(5));
    QVERIFY(SettingsKit::jumpCompact(6));
    const QStringList jump{QStringLiteral("Voice"), QStringLiteral("Look")};
    QCOMPARE(SettingsKit::jumpSelection(QString(), jump), QStringLiteral("Voice"));
    QCOMPARE(SettingsKit::jumpSelection(QStringLiteral("Look"), jump), QStringLiteral("Look"));
    QCOMPARE(SettingsKit::jumpSelection(QString(), {}), QString());
}

void TestSettingsKit::fields_data()
{
    QTest::addColumn<bool>("secure");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("padding");
    QTest::newRow("one line") << false << false << "line" << 0;
    QTest::newRow("lines") << false << true << "lines" << 8;
    QTest::newRow("secure") << true << false << "secure" << 0;
    QTest::newRow("secure wins over lines, keeping their padding") << true << true << "secure" << 8;
}

void TestSettingsKit::fields()
{
    QFETCH(bool, secure);
    QFETCH(bool, lines);
    QFETCH(QString, input);
    QFETCH(int, padding);
    QCOMPARE(SettingsKit::fieldInput(secure, lines), input);
    QCOMPARE(SettingsKit::fieldVerticalPadding(lines), padding);
}

void TestSettingsKit::layoutValues()
{
    QCOMPARE(SettingsKit::rowHorizontalPadding(false), 14);
    QCOMPARE(SettingsKit::rowVerticalPadding(false), 10);
    QCOMPARE(SettingsKit::rowMinHeight(false), 48);
    QCOMPARE(SettingsKit::rowHorizontalPadding(true), 12);
    QCOMPARE(SettingsKit::rowVerticalPadding(true), 7);
    QCOMPARE(SettingsKit::rowMinHeight(true), 36);
    QCOMPARE(SettingsKit::badgePadding(true), 6);
    QCOMPARE(SettingsKit::badgeHeight(false), 20);
    QCOMPARE(SettingsKit::tagTrailingPadding(true), 4);
    QCOMPARE(SettingsKit::tagTrailingPadding(false), 9);
    QVERIFY(!SettingsKit::showsDetail(QString()));
    QVERIFY(!SettingsKit::groupHeader(QString(), false));
    QVERIFY(SettingsKit::groupHeader(QString(), true));
    QCOMPARE(SettingsKit::fieldPrompt(QString(), QStringLiteral("Name")), QStringLiteral("Name"));
    QCOMPARE(SettingsKit::fieldPrompt(QStringLiteral("you@x"), QStringLiteral("Email")), QStringLiteral("you@x"));
    QCOMPARE(SettingsKit::deleteHelp(QString()), QStringLiteral("Delete "));
}

void TestSettingsKit::buttonOpacity_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<double>("opacity");
    for (const char* style : {"button", "primary", "link"})
        QTest::addRow("%s disabled", style) << style << false << false << 0.45;
    QTest::newRow("button pressed fills, no dimming") << "button" << true << true << 1.0;
    QTest::newRow("primary pressed") << "primary" << true << true << 0.8;
    QTest::newRow("link pressed") << "link" << true << true << 0.6;
    QTest::newRow("at rest") << "primary" << true << false << 1.0;
}

void TestSettingsKit::buttonOpacity()
{
    QFETCH(QString, style);
    QFETCH(bool, enabled);
    QFETCH(bool, pressed);
    QFETCH(double, opacity);
    QCOMPARE(SettingsKit::buttonOpacity(style, enabled, pressed), opacity);
}

void TestSettingsKit::everySymbolDraws()
{
    const QStringList names{
        "house", "square.on.square", "person.2", "person.crop.circle", "video", "gearshape", "bubble.left",
        "keyboard", "graduationcap", "calendar", "powerplug.portrait", "character", "slider.horizontal.3",
        "book.closed", "text.badge.plus", "clock.arrow.circlepath", "checkmark.shield", "magnifyingglass",
        "xmark.circle.fill", "person", "chevron.up.chevron.down", "trash", "app", "xmark", "chevron.down",
        "exclamationmark.triangle", "minus.circle", "accessibility", "mic", "message", "chevron.up", "chevron.left",
        "chevron.right", "checkmark", "arrow.up.right", "arrow.down.right"};
    for (const QString& name : names) {
        QVERIFY2(StrokeSymbol::knows(name), qPrintable(name));
        const StrokeSymbol::Drawing drawn = StrokeSymbol::drawing(name);
        const QRectF bounds = drawn.strokes.boundingRect() | drawn.fills.boundingRect();
        QVERIFY2(!bounds.isEmpty() && QRectF(0, 0, 1, 1).contains(bounds), qPrintable(name));
    }
    QVERIFY(StrokeSymbol::knows(QStringLiteral("mark")));
    QVERIFY(!StrokeSymbol::knows(QStringLiteral("rotate.3d")));
}

void TestSettingsKit::appNames_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("a desktop-entry id") << "org.example.Writer" << "Schreiber" << true;
    QTest::newRow("the user's entry first") << "org.example.Notes" << "My notes" << true;
    QTest::newRow("a macOS id through its Linux ids") << "com.apple.finder" << "Files" << true;
    QTest::newRow("a hidden entry") << "org.example.Hidden" << "org.example.Hidden" << false;
    QTest::newRow("unknown") << "com.example.unknown" << "com.example.unknown" << false;
    QTest::newRow("a parent folder") << "../applications/org.example.Writer" << "../applications/org.example.Writer"
                                     << false;
    QTest::newRow("a folder") << "a/b" << "a/b" << false;
    QTest::newRow("dots") << "..org.example.Writer" << "..org.example.Writer" << false;
    QTest::newRow("a control character") << "org.example\tWriter" << "org.example\tWriter" << false;
    QTest::newRow("over 255 bytes") << QString(256, u'w') << QString(256, u'w') << false;
}

void TestSettingsKit::appNames()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(bool, found);
    QTemporaryDir root;
    const QString system = root.filePath(QStringLiteral("system/applications"));
    const QString home = root.filePath(QStringLiteral("home/applications"));
    writeEntry(system, QStringLiteral("org.example.Writer"), "Name=Writer\nName[de]=Schreiber\nIcon=writer\n");
    writeEntry(system, QStringLiteral("org.example.Notes"), "Name=Notes\n");
    writeEntry(home, QStringLiteral("org.example.Notes"), "Name=My notes\n");
    writeEntry(system, QStringLiteral("org.gnome.Nautilus"), "Name=Files\n");
    writeEntry(system, QStringLiteral("org.example.Hidden"), "Name=Hidden\nHidden=true\n");
    writeEntry(root.filePath(QStringLiteral("system")), QStringLiteral("org.example.Writer"), "Name=Outside\n");
    test::ScopedEnv dirs("XDG_DATA_DIRS", root.filePath(QStringLiteral("system")).toUtf8());
    test::ScopedEnv data("XDG_DATA_HOME", root.filePath(QStringLiteral("home")).toUtf8());
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    DesktopApps::forget();
    QCOMPARE(DesktopApps::displayName(id), name);
    QCOMPARE(SettingsKit::appDisplayName(id), name);
    QCOMPARE(DesktopApps::find(id).has_value(), found);
    QLocale::setDefault(previous);
    DesktopApps::forget();
}

std::unique_ptr<QObject> TestSettingsKit::openGallery(QQuickWindow& window)
{
    QQmlComponent component(&m_engine, QUrl::fromLocalFile(vimsel::test::projectFile(QStringLiteral("tests/kit/KitGallery.qml"))));
    std::unique_ptr<QObject> made(component.create());
    auto* page = qobject_cast<QQuickItem*>(made.get());
    if (!page) {
        qWarning().noquote() << component.errorString();
        return made;
    }
    window.resize(760, 1400);
    page->setParentItem(window.contentItem());
    window.show();
    return made;
}

void TestSettingsKit::theGalleryDrawsEveryPiece()
{
    QQuickWindow window;
    std::unique_ptr<QObject> made = openGallery(window);
    auto* page = qobject_cast<QQuickItem*>(made.get());
    QVERIFY(page && QTest::qWaitForWindowExposed(&window));

    // Every piece has its size; none collapsed.
    for (const char* name : {"primary", "link", "small", "tintedRow", "pill", "greyBadge", "butterBadge", "toggle",
                             "keyLine", "segmented", "picker", "menu", "field", "secureLines", "growing", "itemHeader",
                             "tag", "removableTag", "chip", "ask"}) {
        QQuickItem* item = find(page, name);
        QVERIFY2(item && item->width() > 0 && item->height() > 0, name);
    }
    // Rows are at least 48 high (36 tight), taller for two lines.
    QCOMPARE(find(page, "plainRow")->height(), 48.0);
    QCOMPARE(find(page, "plainTightRow")->height(), 36.0);
    QVERIFY(find(page, "tintedRow")->height() > 48);
    // An empty detail shows the label alone, warning or not.
    QVERIFY(!find(find(page, "plainRow"), "detail")->isVisible());
    QVERIFY(!find(find(page, "plainTightRow"), "warning")->isVisible());
    QVERIFY(find(find(page, "tightRow"), "warning")->isVisible());
    QCOMPARE(find(page, "greyBadge")->height(), 20.0);
    QCOMPARE(find(page, "butterBadge")->height(), 16.0);
    QCOMPARE(find(page, "greyBadge")->property("border").value<QObject*>()->property("width").toInt(), 1);
    QCOMPARE(find(page, "butterBadge")->property("border").value<QObject*>()->property("width").toInt(), 0);
    // A tag is 9 + 9 wider than its text; a removable one 9 + 4 and its button.
    QQuickItem* tag = find(page, "tag");
    QVERIFY(std::abs(tag->width() - (find(tag, "text")->implicitWidth() + 18)) <= 1);
    QVERIFY(!find(tag, "remove")->isVisible());
    QQuickItem* removable = find(page, "removableTag");
    QVERIFY(find(removable, "remove")->isVisible());
    QVERIFY(std::abs(removable->width() - (find(removable, "text")->implicitWidth() + 9 + 6 + 18 + 4)) <= 1);
    // A chip of an app that is not installed names it by its id.
    QCOMPARE(find(find(page, "chip"), "text")->property("text").toString(), QStringLiteral("com.example.unknown"));
    // Compact segments are 3 points narrower per side; the heights stay.
    QQuickItem* normal = find(page, "segmented");
    QQuickItem* compact = find(page, "compactSegmented");
    QCOMPARE(find(normal, "segment0")->width() - find(compact, "segment0")->width(), 6.0);
    QCOMPARE(find(normal, "segment0")->height(), find(compact, "segment0")->height());
    // Selected by the binding: "Two" of three; none where nothing matches.
    QVERIFY(find(normal, "segment1")->property("selected").toBool());
    QVERIFY(!find(normal, "segment0")->property("selected").toBool());
    for (const char* segment : {"segment0", "segment1", "segment2"})
        QVERIFY(!find(compact, segment)->property("selected").toBool());
    // A click writes the value through the page's binding.
    QQuickItem* three = find(normal, "segment2");
    QTest::mouseClick(&window, Qt::LeftButton, {}, three->mapToScene(QPointF(4, 4)).toPoint());
    QCOMPARE(page->property("choice").toString(), QStringLiteral("c"));
    QVERIFY(three->property("selected").toBool());
    // The picker shows the selection's title.
    QCOMPARE(find(page, "picker")->property("displayText").toString(), QStringLiteral("German"));
    // Fields: the prompt greys an empty field, else its placeholder does;
    // secure wins over lines but keeps their padding.
    QQuickItem* field = find(page, "field");
    QCOMPARE(find(field, "line")->property("placeholderText").toString(), QStringLiteral("Name"));
    QQuickItem* secure = find(page, "secureLines");
    QCOMPARE(secure->property("input").toString(), QStringLiteral("secure"));
    QVERIFY(find(secure, "line")->isVisible());
    QCOMPARE(find(secure, "line")->property("placeholderText").toString(), QStringLiteral("Paste the key"));
    QCOMPARE(secure->height(), find(secure, "line")->implicitHeight() + 16 > 32
                                   ? find(secure, "line")->implicitHeight() + 16 : 32.0);
    QVERIFY(find(find(page, "growing"), "lines")->isVisible());
    // Typing writes the binding at once; the focus ring follows the focus.
    QVERIFY(QMetaObject::invokeMethod(find(field, "line"), "forceActiveFocus"));
    QCOMPARE(find(field, "focusRing")->opacity(), 1.0);
    for (const char c : {'A', 'd', 'a'})
        QTest::keyClick(&window, c);
    QCOMPARE(page->property("typed").toString(), QStringLiteral("Ada"));
    QVERIFY(QMetaObject::invokeMethod(find(secure, "line"), "forceActiveFocus"));
    QCOMPARE(find(field, "focusRing")->opacity(), 0.0);
    // The item header's help names the item.
    QCOMPARE(find(find(page, "itemHeader"), "delete")->property("help").toString(), QStringLiteral("Delete Email"));
    // The toggle flips its binding.
    QQuickItem* toggleSwitch = find(find(page, "toggle"), "switch");
    QTest::mouseClick(&window, Qt::LeftButton, {}, toggleSwitch->mapToScene(QPointF(10, 10)).toPoint());
    QCOMPARE(page->property("flag").toBool(), false);
    // The jump bar: three normal segments; the first is selected until a pick.
    QQuickItem* jumpBar = find(page, "jumpBar");
    QVERIFY(jumpBar->isVisible());
    QCOMPARE(page->property("jumpSelection").toString(), QStringLiteral("Rows"));
    QVERIFY(QMetaObject::invokeMethod(page, "jumpTo", Q_ARG(QVariant, QStringLiteral("Items"))));
    QCOMPARE(page->property("jumpSelection").toString(), QStringLiteral("Items"));
    QTRY_VERIFY_WITH_TIMEOUT(find(page, "scroll")->property("contentY").toDouble() > 0, 20000);
    QVERIFY(find(page, "footer")->isVisible());
    QVERIFY(!find(page, "disabled")->isEnabled());
    QCOMPARE(find(page, "disabled")->opacity(), 0.45);
}

void TestSettingsKit::theConfirmSheet()
{
    QQuickWindow window;
    std::unique_ptr<QObject> made = openGallery(window);
    auto* page = qobject_cast<QQuickItem*>(made.get());
    QVERIFY(page && QTest::qWaitForWindowExposed(&window));
    QObject* sheet = page->findChild<QObject*>(QStringLiteral("confirm"));
    QVERIFY(sheet);
    // It opens on its cancel button; Escape cancels and runs nothing.
    QVERIFY(QMetaObject::invokeMethod(sheet, "open"));
    QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), 20000);
    QCOMPARE(sheet->property("width").toDouble(), 440.0);
    QQuickItem* focus = window.activeFocusItem();
    QVERIFY(focus);
    QCOMPARE(focus->objectName(), QStringLiteral("cancel"));
    QTest::keyClick(&window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), 20000);
    QCOMPARE(page->property("confirmed").toInt(), 0);
    // Confirming closes the sheet first, then runs the action.
    QVERIFY(QMetaObject::invokeMethod(sheet, "open"));
    QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), 20000);
    auto* contentItem = sheet->property("contentItem").value<QQuickItem*>();
    QQuickItem* confirmButton = find(contentItem, "confirm");
    QVERIFY(confirmButton);
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      confirmButton->mapToScene(QPointF(confirmButton->width() / 2, confirmButton->height() / 2))
                          .toPoint());
    QCOMPARE(page->property("confirmed").toInt(), 1);
    QVERIFY(page->property("closedBeforeAction").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), 20000);
}

void TestSettingsKit::aPickersPopUpShowsItsEntriesWhole_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("pickerX");
    QTest::addColumn<bool>("whole");
    const QStringList languages{"English (United States)", "Deutsch (Deutschland)", "Automatic (by app)"};
    QTest::newRow("longer than the picker") << languages << 20 << true;
    QTest::newRow("at the window's right edge") << languages << 500 << true;
    QTest::newRow("longer than the window") << QStringList{QString(u'W').repeated(200), "Short"} << 20 << false;
    QTest::newRow("longer than the window, far right") << QStringList{QString(u'W').repeated(200), "Short"} << 500
                                                       << false;
}

// The pop-up is as wide as its longest entry, up to the window, and stays
// inside the window wherever the picker is.
void TestSettingsKit::aPickersPopUpShowsItsEntriesWhole()
{
    QFETCH(QStringList, titles);
    QFETCH(int, pickerX);
    QFETCH(bool, whole);
    QQuickWindow window;
    window.resize(620, 400);
    QQmlComponent component(&m_engine);
    component.setData("import QtQuick\nimport Vimsel.Kit\n"
                      "SettingsPicker { label: \"Language\" }\n",
                      QUrl());
    std::unique_ptr<QObject> made(component.create());
    auto* picker = qobject_cast<QQuickItem*>(made.get());
    QVERIFY2(picker, qPrintable(component.errorString()));
    QVariantList options;
    for (qsizetype i = 0; i < titles.size(); ++i)
        options << QVariantMap{{"value", int(i)}, {"title", titles.at(i)}};
    picker->setProperty("options", options);
    // The shortest entry is the chosen one: the picker is as wide as it.
    picker->setProperty("selection", int(titles.size() - 1));
    picker->setParentItem(window.contentItem());
    picker->setX(pickerX);
    picker->setY(20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(picker->width() < 200);
    auto* popup = picker->property("popup").value<QObject*>();
    QVERIFY(QMetaObject::invokeMethod(popup, "open"));
    QTRY_VERIFY_WITH_TIMEOUT(popup->property("opened").toBool(), 20000);
    auto* content = popup->property("contentItem").value<QQuickItem*>();
    QList<QQuickItem*> entries;
    QTRY_COMPARE_WITH_TIMEOUT((entries = test::itemsNamed(content, QStringLiteral("entry"))).size(), titles.size(), 20000);
    const QRectF shown = content->mapRectToScene(QRectF(0, 0, content->width(), content->height()));
    QVERIFY2(QRectF(0, 0, window.width(), window.height()).contains(shown),
             qPrintable(QStringLiteral("%1 %2 %3").arg(shown.x()).arg(shown.width()).arg(window.width())));
    for (QQuickItem* entry : entries) {
        auto* label = entry->property("contentItem").value<QQuickItem*>();
        const bool fits = label->implicitWidth() <= label->width() + 0.5;
        if (whole || entry->property("text").toString().size() < 10)
            QVERIFY2(fits, qPrintable(entry->property("text").toString()));
        else
            QVERIFY(!fits);
    }
}

void TestSettingsKit::longTextStaysOutOfTheEditors_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("shows"); // "start", "pieces" or "" (a secret)
    QTest::newRow("a field") << "SettingsField {" << "line" << "start";
    QTest::newRow("a growing field") << "SettingsField { minLines: 2; maxLines: 6;" << "lines" << "pieces";
    QTest::newRow("a secure field") << "SettingsField { secure: true;" << "line" << "";
    QTest::newRow("an inline field") << "SettingsInlineField {" << "editor" << "start";
    QTest::newRow("a growing inline field") << "SettingsInlineField { maxLines: 6;" << "editor" << "pieces";
    QTest::newRow("an editor") << "SettingsEditor { editorHeight: 90;" << "editor" << "pieces";
}

// A stored text too long to lay out whole shows as its start or its pieces
// and a line that says how large it is, never in the editor; nothing is
// written back for it. A paste or drop that would make the text long is
// reported whole without reaching the editor; a short one is typed in.
void TestSettingsKit::longTextStaysOutOfTheEditors()
{
    QFETCH(QString, field);
    QFETCH(QString, editor);
    QFETCH(QString, shows);
    QQuickWindow window;
    window.resize(500, 400);
    QQmlComponent component(&m_engine);
    component.setData(("import QtQuick\nimport Vimsel.Kit\n"
                       "Item { id: page; width: 500; height: 400; property string stored; property int edits: 0\n"
                       "property Item editor; property int held: 0\n"
                       + field
                       + " objectName: \"field\"; width: 480; text: page.stored; onEdited: text => {"
                         " page.held = Math.max(page.held, page.editor.text.length); page.edits += 1;"
                         " page.stored = text } } }\n")
                          .toUtf8(),
                      QUrl());
    std::unique_ptr<QObject> made(component.create());
    auto* page = qobject_cast<QQuickItem*>(made.get());
    QVERIFY2(page, qPrintable(component.errorString()));
    page->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QQuickItem* box = find(page, "field");
    QQuickItem* input = find(box, editor.toLatin1().constData());
    QVERIFY(box && input);
    // The longest text the editor held when it reported an edit.
    page->setProperty("editor", QVariant::fromValue(input));
    const auto held = [page] { return page->property("held").toInt(); };

    const QString words = QStringLiteral("word ").repeated(40'000);
    QVERIFY(LongText::isLong(words));
    page->setProperty("stored", words);
    QTRY_VERIFY_WITH_TIMEOUT(!input->isVisible(), 20000);
    QCOMPARE(input->property("text").toString(), QString());
    QCOMPARE(page->property("edits").toInt(), 0);
    QCOMPARE(page->property("stored").toString(), words);
    QCOMPARE(find(box, "sizeLine")->property("text").toString(),
             QStringLiteral("This text is too long to edit here (200.0 kB)."));
    QQuickItem* start = find(box, "longStart");
    QQuickItem* pieces = find(box, "pieces");
    QCOMPARE(start->isVisible(), shows == u"start");
    QCOMPARE(pieces->isVisible(), shows == u"pieces");
    if (shows == u"start")
        QCOMPARE(start->property("text").toString(), LongText::preview(words));
    if (shows == u"pieces")
        QTRY_VERIFY_WITH_TIMEOUT(pieces->property("count").toInt() > 0, 20000);

    page->setProperty("stored", QStringLiteral("short"));
    QTRY_VERIFY_WITH_TIMEOUT(input->isVisible(), 20000);
    // A one-line inline field's editor holds the text once it has the focus.
    QVERIFY(QMetaObject::invokeMethod(input, "forceActiveFocus"));
    QTRY_VERIFY_WITH_TIMEOUT(input->hasActiveFocus(), 20000);
    QCOMPARE(input->property("text").toString(), QStringLiteral("short"));
    QCOMPARE(page->property("edits").toInt(), 0);

    // Ctrl+A, Ctrl+V: a long paste is reported whole, a short one typed in.
    const auto paste = [&](const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QVERIFY(QMetaObject::invokeMethod(input, "forceActiveFocus"));
        QTRY_VERIFY_WITH_TIMEOUT(input->hasActiveFocus(), 20000);
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    };
    paste(words);
    QCOMPARE(page->property("stored").toString(), words);
    QVERIFY2(held() < 100, qPrintable(QString::number(held())));
    QTRY_VERIFY_WITH_TIMEOUT(!input->isVisible(), 20000);
    page->setProperty("stored", QStringLiteral("short"));
    QTRY_VERIFY_WITH_TIMEOUT(input->isVisible(), 20000);
    paste(QStringLiteral("pasted"));
    QCOMPARE(page->property("stored").toString(), QStringLiteral("pasted"));
    QCOMPARE(input->property("text").toString(), QStringLiteral("pasted"));

    // A long text dropped on an editor that takes drops is reported whole.
    if (input->flags().testFlag(QQuickItem::ItemAcceptsDrops)) {
        QMimeData dropped;
        dropped.setText(words);
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &dropped, Qt::LeftButton, {});
        QCoreApplication::sendEvent(input, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(page->property("stored").toString().size(), words.size() + QStringLiteral("pasted").size());
        QVERIFY(held() < 100);
    }
}

// An item's name wider than its field ends in "…" until the field takes
// the focus, then shows as typed; a short name shows as it is. The name is
// laid out once: in the line while the field has no focus, else in the
// editor.
void TestSettingsKit::aNameWiderThanItsFieldEndsInAnEllipsis()
{
    QQuickWindow window;
    window.resize(400, 200);
    QQmlComponent component(&m_engine);
    component.setData("import QtQuick\nimport Vimsel.Kit\n"
                      "Item { width: 400; height: 200\n"
                      "SettingsItemHeader { objectName: \"header\"; width: 300; name: \"Morning briefing\" } }\n",
                      QUrl());
    std::unique_ptr<QObject> made(component.create());
    auto* page = qobject_cast<QQuickItem*>(made.get());
    QVERIFY2(page, qPrintable(component.errorString()));
    page->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QQuickItem* header = find(page, "header");
    QQuickItem* editor = find(find(header, "name"), "editor");
    QQuickItem* elided = find(find(header, "name"), "elided");
    QVERIFY(elided->isVisible());
    QVERIFY(!elided->property("truncated").toBool());
    QCOMPARE(elided->property("text").toString(), QStringLiteral("Morning briefing"));
    QCOMPARE(editor->property("text").toString(), QString());
    const QString wide = QStringLiteral("Morning briefing with the whole week ahead of me ").repeated(4);
    header->setProperty("name", wide);
    QTRY_VERIFY_WITH_TIMEOUT(elided->property("truncated").toBool(), 20000);
    QVERIFY(elided->width() <= find(header, "name")->width());
    QCOMPARE(editor->property("text").toString(), QString());
    QVERIFY(QMetaObject::invokeMethod(editor, "forceActiveFocus"));
    QTRY_VERIFY_WITH_TIMEOUT(!elided->isVisible(), 20000);
    QCOMPARE(elided->property("text").toString(), QString());
    QCOMPARE(editor->property("text").toString(), wide);
}

QTEST_MAIN(TestSettingsKit)
#include "tst_settingskit.moc"
