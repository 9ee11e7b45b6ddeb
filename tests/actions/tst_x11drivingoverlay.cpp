#include "FakePointerWatch.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "actions/agents/DrivingOverlay.h"
#include "kit/surface/NotchCardPanel.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_ActionsPlugin)

using namespace vimsel;
using namespace vimsel::test;

namespace {

XServer* g_server = nullptr;

} // namespace

class TestX11DrivingOverlay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(g_server && g_server->isRunning(), qPrintable(g_server ? g_server->errorString() : QString()));
        QVERIFY(!QGuiApplication::screens().isEmpty());
    }

    void islandScreen_data()
    {
        QTest::addColumn<std::optional<QRect>>("island");
        QTest::addColumn<std::optional<qsizetype>>("screen");
        QTest::newRow("none") << std::optional<QRect>() << std::optional<qsizetype>();
        QTest::newRow("top of the right screen") << std::optional<QRect>(QRect(960, 0, 640, 400))
                                                 << std::optional<qsizetype>(1);
        QTest::newRow("off every screen") << std::optional<QRect>(QRect(5000, 0, 640, 400)) << std::optional<qsizetype>();
    }
    void islandScreen()
    {
        QFETCH(std::optional<QRect>, island);
        QFETCH(std::optional<qsizetype>, screen);
        QCOMPARE(DrivingOverlay::islandScreen({QRect(0, 0, 640, 800), QRect(640, 0, 1280, 800)}, island), screen);
    }

    // A frame on every screen; a pill on each but the island's, with Stop
    // only when no island shows.
    void framesAndPills_data()
    {
        QTest::addColumn<bool>("island");
        QTest::newRow("island showing") << true;
        QTest::newRow("no island") << false;
    }
    void framesAndPills()
    {
        QFETCH(bool, island);
        const qsizetype screens = QGuiApplication::screens().size();
        FakePointerWatch pointer;
        TakeOver watch(TakeOver::Services{&pointer, &platform::Clock::system(), [] { return 1.0; }, {}});
        QQmlEngine engine;
        const QRect left = QGuiApplication::screens()[0]->geometry();
        DrivingOverlay::Services services;
        services.engine = &engine;
        services.islandFrame = [island, left]() -> std::optional<QRect> {
            return island ? std::optional<QRect>(QRect(left.x() + 10, left.y(), 640, 400)) : std::nullopt;
        };
        DrivingOverlay overlay(services, watch);
        QCOMPARE(overlay.frameCount(), screens);
        QCOMPARE(overlay.pillCount(), island ? screens - 1 : screens);
        if (!island && screens == 1) {
            const QRect screen = QGuiApplication::screens()[0]->geometry();
            const QRect pill = overlay.pills()[0]->geometry();
            QCOMPARE(pill.top(), screen.top() + 34);
            QVERIFY(qAbs(pill.center().x() - screen.center().x()) <= 1);
        }
        for (const auto& pill : overlay.pills()) {
            QVERIFY(pill->card());
            QCOMPARE(pill->card()->property("showsStop").toBool(), !island);
            if (island)
                QVERIFY(!left.contains(pill->geometry().center()));
        }
    }
};

int main(int argc, char** argv)
{
    return runOnPrivateDesktop<TestX11DrivingOverlay, QGuiApplication>(
        argc, argv, DesktopOptions().withoutWindowManager(), &g_server);
}

#include "tst_x11drivingoverlay.moc"
