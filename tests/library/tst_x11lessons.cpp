// The Library page's Lessons section in a managed window on a real X
// server, with and without a compositor and across one starting: the chosen
// row, the current step, the scrubber and the export sheet as the screen's
// own pixels show them (kept in $VIMSEL_ARTIFACTS when set).

#include "LessonsFixture.h"
#include "Prerequisite.h"
#include "QuickItems.h"
#include "Screenshot.h"
#include "PrivateDesktop.h"
#include "XServer.h"
#include "kit/BrandFonts.h"
#include "library/drawings/SavedDrawings.h"
#include "library/exports/DrawingExport.h"
#include "library/page/LibraryPageModel.h"
#include "library/page/LibraryPalette.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML modules are linked in statically, and each macro pulls in and registers one module's
// plugin. Without them the imports behind LibraryPage.qml would not resolve. They have to stand
// outside any namespace.
Q_IMPORT_QML_PLUGIN(Vimsel_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_CardsPlugin)

using namespace vimsel;

namespace {

// Filled in through the address main() hands over. It must be set before the first row ends,
// because cleanup() uses it unchecked.
test::XServer* g_server = nullptr;

// QColor::rgb() sets the alpha byte to 0xFF, so white is 0xFFFFFFFF. The mask leaves 0xFFFFFF, to
// compare with screen pixels masked the same way.
QRgb rgb(const QColor& colour)
{
    return colour.rgb() & 0xFFFFFF;
}

// Within a few steps of each colour channel (a JPEG's picture).
bool near(QRgb seen, QColor wanted)
{
    // For the wanted colour 200, 40, 41 this accepts red 188 to 212, green 28 to 52 and blue 29 to
    // 53.
    return qAbs(qRed(seen) - wanted.red()) <= 12 && qAbs(qGreen(seen) - wanted.green()) <= 12
        && qAbs(qBlue(seen) - wanted.blue()) <= 12;
}

// Turns a point in an item's own coordinates into a global one, which then indexes the screenshot
// directly. That holds while one logical pixel is one screen pixel.
QPoint on(QQuickWindow& window, QQuickItem* item, QPointF at)
{
    return window.mapToGlobal(item->mapToScene(at).toPoint());
}

// The fixture's picture of the second step.
const QColor pictureColour(200, 40, 41);

} // namespace

class TestX11Lessons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A failure here keeps the rows from running, so no page is drawn without the interface fonts.
    void initTestCase() { QVERIFY(registerInterfaceFonts()); }
    // Runs after each row, failed ones included, so that a compositor started by one row does not
    // reach the next. It also runs after the row that starts none.
    void cleanup() { g_server->stopCompositor(); }
    void drawsOnTheScreen_data();
    void drawsOnTheScreen();
};

void TestX11Lessons::drawsOnTheScreen_data()
{
    QTest::addColumn<QString>("compositor");
    // The value picks when the compositor starts and also ends the names of both screenshots, so
    // it has to differ from row to row.
    QTest::newRow("without a compositor") << "none";
    QTest::newRow("with a compositor") << "before";
    QTest::newRow("a compositor starting") << "after";
}

