#include "kit/ScreenSpace.h"
#include "kit/surface/NotchCardPanel.h"
#include "panels/StickyCardDeck.h"
#include "panels/StickyPanelHost.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "TempDataFolder.h"
#include "XServer.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Vimsel_PanelsPlugin)

using namespace vimsel;

namespace {

test::XServer* g_server = nullptr;

// A deck over a data folder with its panels on the X server.
struct Desk {
    QQmlEngine& engine;
    StickyCardDeck deck;
    StickyPanelHost host;

    Desk(QQmlEngine& e, const QString& folder)
        : engine(e)
        , deck({folder, platform::Clock::system(), {}, nullptr})
        , host(deck, e, [] { return true; })
    {
        deck.setPanels(&host);
    }
};

} // namespace

class TestX11StickyPanels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void panelsCascadeAndKeepADraggedCorner();

private:
    QQmlEngine m_engine;
};

void TestX11StickyPanels::panelsCascadeAndKeepADraggedCorner()
{
    test::TempDataFolder data;
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    QUuid first;
    {
        Desk desk(m_engine, data.path());
        desk.deck.load();
        QVERIFY(desk.deck.apply(R"({"title":"One","items":["a"]})"));
        QVERIFY(desk.deck.apply(R"({"title":"Two","items":["b"]})"));
        first = desk.deck.cards()[0].id;
        NotchCardPanel* one = desk.host.panel(first);
        NotchCardPanel* two = desk.host.panel(desk.deck.cards()[1].id);
        QVERIFY(QTest::qWaitForWindowExposed(one, 30000));
        QVERIFY(QTest::qWaitForWindowExposed(two, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(one->position(), QPoint(visible.x() + visible.width() - 344, visible.y()), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(two->position(), one->position() + QPoint(-18, 28), 20000);

        // The user drags the first card.
        QTest::qWait(StickyPanelHost::fadeInMilliseconds + 100);
        g_server->run(QStringLiteral("xdotool"),
                      {QStringLiteral("windowmove"), QString::number(one->winId()), QStringLiteral("300"),
                       QStringLiteral("200")});
        QTRY_COMPARE_WITH_TIMEOUT(one->position(), QPoint(300, 200), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(desk.deck.cards()[0].origin.has_value(), 20000);
    }
    // After a restart it opens where it was left.
    Desk desk(m_engine, data.path());
    desk.deck.load();
    NotchCardPanel* one = desk.host.panel(first);
    QVERIFY(one);
    QVERIFY(QTest::qWaitForWindowExposed(one, 30000));
    QTRY_COMPARE_WITH_TIMEOUT(one->position(), QPoint(300, 200), 20000);
    QCOMPARE(desk.deck.cards()[0].origin, ScreenSpace::current().toYUp(QPointF(300, 200)));
}

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11StickyPanels, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11stickypanels.moc"
