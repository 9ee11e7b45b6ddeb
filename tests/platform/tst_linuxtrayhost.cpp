#include "XServer.h"

#include "platform/tray/LinuxTrayHost.h"

#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using vimsel::platform::LinuxTrayHost;

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Plays an XEmbed tray manager: owns the tray selection of screen 0 and,
// when given, publishes the panel's colours.
class FakeTrayManager {
public:
    explicit FakeTrayManager(const QString& display)
    {
        m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    }
    ~FakeTrayManager() { xcb_disconnect(m_connection); }

    bool claim(const QList<uint32_t>& colours)
    {
        if (xcb_connection_has_error(m_connection))
            return false;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        if (!colours.isEmpty())
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window,
                                atom(m_connection, "_NET_SYSTEM_TRAY_COLORS"), XCB_ATOM_CARDINAL, 32,
                                uint32_t(colours.size()), colours.constData());
        xcb_set_selection_owner(m_connection, window, atom(m_connection, "_NET_SYSTEM_TRAY_S0"), XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        return true;
    }

private:
    xcb_connection_t* m_connection = nullptr;
};

} // namespace

class TestLinuxTrayHost : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void panelColourFromTheTrayManager()
    {
        vimsel::test::XServer server;
        if (!server.start(640, 480)) {
            if (qEnvironmentVariable("CI") == QStringLiteral("true"))
                QFAIL("Xvfb cannot start");
            QSKIP("Xvfb cannot start here");
        }
        LinuxTrayHost host(server.display());
        // No tray at all, then a tray that publishes nothing.
        QCOMPARE(host.textColour(), std::nullopt);
        FakeTrayManager silent(server.display());
        QVERIFY(silent.claim({}));
        QCOMPARE(host.textColour(), std::nullopt);

        // Foreground, error, warning, success; 16 bits a channel.
        FakeTrayManager tray(server.display());
        QVERIFY(tray.claim({0x2000, 0x2100, 0x2200, 0xffff, 0, 0, 0xffff, 0xffff, 0, 0, 0xffff, 0}));
        QCOMPARE(host.textColour(), std::optional<QColor>(QColor(0x20, 0x21, 0x22)));
    }

    void noDisplay()
    {
        LinuxTrayHost host(QStringLiteral(":99999"));
        QCOMPARE(host.textColour(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestLinuxTrayHost)
#include "tst_linuxtrayhost.moc"