void TestX11Lessons::drawsOnTheScreen()
{
    QFETCH(QString, compositor);
    // Started before the window exists, so the window is composited from its first frame.
    if (compositor == QStringLiteral("before") && !g_server->startCompositor())
        VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());

    // Declaration order matters from here on: locals die in reverse, so the page item goes before
    // the window, the engine and the model it is bound to, and the lessons outlive the factory
    // that holds them by reference.
    test::Lessons lessons;
    lessons.add(QStringLiteral("Export the deck"), QStringLiteral("Impress"), 4, {0, 1, 2, 3});
    SavedDrawings drawings(lessons.data.file(QStringLiteral("library")), SavedDrawings::Services{});
    LibraryPageModel page(LibraryPageModel::Services{
        .drawings = drawings,
        .present = {},
        .copyText = {},
        .talkKeyCaps = {},
        .countConversations = {},
        .makeConversations = {},
        .makeLessons = [&lessons] { return std::make_unique<LessonsListModel>(lessons.services()); },
    });
    page.setSection(LibraryPageModel::lessons);
    // Steps count from 0, so this is the third of four: discs[2] is the current one below and the
    // knob stands at 2/3.
    page.lessonsList()->setStep(2);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Library/qml/LibraryPage.qml")));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    QQuickWindow window;
    window.setColor(LibraryPalette::sheetPaper());
    window.resize(820, 620);
    // The model is handed over during creation, so bindings do not first run without it.
    std::unique_ptr<QObject> made(
        component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&page)}}));
    QVERIFY2(made, qPrintable(component.errorString()));
    auto* root = qobject_cast<QQuickItem*>(made.get());
    // This sets only the visual parent; the unique_ptr still owns the item.
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
    // The window is already exposed and has had 200 ms to paint, so the compositor takes over a
    // window that is on the screen.
    if (compositor == QStringLiteral("after")) {
        QTest::qWait(200);
        if (!g_server->startCompositor())
            VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());
    }

    QQuickItem* rowFill = nullptr;
    // The search is repeated on each poll, since the list makes its rows in its own time; the
    // pointer is kept from the poll that succeeds.
    QTRY_VERIFY_WITH_TIMEOUT((rowFill = test::findItem(root, QStringLiteral("lessonRowFill"))) && rowFill->isVisible(), 20000);
    QQuickItem* steps = test::findItem(root, QStringLiteral("steps"));
    QList<QQuickItem*> discs;
    QTRY_VERIFY_WITH_TIMEOUT((discs = test::itemsNamed(steps, QStringLiteral("stepDisc"))).size() == 4, 20000);
    QList<QQuickItem*> pictures;
    QTRY_VERIFY_WITH_TIMEOUT((pictures = test::itemsNamed(steps, QStringLiteral("stepPicture"))).size() == 4, 20000);
    QQuickItem* knob = test::findItem(root, QStringLiteral("knob"));
    QQuickItem* scrubber = test::findItem(root, QStringLiteral("scrubber"));
    // Waits on one point of the row, 3 pixels in from its right end, and then uses this one
    // picture for the checks that follow.
    const QImage screen = test::screenshotWhen(
        QStringLiteral("lessons-") + compositor,
        on(window, rowFill, QPointF(rowFill->width() - 3, rowFill->height() / 2)), rgb(LibraryPalette::peach()));
    // The chosen row and the current step's row on peach, its disc orange.
    QCOMPARE(screen.pixel(on(window, rowFill, QPointF(rowFill->width() - 3, rowFill->height() / 2))) & 0xFFFFFF,
             rgb(LibraryPalette::peach()));
    // Only the current step's disc is orange; step 0, already passed, stays paper.
    QCOMPARE(screen.pixel(on(window, discs[2], QPointF(4, 11))) & 0xFFFFFF, rgb(LibraryPalette::orange()));
    QCOMPARE(screen.pixel(on(window, discs[0], QPointF(4, 11))) & 0xFFFFFF, rgb(LibraryPalette::paper()));
    const QRgb picture = screen.pixel(on(window, pictures[1], QPointF(44, 27)));
    QVERIFY2(near(picture, pictureColour), qPrintable(QColor(picture).name()));
    // The knob sits at step 3 of 4, two thirds along, over the orange progress.
    QCOMPARE(knob->x(), scrubber->width() * 2 / 3 - 8);
    // The knob's x is the two-thirds mark less 8, so its point (8, 8) lies right on the mark. A
    // scrubber 300 wide puts x at 192 and this point at 200.
    QCOMPARE(screen.pixel(on(window, knob, QPointF(8, 8))) & 0xFFFFFF, 0xFFFFFFu);
    // 20 pixels from the left is behind the knob and shows progress; 20 from the right is ahead of
    // it and shows the bare track.
    QCOMPARE(screen.pixel(on(window, scrubber, QPointF(20, 8))) & 0xFFFFFF, rgb(LibraryPalette::orange()));
    QCOMPARE(screen.pixel(on(window, scrubber, QPointF(scrubber->width() - 20, 8))) & 0xFFFFFF,
             rgb(LibraryPalette::dashGrey()));

    // The sheet on its paper, a white page preview in a grey frame.
    page.lessonsList()->player()->exportPDF();
    // Searched from the window's content item, which also reaches items that are not under the
    // page's root.
    QQuickItem* preview = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((preview = test::findItem(window.contentItem(), QStringLiteral("preview"))) && preview->isVisible(), 20000);
    QQuickItem* paper = test::findItem(window.contentItem(), QStringLiteral("sheetPaper"));
    // Until the parent is fully opaque the sheet's colours are mixed with the page beneath, and
    // the exact comparisons would fail.
    QTRY_COMPARE_WITH_TIMEOUT(paper->parentItem()->property("opacity").toDouble(), 1.0, 20000);
    // The preview's frame comes last.
    const QImage sheet = test::screenshotWhen(QStringLiteral("lessons-sheet-") + compositor,
                                              on(window, preview, QPointF(0, preview->height() / 2)),
                                              rgb(LibraryPalette::dashGrey()));
    QCOMPARE(sheet.pixel(on(window, paper, QPointF(8, paper->height() - 8))) & 0xFFFFFF,
             rgb(LibraryPalette::sheetPaper()));
    QCOMPARE(sheet.pixel(on(window, preview, QPointF(0, preview->height() / 2))) & 0xFFFFFF,
             rgb(LibraryPalette::dashGrey()));
    // Three pixels in is past the frame, on the page itself.
    QCOMPARE(sheet.pixel(on(window, preview, QPointF(3, 3))) & 0xFFFFFF, 0xFFFFFFu);
}

// The runner's result is the exit code, and g_server is passed by address so that the test can
// reach the server it runs on.
int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11Lessons, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11lessons.moc"
