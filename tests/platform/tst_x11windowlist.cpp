/*
 * Makes real windows over a raw xcb connection and checks how X11WindowList reports them over
 * another. One long case carries the same four windows through being mapped, minimised, renamed
 * and destroyed, so its steps depend on their order. Changes that pass through the window manager,
 * or are only flushed, take effect at some later time and are polled for; a title change is synced
 * and can be read back at once.
 */
#include "PrivateDesktop.h"
#include "XServer.h"

#include "platform/windows/X11WindowList.h"

#include <QCoreApplication>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace vimsel;
using Window = platform::WindowList::Window;

namespace {

test::XServer* server = nullptr;

// Returns a copy, so the result outlives the temporary list that the polling calls pass in.
std::optional<Window> find(const std::vector<Window>& windows, quint64 id)
{
    const auto found = std::find_if(windows.begin(), windows.end(), [id](const Window& w) { return w.id == id; });
    return found == windows.end() ? std::nullopt : std::optional<Window>(*found);
}

} // namespace

// Windows made on a private X server with a window manager: managed ones,
// one of them minimised, and override-redirect ones with and without a
// WM_CLASS, as the call window finder reads them.
class TestX11WindowList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_c = xcb_connect(server->display().toLocal8Bit().constData(), nullptr);
        // xcb_connect() does not return null on failure; the error has to be asked for.
        QVERIFY(!xcb_connection_has_error(m_c));
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
    }

    void cleanupTestCase()
    {
        if (m_c)
            xcb_disconnect(m_c);
    }

    void listsHiddenAndOverrideRedirectWindows()
    {
        platform::X11WindowList list(server->display());
        QVERIFY(list.available());
        const quint32 call = make(false, "zoom", "Zoom Meeting", QRect(40, 40, 800, 600));
        const quint32 other = make(false, "Chromium", "Inbox - Chromium", QRect(200, 80, 700, 500));
        const quint32 toolbar = make(true, "zoom", "share toolbar", QRect(300, 0, 400, 40));
        const quint32 unnamed = make(true, nullptr, "a menu", QRect(10, 700, 200, 100));
        // make() returns before the window manager has dealt with the window, so the two managed
        // ones are waited for.
        QTRY_VERIFY_WITH_TIMEOUT(find(list.onScreen(), call) && find(list.onScreen(), other), 20000);

        // Minimised through the window manager.
        xcb_client_message_event_t iconify{};
        iconify.response_type = XCB_CLIENT_MESSAGE;
        iconify.format = 32;
        iconify.window = other;
        iconify.type = atom("WM_CHANGE_STATE");
        iconify.data.data32[0] = 3; // IconicState
        // The request goes to the root with the substructure masks, which is how it reaches the
        // window manager and not the window's own client.
        xcb_send_event(m_c, 0, m_screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&iconify));
        xcb_flush(m_c);
        QTRY_VERIFY_WITH_TIMEOUT(!find(list.onScreen(), other), 20000);

        const std::vector<Window> managed = list.allWindows(false);
        const std::optional<Window> shown = find(managed, call);
        const std::optional<Window> minimised = find(managed, other);
        QVERIFY(shown && minimised);
        QVERIFY(!shown->hidden && shown->managed);
        QCOMPARE(shown->appID, QStringLiteral("zoom"));
        QCOMPARE(shown->title, QStringLiteral("Zoom Meeting"));
        // The windows belong to this process because make() writes its pid on each.
        QCOMPARE(shown->pid, qint64(QCoreApplication::applicationPid()));
        QCOMPARE(shown->layer, 0);
        // Only the size is checked, since the window manager may choose where a managed window
        // goes.
        QCOMPARE(shown->bounds.size(), QSize(800, 600));
        QVERIFY(minimised->hidden);
        QCOMPARE(minimised->bounds.size(), QSize(700, 500));
        // Passing false leaves out override-redirect windows; the minimised one is still listed,
        // marked as hidden.
        QVERIFY(!find(managed, toolbar));

        const std::vector<Window> all = list.allWindows(true);
        const std::optional<Window> bar = find(all, toolbar);
        QVERIFY(bar);
        QVERIFY(!bar->managed && !bar->hidden);
        QCOMPARE(bar->ownerName, QStringLiteral("zoom"));
        QCOMPARE(bar->title, QStringLiteral("share toolbar"));
        // No window manager touches an override-redirect window, so here the position must match
        // too.
        QCOMPARE(bar->bounds, QRect(300, 0, 400, 40));
        // Without a WM_CLASS the menu is left out even when override-redirect windows are asked
        // for.
        QVERIFY(!find(all, unnamed));
        // Override-redirect windows come first.
        QCOMPARE(all.front().id, quint64(toolbar));
        QVERIFY(!find(list.onScreen(), toolbar));

        QCOMPARE(list.windowTitle(other), QStringLiteral("Inbox - Chromium"));
        setTitle(other, "Meet - abc-defg-hij - Chromium");
        QCOMPARE(list.windowTitle(other), QStringLiteral("Meet - abc-defg-hij - Chromium"));
        xcb_destroy_window(m_c, other);
        xcb_flush(m_c);
        // The destroy request was only flushed, so the title may still be readable for a moment.
        QTRY_COMPARE_WITH_TIMEOUT(list.windowTitle(other), std::optional<QString>(), 20000);
        for (const quint32 id : {call, toolbar, unnamed})
            xcb_destroy_window(m_c, id);
        xcb_flush(m_c);
    }

