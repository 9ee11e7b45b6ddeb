// The helper rail on a real X server with a window manager, without and
// with a compositor: pinning shows the tab, the pointer on it opens the
// list and leaving closes it, the free strip by the edge passes clicks
// through, a row opens the card that takes typing, and a click elsewhere
// or Escape closes it; the switch off hides the rail at once.

#include "BelowWindow.h"
#include "FakeFileTrash.h"
#include "JobsFixture.h"
#include "Prerequisite.h"
#include "QuickItems.h"
#include "TempDataFolder.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "helpers/HelperFolders.h"
#include "helpers/HelperRail.h"
#include "kit/BrandFonts.h"
#include "kit/overlay/OverlayPresenter.h"
#include "kit/surface/NotchCardPanel.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "platform/pointer/X11PointerWatch.h"
#include "store/Preferences.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QTimer>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_HelpersPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

test::XServer* server = nullptr;
const QColor belowColor(0x99, 0x33, 0x33);
const QColor panelFill(22, 22, 29);

void pointerAt(QPoint at)
{
    server->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

void key(const QString& name)
{
    server->run(QStringLiteral("xdotool"), {QStringLiteral("key"), name});
}

} // namespace

class RailX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(registerInterfaceFonts()); }
    void withoutACompositor() { run(false); }
    void withACompositor() { run(true); }

private:
    void run(bool composited);
};

