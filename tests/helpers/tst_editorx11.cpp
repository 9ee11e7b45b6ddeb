// The helper editor in a managed window of the settings window's default
// size (820 x 640) on a real X server, without and with a compositor: for a
// helper with remembered facts the sheet fits the window, its fields
// scroll and its buttons show; with a 60-character name the delete
// confirmation keeps its title, message and buttons inside itself. Read
// from the screen's pixels.

#include "BelowWindow.h"
#include "HelpersPageFixture.h"
#include "PrivateDesktop.h"
#include "QuickItems.h"
#include "SettingsPageWindow.h"

#include "kit/BrandColors.h"
#include "kit/BrandFonts.h"
#include "platform/dates/IcuLocaleDateFormat.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_HelpersPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

test::XServer* server = nullptr;
const QSize settingsWindow(820, 640);

// The screen's pixels over `area`, as the X server holds them.
QImage shownAt(const QRect& area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// An item's box in its window's pixels.
QRect boxOf(QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

// Whether every pixel of `box` (in the window) shows on the screen as the
// window drew it; a box out of the window's bounds never does.
bool showsAsDrawn(const test::SettingsPageWindow& window, const QRect& box)
{
    const QRect inside(QPoint(0, 0), window.window->size());
    if (!inside.contains(box))
        return false;
    const QImage drawn = window.window->grabWindow();
    const QImage shown = shownAt(QRect(window.window->mapToGlobal(box.topLeft()), box.size()));
    if (drawn.isNull() || shown.size() != box.size())
        return false;
    const qreal ratio = drawn.devicePixelRatio();
    for (int y = 0; y < box.height(); y += 2) {
        for (int x = 0; x < box.width(); x += 2) {
            const QColor want = drawn.pixelColor(int((box.x() + x) * ratio), int((box.y() + y) * ratio));
            if (!test::nearColor(shown.pixelColor(x, y), want, 12))
                return false;
        }
    }
    return true;
}

// Whether one colour fills the strip: nothing of a sheet's text spills
// into it.
bool plain(const QImage& strip)
{
    const QColor first = strip.pixelColor(0, 0);
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < strip.width(); ++x) {
            if (!test::nearColor(strip.pixelColor(x, y), first, 6))
                return false;
        }
    }
    return true;
}

} // namespace

class EditorX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(registerInterfaceFonts()); }
    void withoutACompositor() { run(false); }
    void withACompositor() { run(true); }

private:
    void run(bool composited);
};

