#include "Prerequisite.h"
#include "XServer.h"
#include "notch/NotchCardPanel.h"
#include "panels/RegionCapture.h"
#include "panels/RegionPicker.h"

#include <QGuiApplication>
#include <QPainter>
#include <QQmlEngine>
#include <QRasterWindow>
#include <QScreen>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Vimsel_PanelsPlugin)

using namespace vimsel;

namespace {

test::XServer* g_server = nullptr;

void xdotool(const QStringList& arguments)
{
    g_server->run(QStringLiteral("xdotool"), arguments);
}

// A window painted in one colour, to find in a capture.
class Pattern final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), QColor(20, 160, 90)); }
};

} // namespace

class TestX11RegionPick : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void dragPicksTheRectangle();
    void escapeCancels();
    void clickPicksTheWholeScreen();
    void captureLeavesOutTheOverlay();

private:
    std::optional<std::optional<QRectF>> pick(const std::function<void()>& gesture);

    QQmlEngine m_engine;
    std::unique_ptr<RegionPicker> m_picker;
};

void TestX11RegionPick::initTestCase()
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_picker = std::make_unique<RegionPicker>(RegionPicker::Services{m_engine, platform::Clock::system(), [] { return true; }});
}

void TestX11RegionPick::init()
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("450")});
}

std::optional<std::optional<QRectF>> TestX11RegionPick::pick(const std::function<void()>& gesture)
{
    std::optional<std::optional<QRectF>> result;
    m_picker->start([&](std::optional<QRectF> region) { result = region; });
    if (!QTest::qWaitForWindowExposed(m_picker->window(), 30000))
        return std::nullopt;
    QTest::qWait(100);
    gesture();
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 5000))
        return std::nullopt;
    return result;
}

void TestX11RegionPick::dragPicksTheRectangle()
{
    const auto result = pick([] {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("500"), QStringLiteral("400"), QStringLiteral("mousedown"),
                 QStringLiteral("1")});
        xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("250")});
        xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("100"), QStringLiteral("mouseup"),
                 QStringLiteral("1")});
    });
    QVERIFY(result);
    QCOMPARE(*result, std::optional<QRectF>(QRectF(200, 100, 300, 300)));
    QVERIFY(!m_picker->window()->isVisible());
}

void TestX11RegionPick::escapeCancels()
{
    const auto result = pick([] { xdotool({QStringLiteral("key"), QStringLiteral("Escape")}); });
    QVERIFY(result);
    QCOMPARE(*result, std::nullopt);
}

void TestX11RegionPick::clickPicksTheWholeScreen()
{
    const auto result = pick([] { xdotool({QStringLiteral("click"), QStringLiteral("1")}); });
    QVERIFY(result);
    QCOMPARE(*result, std::optional<QRectF>(QRectF(QGuiApplication::primaryScreen()->geometry())));
}

void TestX11RegionPick::captureLeavesOutTheOverlay()
{
    Pattern pattern;
    pattern.setGeometry(100, 100, 200, 150);
    pattern.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pattern, 30000));
    QTest::qWait(200);
    const auto result = pick([] {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("150"), QStringLiteral("150"), QStringLiteral("mousedown"),
                 QStringLiteral("1")});
        xdotool({QStringLiteral("mousemove"), QStringLiteral("250"), QStringLiteral("200"), QStringLiteral("mouseup"),
                 QStringLiteral("1")});
    });
    QVERIFY(result && *result);
    const std::optional<QImage> picture = RegionCapture::grab(**result);
    QVERIFY(picture);
    QCOMPARE(picture->size(), QSize(100, 50));
    // Only the pattern: no dimming of the overlay, no pointer.
    const QImage rgb = picture->convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); y += 7) {
        for (int x = 0; x < rgb.width(); x += 7)
            QCOMPARE(QColor(rgb.pixel(x, y)), QColor(20, 160, 90));
    }
    // Clipped at the screen's edge.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const std::optional<QImage> edge = RegionCapture::grab(QRectF(screen.right() - 59, 10, 100, 40));
    QVERIFY(edge);
    QCOMPARE(edge->size(), QSize(60, 40));
}

int main(int argc, char** argv)
{
    test::XServer server;
    if (!server.start() || !server.startWindowManager()) {
        // Skipped without Xvfb and openbox; a failure in CI.
        std::printf("%s: no Xvfb and openbox\n", test::prerequisitesRequired() ? "FAIL" : "SKIP");
        return test::prerequisitesRequired() ? 1 : 0;
    }
    g_server = &server;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    TestX11RegionPick test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11regionpick.moc"