private:
    // Makes a round trip to the server on each call and creates the atom if it does not exist. A
    // failed request gives 0. The reply is the caller's to free.
    quint32 atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply
            = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, quint16(std::strlen(name)), name), nullptr);
        const quint32 value = reply ? reply->atom : 0;
        std::free(reply);
        return value;
    }

    void setTitle(quint32 window, const char* title)
    {
        // Format 8 counts bytes, and the length leaves out the terminating zero.
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                            quint32(std::strlen(title)), title);
        sync();
    }

    // Returns once the server has done every request sent so far.
    void sync() { std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

    // A mapped top-level window; `windowClass` null for none.
    quint32 make(bool overrideRedirect, const char* windowClass, const char* title, QRect bounds)
    {
        const quint32 id = xcb_generate_id(m_c);
        // xcb reads the values in the order of their mask bits, lowest first: back pixel, then
        // override-redirect. Swapping them would give each the other's value.
        const quint32 values[] = {m_screen->white_pixel, overrideRedirect ? 1u : 0u};
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, id, m_screen->root, qint16(bounds.x()), qint16(bounds.y()),
                          quint16(bounds.width()), quint16(bounds.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          m_screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        if (windowClass) {
            // WM_CLASS is two zero-terminated strings, instance then class: "Chromium" becomes
            // "chromium", zero, "Chromium", zero, 18 bytes in all.
            QByteArray names = QByteArray(windowClass).toLower() + '\0' + QByteArray(windowClass) + '\0';
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                                quint32(names.size()), names.constData());
        }
        const quint32 pid = quint32(QCoreApplication::applicationPid());
        // Unlike Xlib, xcb wants format 32 data as real 32-bit values, hence the quint32.
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        setTitle(id, title);
        // Mapped last, so the class, pid and title are already there when the window manager first
        // looks at the window.
        xcb_map_window(m_c, id);
        xcb_flush(m_c);
        return id;
    }

    xcb_connection_t* m_c = nullptr;
    // Points into the connection's setup data, so it is valid only while the connection is open
    // and is not freed by itself.
    xcb_screen_t* m_screen = nullptr;
};

int main(int argc, char** argv)
{
    // A QCoreApplication will do, as the windows are made through xcb and not through Qt.
    return test::runOnPrivateDesktop<TestX11WindowList, QCoreApplication>(argc, argv, {}, &server);
}

#include "tst_x11windowlist.moc"