void EditorX11Test::run(bool composited)
{
    if (composited)
        QVERIFY(server->startCompositor());
    test::HelpersPageFixture page;
    const Helper scout = page.store.helpers().first();
    for (int fact = 1; fact <= 12; ++fact)
        page.store.remember(QStringLiteral("Remembered fact number %1 about the way Ann likes her reports").arg(fact),
                            scout);
    const QString longName(60, u'W');
    QVERIFY(page.store.update(scout.id, [&](Helper& helper) { helper.name = longName; }));

    test::SettingsPageWindow window(*server, settingsWindow);
    QVERIFY(window.show(HelpersPageModel::view(), page.page.get()));
    page.page->edit(scout.id.toString());
    QQuickItem* confirm = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((confirm = window.find(QStringLiteral("confirm"))) && confirm->isVisible(), 10000);

    // Every button of the sheet lies inside the window and shows there.
    for (const char* name : {"delete", "openFolder", "cancel", "confirm"}) {
        QQuickItem* button = window.find(QString::fromLatin1(name));
        QVERIFY2(button && button->isVisible(), name);
        QTRY_VERIFY2_WITH_TIMEOUT(showsAsDrawn(window, boxOf(button)), name, 10000);
    }
    const QRect save = boxOf(confirm);
    const QColor capsule = test::screenPixel(window.global(confirm, QPointF(8, confirm->height() / 2)));
    QVERIFY2(test::nearColor(capsule, BrandColors::accent(), 24), qPrintable(capsule.name()));
    QVERIFY(save.bottom() < settingsWindow.height());

    // The fields are taller than the room: they scroll, and the link at
    // their end comes into view while the buttons stay.
    QQuickItem* scroller = window.find(QStringLiteral("sheetScroller"));
    QVERIFY(scroller);
    auto* flick = scroller->property("contentItem").value<QQuickItem*>();
    QVERIFY(flick);
    QVERIFY(flick->property("contentHeight").toReal() > flick->height());
    QQuickItem* link = window.find(QStringLiteral("openMemoryFile"));
    QVERIFY(link);
    // Over the fields' top, away from the list of facts that scrolls on its own.
    const QPoint over = window.global(scroller, QPointF(scroller->width() / 2, 30));
    for (int turn = 0; turn < 30 && !showsAsDrawn(window, boxOf(link)); ++turn) {
        window.xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y()),
                        QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("5"), QStringLiteral("5")});
        QTest::qWait(100);
    }
    QVERIFY2(showsAsDrawn(window, boxOf(link)),
             qPrintable(QStringLiteral("the end of the fields never came into view (scrolled %1 of %2)")
                            .arg(flick->property("contentY").toReal())
                            .arg(flick->property("contentHeight").toReal() - flick->height())));
    QVERIFY(flick->property("contentY").toReal() > 0);
    QCOMPARE(boxOf(confirm), save);

    // The delete confirmation for the long name.
    window.click(window.find(QStringLiteral("delete")));
    // A popup is no item: it is found among the page's objects.
    QObject* sheet = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((sheet = window.page->findChild<QObject*>(QStringLiteral("deleteConfirm")))
                                 && sheet->property("opened").toBool(),
                             10000);
    auto* dialog = sheet->property("background").value<QQuickItem*>();
    auto* content = sheet->property("contentItem").value<QQuickItem*>();
    QVERIFY(dialog && content);
    const QStringList parts{QStringLiteral("title"), QStringLiteral("message"), QStringLiteral("cancel"),
                            QStringLiteral("confirm")};
    // What of the dialog's parts lies outside it, once its layout settled.
    const auto outside = [&] {
        QStringList out;
        const QRect frame = boxOf(dialog);
        if (!QRect(QPoint(0, 0), settingsWindow).contains(frame))
            out.append(QStringLiteral("the dialog"));
        for (const QString& name : parts) {
            QQuickItem* part = test::findItem(content, name);
            if (!part || !frame.contains(boxOf(part)))
                out.append(name);
        }
        return out.join(u' ');
    };
    QTRY_COMPARE_WITH_TIMEOUT(outside(), QString(), 10000);
    const QRect frame = boxOf(dialog);
    for (const QString& name : parts)
        QTRY_VERIFY2_WITH_TIMEOUT(showsAsDrawn(window, boxOf(test::findItem(content, name))), qPrintable(name), 10000);
    // The dialog's inner margins along its right and bottom edges show its
    // own colour alone: no letter runs across them.
    const QRect rightMargin(window.window->mapToGlobal(QPoint(frame.right() - 8, frame.top() + 14)),
                            QSize(4, frame.height() - 28));
    const QRect bottomMargin(window.window->mapToGlobal(QPoint(frame.left() + 14, frame.bottom() - 8)),
                             QSize(frame.width() - 28, 4));
    QVERIFY2(plain(shownAt(rightMargin)), "the confirmation's text ran out of its right side");
    QVERIFY2(plain(shownAt(bottomMargin)), "the confirmation's buttons ran out of its bottom");
    window.xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), 10000);
    page.editor().cancel();
    if (composited)
        server->stopCompositor();
}

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<EditorX11Test, QGuiApplication>(
        argc, argv, test::DesktopOptions().withGraphicsStack(), &server);
}

#include "tst_editorx11.moc"