void RailX11Test::run(bool composited)
{
    if (composited)
        QVERIFY(server->startCompositor());
    platform::X11OverlayShaping shaping;
    QVERIFY(shaping.available());
    OverlayPresenter::install(&shaping);
    QTRY_COMPARE_WITH_TIMEOUT(shaping.compositing(), composited, 10000);
    platform::X11PointerWatch pointer;

    test::BelowWindow below(belowColor);
    below.setGeometry(0, 0, 1440, 900);
    below.show();
    below.requestActivate();
    QTRY_VERIFY_WITH_TIMEOUT(below.isExposed(), 20000);
    const QByteArray belowId = QByteArray::number(below.winId());
    QTRY_COMPARE_WITH_TIMEOUT(test::activeWindow(*server), belowId, 5000);
    pointerAt({300, 300});

    test::TempDataFolder config;
    Preferences preferences(config.file(QStringLiteral("preferences.json")));
    test::TempDataFolder trashFolder;
    test::FakeFileTrash trash(trashFolder.path());
    test::JobsFixture jobs;
    HelperFolders store(jobs.data.path(), trash);
    for (const Helper& helper : store.helpers())
        QVERIFY(store.update(helper.id, [](Helper& h) { h.pinned = false; }));
    const Helper scout = store.helpers().first();

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    HelperCardModel::Hooks hooks;
    QStringList tasks;
    hooks.startJob = [&](const QString&, const QString& brief, const Helper&) {
        tasks.append(brief);
        return JobStartOutcome::ofStart();
    };
    HelperRail rail({engine, store, jobs.make(), preferences, &pointer, &shaping, hooks});
    rail.start();
    // The rail's first look at the store runs from a zero timer; this one comes after it.
    bool looked = false;
    QTimer::singleShot(0, &rail, [&looked] { looked = true; });
    QTRY_VERIFY_WITH_TIMEOUT(looked, 20000);
    QVERIFY(!rail.railWindow() || !rail.railWindow()->isVisible());
    // On one screen there is no other to follow the pointer to: no timer runs.
    QCOMPARE(QGuiApplication::screens().size(), 1);
    for (const QTimer* timer : rail.findChildren<QTimer*>())
        QVERIFY2(!timer->isActive(), qPrintable(QString::number(timer->interval())));

    // Pinning shows the tab at the right edge, centred on the screen.
    QVERIFY(store.update(scout.id, [](Helper& h) { h.pinned = true; }));
    QTRY_VERIFY_WITH_TIMEOUT(rail.railWindow() && rail.railWindow()->isExposed(), 5000);
    QCOMPARE(static_cast<NotchCardPanel*>(rail.railWindow())->error(), QString());
    const QRect tab = rail.railWindow()->geometry();
    QCOMPARE(tab, QRect(1440 - 26, 450 - 26, 26, 52));
    const QPoint onTab(1440 - 4, 450 - 18);
    QTRY_VERIFY_WITH_TIMEOUT(test::nearColor(test::screenPixel(onTab), panelFill, 16), 5000);
    QCOMPARE(test::activeWindow(*server), belowId);

    // The pointer on the tab opens the list; the strip by the edge shows
    // and passes clicks to the window beneath.
    pointerAt(onTab);
    QTRY_COMPARE_WITH_TIMEOUT(rail.model().modeName(), QStringLiteral("list"), 5000);
    const QRect list = rail.railWindow()->geometry();
    QCOMPARE(list.size(), QSize(260, 140));
    const QPoint inList(list.right() - 20, list.top() + 20);
    const QPoint strip(1440 - 3, 450);
    QTRY_VERIFY_WITH_TIMEOUT(test::nearColor(test::screenPixel(inList), panelFill, 16), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(test::nearColor(test::screenPixel(strip), belowColor, 40), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(OverlayPresenter::of(rail.railWindow())->drawn().boundingRect().width() >= 252, 5000);
    test::clickAt(*server, strip);
    QTRY_COMPARE_WITH_TIMEOUT(below.presses, 1, 5000);
    QCOMPARE(test::activeWindow(*server), belowId);

    // Leaving closes the list.
    pointerAt({300, 300});
    QTRY_COMPARE_WITH_TIMEOUT(rail.model().modeName(), QStringLiteral("tab"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(rail.railWindow()->geometry(), tab, 5000);

    // A row opens the card, which takes typing.
    const auto openCard = [&] {
        pointerAt(onTab);
        QTRY_COMPARE_WITH_TIMEOUT(rail.model().modeName(), QStringLiteral("list"), 5000);
        const QRect shown = rail.railWindow()->geometry();
        // The first row: under the 10-pixel padding and the 26-pixel header.
        // Clicks land once the list's frame has been drawn and shaped.
        QTRY_VERIFY_WITH_TIMEOUT(OverlayPresenter::of(rail.railWindow())->drawn().boundingRect().width() >= 252, 5000);
        test::clickAt(*server, QPoint(shown.left() + 60, shown.top() + 10 + 26 + 4 + 28));
        QTRY_COMPARE_WITH_TIMEOUT(rail.model().modeName(), QStringLiteral("card"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(rail.cardWindow() && rail.cardWindow()->isExposed(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(test::activeWindow(*server), QByteArray::number(rail.cardWindow()->winId()), 5000);
    };
    openCard();
    if (QTest::currentTestFailed())
        return;
    auto* card = static_cast<NotchCardPanel*>(rail.cardWindow());
    QCOMPARE(card->error(), QString());
    // Its frame leaves the 8-pixel strip by the edge out.
    QCOMPARE(card->geometry(), rail.model().frame()->adjusted(0, 0, -8, 0));
    QCOMPARE(card->geometry().left(), 1440 - 348);
    QQuickItem* field = test::findItem(card->card(), QStringLiteral("task"));
    QVERIFY(field);
    QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), 5000);
    server->run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("find flights")});
    QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QStringLiteral("find flights"), 5000);
    key(QStringLiteral("Return"));
    QTRY_COMPARE_WITH_TIMEOUT(tasks, QStringList{QStringLiteral("find flights")}, 5000);
    QCOMPARE(field->property("text").toString(), QString());
    QCOMPARE(rail.model().modeName(), QStringLiteral("card"));

    // A click in another window closes the card and still reaches it.
    const int presses = below.presses;
    test::clickAt(*server, {300, 300});
    QTRY_COMPARE_WITH_TIMEOUT(rail.model().modeName(), QStringLiteral("tab"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(below.presses, presses + 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!rail.cardWindow()->isVisible(), 5000);

    // Escape closes it too.
    openCard();
    if (QTest::currentTestFailed())
        return;
    key(QStringLiteral("Escape"));
    QTRY_VERIFY_WITH_TIMEOUT(rail.model().modeName() != QStringLiteral("card"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!rail.cardWindow()->isVisible(), 5000);

    // The switch off hides the rail at once.
    preferences.setBool(QStringLiteral("helperDock"), false);
    rail.refresh();
    QVERIFY(!rail.railWindow()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(test::nearColor(test::screenPixel(onTab), belowColor, 40), 5000);
    OverlayPresenter::install(nullptr);
    if (composited)
        server->stopCompositor();
}

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<RailX11Test, QGuiApplication>(
        argc, argv, test::DesktopOptions().withGraphicsStack(), &server);
}

#include "tst_railx11.moc"
