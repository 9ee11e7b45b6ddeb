// The Meetings tab in a managed window on a real X server, with and without
// a compositor and across one starting: the list column, its hairline and
// the undo bar as the screen's own pixels show them.
#include "FakeFileTrash.h"
#include "Prerequisite.h"
#include "ScreenPixels.h"
#include "QuickItems.h"
#include "TabFixture.h"
#include "PrivateDesktop.h"
#include "XServer.h"
#include "kit/WindowPalette.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_MeetingsUiPlugin)

using namespace vimsel;

namespace {

// Set by runOnPrivateDesktop through the address main passes; it is null before that, and the
// slots below do not check it.
test::XServer* g_server = nullptr;

QRgb rgb(const QColor& colour)
{
    // QColor::rgb() puts 0xFF in the alpha byte and it is kept here, so the pixels from
    // ScreenPixels.h must be opaque values too for the comparisons to hold.
    return colour.rgb();
}

} // namespace

class TestX11Tab : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Stops the compositor after each row, so that the next one begins from a screen without one.
    void cleanup() { g_server->stopCompositor(); }

    void drawsOnTheScreen_data()
    {
        QTest::addColumn<QString>("compositor");
        QTest::newRow("without a compositor") << "none";
        QTest::newRow("with a compositor") << "before";
        QTest::newRow("a compositor starting") << "after";
    }

    void drawsOnTheScreen()
    {
        QFETCH(QString, compositor);
        if (compositor == QStringLiteral("before") && !g_server->startCompositor())
            VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());
        // The folder, the fake trash and the fixture are declared in the order they depend on each
        // other, so the fixture is destroyed first and the folder last.
        QTemporaryDir trashFolder;
        test::FakeFileTrash trash(trashFolder.path());
        test::TabFixture rig(trash);
        const Meeting meeting = rig.addMeeting(QStringLiteral("Budget review"), QDateTime::currentDateTime());
        // A second meeting, a day older, is still in the list after the first one is deleted.
        rig.addMeeting(QStringLiteral("Planning"), QDateTime::currentDateTime().addDays(-1));
        MeetingsTabModel& tab = rig.open();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickWindow window;
        window.setGeometry(60, 60, 820, 560);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/MeetingsUi/qml/MeetingsTab.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&tab)}})));
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setParentItem(window.contentItem());
        root->setSize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        if (compositor == QStringLiteral("after") && !g_server->startCompositor())
            VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());

        // Taken once the window is exposed, as a window manager may place it elsewhere than
        // setGeometry asked. The fixed probes below are offsets from this point.
        const QPoint origin = window.mapToGlobal(QPoint(0, 0));
        // Low in the list column, below its rows; and its hairline.
        QCOMPARE(test::screenPixelOnceItShows(origin + QPoint(120, 400), rgb(WindowPalette::page())),
                 rgb(WindowPalette::page()));
        // The hairline is probed at one exact column, x 243, so a change to the width of the list
        // has to be followed here.
        QCOMPARE(test::screenPixelOnceItShows(origin + QPoint(243, 400), rgb(WindowPalette::line())),
                 rgb(WindowPalette::line()));

        tab.deleteMeeting(meeting.id.toString());
        // Looked up once without waiting, so the bar must already be in the item tree right after
        // the delete, whether or not it is fully shown.
        QQuickItem* bar = test::findItem(root.get(), QStringLiteral("undoBar"));
        QVERIFY(bar);
        // Three pixels below the bar's top edge, at its middle. As a lambda it is worked out again
        // on each retry, which follows a bar that is still moving.
        const auto barPoint = [&] { return bar->mapToGlobal(QPointF(bar->width() / 2, 3)).toPoint(); };
        QTRY_COMPARE_WITH_TIMEOUT(test::screenPixel(barPoint()), rgb(WindowPalette::card()), 10000);
        tab.undo();
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 20000);
        // The window is 560 high, so y 540 is 20 pixels above its bottom. The page colour has to
        // be back there once the bar is hidden.
        QCOMPARE(test::screenPixelOnceItShows(origin + QPoint(600, 540), rgb(WindowPalette::page()), 5000),
                 rgb(WindowPalette::page()));
    }
};

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return test::runOnPrivateDesktop<TestX11Tab, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11tab.moc"
