/*
 * Tests a tray host and a test tray manager over a virtual X server that each of the two display
 * tests starts for itself, so no desktop's own tray takes part. One test reads the text colour
 * while the tray selection has no owner, then a silent owner, then an owner that publishes
 * colours. Another plays an application with its own X connection, docks icon windows and watches
 * the manager's count. The last gives the host a display it cannot reach.
 */
#include "TrayManager.h"
#include "XServer.h"

#include "platform/tray/LinuxTrayHost.h"

#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using vimsel::platform::LinuxTrayHost;

class TestLinuxTrayHost : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void panelColourFromTheTrayManager()
    {
        vimsel::test::XServer server;
        if (!server.start(640, 480)) {
            // Where CI is "true" a server that will not start fails the test, so a skip cannot
            // hide it there; on other machines the test is skipped.
            if (qEnvironmentVariable("CI") == QStringLiteral("true"))
                QFAIL("Xvfb cannot start");
            QSKIP("Xvfb cannot start here");
        }
        LinuxTrayHost host(server.display());
        // No tray at all, then a tray that publishes nothing.
        QCOMPARE(host.textColour(), std::nullopt);
        vimsel::test::TrayManager silent(server.display());
        QVERIFY(silent.claim({}));
        QCOMPARE(host.textColour(), std::nullopt);

        // Foreground, error, warning, success; 16 bits a channel.
        vimsel::test::TrayManager tray(server.display());
        // The second tray takes over from the silent one while the same host lives on, so the
        // colour cannot be settled when the host is built. Each 16-bit channel comes down to its
        // high byte: 0x2100 becomes 0x21.
        QVERIFY(tray.claim({0x2000, 0x2100, 0x2200, 0xffff, 0, 0, 0xffff, 0xffff, 0, 0, 0xffff, 0}));
        QCOMPARE(host.textColour(), std::optional<QColor>(QColor(0x20, 0x21, 0x22)));
    }

    // An icon that asks to dock and is destroyed before the tray reparents
    // it (a tray icon made and dropped at once) leaves no frame counted.
    void theTrayCountsOnlyIconsItHolds()
    {
        vimsel::test::XServer server;
        if (!server.start(640, 480)) {
            if (qEnvironmentVariable("CI") == QStringLiteral("true"))
                QFAIL("Xvfb cannot start");
            QSKIP("Xvfb cannot start here");
        }
        vimsel::test::TrayManager tray(server.display());
        QVERIFY(tray.claim());
        xcb_connection_t* icons = xcb_connect(server.display().toLocal8Bit().constData(), nullptr);
        QVERIFY(!xcb_connection_has_error(icons));
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(icons)).data;
        const char trayName[] = "_NET_SYSTEM_TRAY_S0";
        const char opcodeName[] = "_NET_SYSTEM_TRAY_OPCODE";
        auto* trayAtom = xcb_intern_atom_reply(icons, xcb_intern_atom(icons, 0, strlen(trayName), trayName), nullptr);
        auto* opcode = xcb_intern_atom_reply(icons, xcb_intern_atom(icons, 0, strlen(opcodeName), opcodeName), nullptr);
        auto* owner = xcb_get_selection_owner_reply(icons, xcb_get_selection_owner(icons, trayAtom->atom), nullptr);
        // The request goes to the selection's owner. data32[1] keeps the zero from the
        // initialiser, which is the protocol's opcode for docking.
        const auto askToDock = [&](xcb_window_t icon) {
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = owner->owner;
            message.type = opcode->atom;
            message.data.data32[0] = XCB_CURRENT_TIME;
            message.data.data32[2] = icon;
            xcb_send_event(icons, 0, owner->owner, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        };
        const auto makeIcon = [&] {
            const xcb_window_t icon = xcb_generate_id(icons);
            xcb_create_window(icons, XCB_COPY_FROM_PARENT, icon, screen->root, 0, 0, 22, 22, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
            return icon;
        };
        // All requests use one connection, so the server handles them in this order: by the time
        // the manager acts on the first message, its window may be gone.
        const xcb_window_t gone = makeIcon();
        askToDock(gone);
        xcb_destroy_window(icons, gone);
        const xcb_window_t living = makeIcon();
        askToDock(living);
        xcb_flush(icons);
        const auto docked = [&] {
            auto* tree = xcb_query_tree_reply(icons, xcb_query_tree(icons, living), nullptr);
            const bool inFrame = tree && tree->parent != screen->root;
            std::free(tree);
            return inFrame;
        };
        QTRY_VERIFY_WITH_TIMEOUT(docked(), 20000);
        // The living icon asked last, so once it is docked the earlier request has been handled
        // too, and a count of one leaves no place for the destroyed window.
        QCOMPARE(tray.icons().size(), 1);
        xcb_destroy_window(icons, living);
        xcb_flush(icons);
        QTRY_COMPARE_WITH_TIMEOUT(tray.icons().size(), 0, 20000);
        std::free(owner);
        std::free(opcode);
        std::free(trayAtom);
        xcb_disconnect(icons);
    }

    void noDisplay()
    {
        LinuxTrayHost host(QStringLiteral(":99999"));
        QCOMPARE(host.textColour(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestLinuxTrayHost)
#include "tst_linuxtrayhost.moc"
