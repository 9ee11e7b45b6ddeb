// The Connectors page on a real X server, with and without a compositor:
// the saved connectors' switches and the test run's line, read from the
// screen's own pixels.

#include "FakeConnectedApps.h"
#include "FakeKeychain.h"
#include "Prerequisite.h"
#include "QuickItems.h"
#include "ScreenPixels.h"
#include "StoreFixture.h"
#include "PrivateDesktop.h"
#include "XServer.h"
#include "kit/WindowPalette.h"
#include "connectors/ConnectorCatalog.h"
#include "settingsui/ConnectorsPageModel.h"
#include "store/Keychain.h"

#include <QDebug>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace vimsel;

namespace {

test::XServer* g_server = nullptr;

QRgb rgb(const QColor& colour)
{
    return colour.rgb() & 0xFFFFFF;
}

// The Connectors page over a model, shown in a window of its own.
struct ShownPage {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> made;

    bool show(ConnectorsPageModel& model)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window.resize(760, 560);
        window.setColor(WindowPalette::page());
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/ConnectorsPage.qml")));
        made.reset(component.createWithInitialProperties({{"model", QVariant::fromValue(&model)}}));
        auto* page = qobject_cast<QQuickItem*>(made.get());
        if (!page) {
            qWarning() << component.errorString();
            return false;
        }
        page->setParentItem(window.contentItem());
        page->setSize(window.size());
        window.show();
        return QTest::qWaitForWindowExposed(&window, 30000);
    }
};

} // namespace

class TestX11ConnectorsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theSwitchesShowTheSavedState_data();
    void theSwitchesShowTheSavedState();
    void aServerWithoutADescriptionKeepsItsNameOnTop();

private:
    test::FakeKeychain m_keychain;
    test::FakeConnectedApps m_apps;
};

void TestX11ConnectorsPage::initTestCase()
{
    Keychain::install(&m_keychain);
}

void TestX11ConnectorsPage::theSwitchesShowTheSavedState_data()
{
    QTest::addColumn<bool>("compositor");
    QTest::newRow("plain X") << false;
    QTest::newRow("compositor") << true;
}

void TestX11ConnectorsPage::theSwitchesShowTheSavedState()
{
    QFETCH(bool, compositor);
    if (compositor && !g_server->startCompositor())
        VIMSEL_MISSING_PREREQUISITE("no xcompmgr (scripts/install-deps)");
    test::StoreFixture fixture;
    const std::unique_ptr<Store> store = fixture.open();
    Settings settings = store->settings();
    Connector on;
    on.name = QStringLiteral("Docs");
    on.url = QStringLiteral("https://docs.example.com/mcp");
    Connector off;
    off.name = QStringLiteral("Files");
    off.command = QStringLiteral("/usr/bin/true");
    off.enabled = false;
    settings.connectors = {on, off};
    store->setSettings(settings);

    ConnectorsPageModel::Inputs in;
    in.store = store.get();
    in.apps = &m_apps;
    ConnectorsPageModel model(std::move(in));
    model.setView(QStringLiteral("connected"));

    ShownPage shown;
    QVERIFY2(shown.show(model), "the Connectors page was not shown");
    QQuickWindow& window = shown.window;

    // What the screen shows on a row's switch track, between the knob's two
    // places; the rows are made again whenever the list changes.
    const auto track = [&window](int index) -> QRgb {
        QQuickItem* row = test::findItem(window.contentItem(), QStringLiteral("connector%1").arg(index));
        QQuickItem* control = row ? test::findItem(row, QStringLiteral("switch")) : nullptr;
        if (!control)
            return 0;
        return test::screenPixel(window.mapToGlobal(control->mapToScene(QPointF(control->width() / 2, 3)).toPoint()))
               & 0xFFFFFF;
    };
    QTRY_COMPARE_WITH_TIMEOUT(track(0), rgb(WindowPalette::accent()), 20000);
    QCOMPARE(track(1), rgb(WindowPalette::lineStrong()));

    // Switched on from the model: the screen follows, and the file keeps it.
    model.setConnectorEnabled(off.id.toString(QUuid::WithoutBraces), true);
    QTRY_COMPARE_WITH_TIMEOUT(track(1), rgb(WindowPalette::accent()), 20000);
    QVERIFY(store->settings().connectors.constLast().enabled);
    if (compositor)
        g_server->stopCompositor();
}

// A catalog server with no description: its name stands beside the top of
// its letter, as on a row with one, and no empty line is kept for it.
void TestX11ConnectorsPage::aServerWithoutADescriptionKeepsItsNameOnTop()
{
    test::StoreFixture fixture;
    const std::unique_ptr<Store> store = fixture.open();
    ConnectorCatalog::App described;
    described.name = QStringLiteral("Described");
    described.detail = QStringLiteral("Reads your boards and cards");
    described.url = QStringLiteral("https://described.example.com/mcp");
    ConnectorCatalog::App bare = described;
    bare.name = QStringLiteral("Bare");
    bare.detail.clear();
    bare.url = QStringLiteral("https://bare.example.com/mcp");
    ConnectorsPageModel::Inputs in;
    in.store = store.get();
    in.apps = &m_apps;
    in.catalog = {described, bare};
    ConnectorsPageModel model(std::move(in));
    model.setView(QStringLiteral("mcp"));

    ShownPage shown;
    QVERIFY2(shown.show(model), "the Connectors page was not shown");
    QQuickWindow& window = shown.window;
    // The name's top below its row's top.
    const auto nameTop = [&window](const QString& server) -> qreal {
        QQuickItem* row = test::findItem(window.contentItem(), QStringLiteral("server.") + server);
        QQuickItem* name = row ? test::findItem(row, QStringLiteral("name")) : nullptr;
        return name ? name->mapToItem(row, QPointF(0, 0)).y() : -1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(nameTop(QStringLiteral("Described")) >= 0 && nameTop(QStringLiteral("Bare")) >= 0, 20000);
    QCOMPARE(nameTop(QStringLiteral("Bare")), nameTop(QStringLiteral("Described")));
    QQuickItem* bareRow = test::findItem(window.contentItem(), QStringLiteral("server.Bare"));
    QVERIFY(!test::findItem(bareRow, QStringLiteral("description"))->isVisible());
}

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11ConnectorsPage, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11connectorspage.moc"
