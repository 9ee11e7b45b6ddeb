/*
 * Takes pictures of the X screen, or of one window, over a single xcb connection. capture() hands
 * grab() to the worker thread; grab() reads the root window's picture, lets compose() paint over
 * the windows to leave out, adds the pointer and scales the result. To save round trips, questions
 * are sent early and their sequence numbers passed on to the method that reads the answers, so
 * each answer has to be read or discarded on every path. The connection and the atom cache have no
 * lock, which is why capture() and the blocking calls must not be mixed.
 */
#include "platform/capture/X11ScreenCapture.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <xcb/composite.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace vimsel::platform {

namespace {

// xcb allocates replies with malloc and leaves freeing them to the caller. A null reply may be
// owned too, so callers test the pointer afterwards.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> own(T* reply)
{
    return Reply<T>(reply, &std::free);
}

// The opaque picture's pixels, copied with their alpha set in the same pass
// (an X server leaves the top byte of a depth-24 pixel undefined).
ScreenImage screenImage(const QImage& shot)
{
    ScreenImage out;
    out.size = shot.size();
    const qsizetype width = shot.width();
    out.pixels = QByteArray(width * shot.height() * 4, Qt::Uninitialized);
    // The buffer was just allocated and cannot overlap the picture, so __restrict holds. It is
    // filled without gaps between rows, while the source is read by scan line because its rows may
    // be padded.
    quint32* __restrict to = reinterpret_cast<quint32*>(out.pixels.data());
    for (int y = 0; y < shot.height(); ++y) {
        const quint32* __restrict from = reinterpret_cast<const quint32*>(shot.constScanLine(y));
        qsizetype x = 0;
        // Four at a time, which the compiler turns into one vector step.
        for (; x + 4 <= width; x += 4, to += 4) {
            to[0] = from[x] | 0xff000000u;
            to[1] = from[x + 1] | 0xff000000u;
            to[2] = from[x + 2] | 0xff000000u;
            to[3] = from[x + 3] | 0xff000000u;
        }
        // The zero to three pixels left over: a row of 10 takes two rounds of four above and two
        // single steps here.
        for (; x < width; ++x)
            *to++ = from[x] | 0xff000000u;
    }
    return out;
}

} // namespace

X11ScreenCapture::X11ScreenCapture(const QString& display)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.toLocal8Bit().constData(), &screenNumber);
    // xcb_connect() returns an object even when it fails, and that object still has to be
    // disconnected. m_connection stays null then, which is what available() reports.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    // Walks to the screen named by the display string; `rem` reaches 0 if the server has fewer
    // screens than that.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(c);
        return;
    }
    m_connection = c;
    m_root = screens.data->root;
    // Naming a window's pixmap, which compose() and grabWindow() rely on, came with version 0.2 of
    // Composite.
    if (auto version = own(xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
        version && (version->major_version > 0 || version->minor_version >= 2)) {
        // Automatic redirection changes nothing on screen; a compositor's
        // manual redirection may come and go beside it.
        m_composite = !xcb_request_check(
            c, xcb_composite_redirect_subwindows_checked(c, m_root, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    }
    // XFixes expects a client to agree on a version before its other requests, so this query is
    // needed even though cursor images exist since version 1.
    if (auto version = own(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr)))
        m_xfixes = version->major_version >= 1;
}

X11ScreenCapture::~X11ScreenCapture()
{
    // Captures asked for finish on the connection first.
    m_worker.stop();
    if (m_connection)
        xcb_disconnect(m_connection);
}

// Asks the server once for each name. A failed lookup is stored as XCB_ATOM_NONE too and is not
// repeated.
quint32 X11ScreenCapture::atom(const char* name)
{
    const QByteArray key(name);
    if (const auto found = m_atoms.constFind(key); found != m_atoms.constEnd())
        return *found;
    auto reply = own(xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, key.size(), name), nullptr));
    const quint32 value = reply ? reply->atom : quint32(XCB_ATOM_NONE);
    m_atoms.insert(key, value);
    return value;
}

// Answers without the worker when there is no connection. grab() does not test for one itself, so
// a direct caller has to ask available() first. The job holds its own copy of the request.
QCoro::Task<ScreenCapture::Result> X11ScreenCapture::capture(Request request)
{
    if (!m_connection)
        co_return Result{std::nullopt, QStringLiteral("No X display to capture.")};
    // Named before the co_await: GCC 12 destroys a temporary there twice.
    std::function<Result()> job = [this, request] { return grab(request); };
    Result result = co_await m_worker.run<Result>(std::move(job));
    co_return result;
}

// Reads `rect` of a window or pixmap, or gives a null image on failure. The rectangle must lie
// within the drawable, since the server refuses the whole request otherwise; callers clip it
// beforehand.
QImage X11ScreenCapture::image(quint32 drawable, const QRect& rect, bool opaque)
{
    auto reply = own(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, qint16(rect.x()), qint16(rect.y()),
                      quint16(rect.width()), quint16(rect.height()), ~0u),
        nullptr));
    // The rest assumes four bytes a pixel and rows without padding, so a reply too short for that
    // is turned down: 100 by 50 pixels need 20,000 bytes.
    if (!reply || reply->depth < 24 || xcb_get_image_data_length(reply.get()) < rect.width() * rect.height() * 4)
        return {};
    // The picture keeps the reply's own buffer.
    uchar* data = xcb_get_image_data(reply.get());
    // The pixels lie inside the reply, so the image frees the reply as a whole through its cleanup
    // function. The buffer is writable, which lets compose() and drawCursor() paint on it.
    return QImage(data, rect.width(), rect.height(), rect.width() * 4,
                  opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied, &std::free, reply.release());
}

ScreenCapture::Result X11ScreenCapture::grab(const Request& request)
{
    if (request.size.isEmpty())
        return {std::nullopt, QStringLiteral("Nothing to capture there.")};
    // The screen's size, the window tree and the pointer go out together;
    // the windows' attributes then go out ahead of the picture, so their
    // answers come with it.
    const bool composing = request.leaveOutPid != 0 && m_composite;
    const bool cursor = request.cursor && m_xfixes;
    // Only the sequence numbers are kept; the cookies are built again from them when the answers
    // are read. 0 stands for a question that was not asked.
    const unsigned geometryAsked = xcb_get_geometry(m_connection, m_root).sequence;
    const unsigned treeAsked = composing ? xcb_query_tree(m_connection, m_root).sequence : 0;
    const unsigned cursorAsked = cursor ? xcb_xfixes_get_cursor_image(m_connection).sequence : 0;
    auto geometry = own(xcb_get_geometry_reply(m_connection, xcb_get_geometry_cookie_t{geometryAsked}, nullptr));
    // Clipped to the root window: on a screen 1920 wide, an area from x 1800 with width 200 keeps
    // 120 columns.
    const QRect area = geometry ? request.area.intersected(QRect(0, 0, geometry->width, geometry->height)) : QRect();
    if (area.isEmpty()) {
        // Nobody will read these answers after the early return, so xcb is told to drop them
        // instead of keeping them queued.
        if (composing)
            xcb_discard_reply(m_connection, treeAsked);
        if (cursor)
            xcb_discard_reply(m_connection, cursorAsked);
        return {std::nullopt, geometry ? QStringLiteral("Nothing to capture there.")
                                       : QStringLiteral("The X display went away.")};
    }
    const Stack stack = composing ? askStack(treeAsked) : Stack();
    QImage shot = image(m_root, area, true);
    // Called even when the picture failed, because compose() and drawCursor() also take the
    // pending answers off the connection. The test for a null picture therefore comes after both.
    if (composing)
        compose(shot, area, request, stack);
    if (cursor)
        drawCursor(shot, area, cursorAsked);
    if (shot.isNull())
        return {std::nullopt, QStringLiteral("The screen could not be read.")};
    if (shot.size() != request.size)
        shot = shot.scaled(request.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {screenImage(shot), {}};
}

// Takes one window from its top-level window's pixmap, or from the screen where that fails. Unlike
// grab() it waits for each answer in turn. `gone` means the window no longer answers, `unmapped`
// that there is nothing to show, which includes a failed read of the screen.
X11ScreenCapture::WindowShot X11ScreenCapture::grabWindow(quint64 client, bool cursor)
{
    const auto window = xcb_window_t(client);
    auto attributes
        = own(xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    auto geometry = own(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    if (!attributes || !geometry)
        return {WindowShot::State::gone, std::nullopt};
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE || geometry->width == 0 || geometry->height == 0)
        return {WindowShot::State::unmapped, std::nullopt};
    // The top-level window (a frame, where the window manager made one)
    // holds the pixmap that XComposite keeps.
    xcb_window_t top = window;
    // Climbs until the parent is the root: for a client inside a frame, `top` ends as the frame. A
    // parent of none means the window is itself a root, and ends the climb too.
    while (true) {
        auto tree = own(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, top), nullptr));
        if (!tree)
            return {WindowShot::State::gone, std::nullopt};
        if (tree->parent == m_root || tree->parent == XCB_WINDOW_NONE)
            break;
        top = tree->parent;
    }
    // The window's corner is needed twice: within the top-level window to cut it out of the
    // pixmap, and on the root for the fallback and the pointer.
    auto inTop = own(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, top, 0, 0), nullptr));
    auto onRoot = own(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (!inTop || !onRoot)
        return {WindowShot::State::gone, std::nullopt};
    const QRect rootRect(onRoot->dst_x, onRoot->dst_y, geometry->width, geometry->height);
    QImage shot;
    if (m_composite) {
        const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
        // A null result means no error, so the pixmap id is valid only inside this branch and is
        // freed there. The image read from it is a copy and stays usable.
        if (!xcb_request_check(m_connection, xcb_composite_name_window_pixmap_checked(m_connection, top, pixmap))) {
            shot = image(pixmap, QRect(inTop->dst_x, inTop->dst_y, geometry->width, geometry->height), true);
            xcb_free_pixmap(m_connection, pixmap);
        }
    }
    if (shot.isNull()) {
        // Without XComposite, what the screen shows there.
        auto screen = own(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_root), nullptr));
        const QRect visible = screen ? rootRect.intersected(QRect(0, 0, screen->width, screen->height)) : QRect();
        if (visible.isEmpty())
            return {WindowShot::State::unmapped, std::nullopt};
        shot = image(m_root, visible, true);
        if (shot.isNull())
            return {WindowShot::State::unmapped, std::nullopt};
        // The picture keeps the window's full size with black where it is off screen. For a window
        // at x -50, the visible part begins at 0 and is drawn at column 50.
        if (visible != rootRect) {
            QImage whole(rootRect.size(), QImage::Format_RGB32);
            whole.fill(Qt::black);
            QPainter(&whole).drawImage(visible.topLeft() - rootRect.topLeft(), shot);
            shot = whole;
        }
    }
    if (cursor && m_xfixes)
        drawCursor(shot, rootRect, xcb_xfixes_get_cursor_image(m_connection).sequence);
    return {WindowShot::State::shown, screenImage(shot)};
}

// Reads the window tree and sends two questions for each child without waiting. The result must go
// to compose(), which reads those answers. Without a tree the stack is empty and nothing is
// pending.
X11ScreenCapture::Stack X11ScreenCapture::askStack(unsigned treeAsked)
{
    Stack stack;
    auto tree = own(xcb_query_tree_reply(m_connection, xcb_query_tree_cookie_t{treeAsked}, nullptr));
    if (!tree)
        return stack;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i)
        stack.push_back({children[i], xcb_get_window_attributes(m_connection, children[i]).sequence,
                         xcb_get_geometry(m_connection, children[i]).sequence});
    return stack;
}

// Asked level by level, every window of a level at once: the window
// itself when it carries _NET_WM_PID, else the first client found in its
// children (a window manager's frame holds the client), `depth` levels down.
std::vector<X11ScreenCapture::Owner> X11ScreenCapture::ownersOf(const std::vector<quint32>& windows, int depth)
{
    // `tree` is set only where children are to be looked at. `children` holds indexes into
    // `probes`, not pointers, because the vector grows and may move while a level is read.
    struct Probe {
        quint32 window;
        xcb_get_property_cookie_t pid;
        std::optional<xcb_query_tree_cookie_t> tree;
        std::optional<qint64> pidValue;
        std::vector<size_t> children;
    };
    const quint32 pidAtom = atom("_NET_WM_PID");
    std::vector<Probe> probes;
    const auto ask = [&](quint32 window, bool withChildren) {
        probes.push_back({window, xcb_get_property(m_connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                          withChildren ? std::optional(xcb_query_tree(m_connection, window)) : std::nullopt,
                          std::nullopt,
                          {}});
    };
    for (const quint32 window : windows)
        ask(window, depth > 0);
    size_t level = 0;
    // With depth 2, the windows and their children are asked for their trees, the grandchildren
    // only for their PID. The last level adds no probes, so `level` reaches the end and the loop
    // stops.
    for (int left = depth; level < probes.size(); --left) {
        const size_t levelEnd = probes.size();
        for (size_t i = level; i < levelEnd; ++i) {
            auto pid = own(xcb_get_property_reply(m_connection, probes[i].pid, nullptr));
            // A window without the property gives a value of length 0, so its PID stays unset.
            if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) == 4)
                probes[i].pidValue = *static_cast<const quint32*>(xcb_get_property_value(pid.get()));
            if (!probes[i].tree)
                continue;
            // The tree was already asked together with the PID, so its answer is read even when
            // the PID makes it needless.
            auto tree = own(xcb_query_tree_reply(m_connection, *probes[i].tree, nullptr));
            if (probes[i].pidValue || !tree)
                continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            for (int c = 0; c < xcb_query_tree_children_length(tree.get()); ++c) {
                probes[i].children.push_back(probes.size());
                ask(children[c], left > 1);
            }
        }
        level = levelEnd;
    }
    // Searches depth first in the children's order. A client of 0 marks a branch without a PID,
    // and the search goes on to the next child.
    const std::function<Owner(size_t)> ownerOf = [&](size_t i) -> Owner {
        if (probes[i].pidValue)
            return {probes[i].window, *probes[i].pidValue};
        for (const size_t child : probes[i].children)
            if (const Owner owner = ownerOf(child); owner.client)
                return owner;
        return {};
    };
    std::vector<Owner> owners;
    owners.reserve(windows.size());
    // The given windows were probed first and in order, so index i is the same window in `probes`,
    // in `windows` and in the result.
    for (size_t i = 0; i < windows.size(); ++i)
        owners.push_back(ownerOf(i));
    return owners;
}

// Finds the area covered by windows to leave out, blackens it in `shot` and paints the remaining
// windows there from bottom to top, so that higher ones cover lower ones. The picture outside that
// area is not touched.
void X11ScreenCapture::compose(QImage& shot, const QRect& area, const Request& request, const Stack& stack)
{
    struct Top {
        quint32 window;
        QRect rect;
        bool opaque;
        bool leftOut;
    };
    std::vector<Top> tops;  // bottom to top
    for (const Stacked& stacked : stack) {
        // Both answers are read before any window is skipped, so none stays behind on the
        // connection.
        auto attributes
            = own(xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes_cookie_t{stacked.attributes},
                                                  nullptr));
        auto geometry = own(xcb_get_geometry_reply(m_connection, xcb_get_geometry_cookie_t{stacked.geometry}, nullptr));
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE
            || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        // X gives the outer corner of the border but the size inside it: 800 by 600 with a border
        // of 2 covers 804 by 604.
        const int border = geometry->border_width;
        const QRect rect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
        if (rect.intersects(area))
            tops.push_back({stacked.window, rect, geometry->depth != 32, false});
    }
    // Placed after the loop because the answers had to be read even without a picture to work on.
    if (shot.isNull() || tops.empty())
        return;
    std::vector<quint32> windows;
    windows.reserve(tops.size());
    for (const Top& top : tops)
        windows.push_back(top.window);
    const std::vector<Owner> owners = ownersOf(windows, 2);
    QRegion hidden;
    for (size_t i = 0; i < tops.size(); ++i) {
        const Owner& owner = owners[i];
        // A window is kept if either its client or its top-level window is listed, as the two
        // differ when a frame is present. One without a known PID is not left out.
        tops[i].leftOut = owner.client && owner.pid == request.leaveOutPid
            && !request.keepWindows.contains(owner.client) && !request.keepWindows.contains(tops[i].window);
        if (tops[i].leftOut)
            hidden += tops[i].rect.intersected(area);
    }
    if (hidden.isEmpty())
        return;

    QPainter painter(&shot);
    // From here on the painter takes root coordinates, the ones the window rectangles and `hidden`
    // are in. The clip is set after the shift and so follows it.
    painter.translate(-area.topLeft());
    painter.setClipRegion(hidden);
    painter.fillRect(hidden.boundingRect(), Qt::black);
    for (const Top& top : tops) {
        if (top.leftOut)
            continue;
        const QRect part = top.rect.intersected(hidden.boundingRect());
        if (part.isEmpty())
            continue;
        const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
        // A window may have closed or been unmapped since it was listed; it is then passed over
        // and what was painted below it stays.
        if (xcb_request_check(m_connection, xcb_composite_name_window_pixmap_checked(m_connection, top.window, pixmap)))
            continue;
        // The part is moved into the pixmap's own coordinates: root x 300 in a window whose
        // rectangle starts at 250 is column 50.
        const QImage content = image(pixmap, part.translated(-top.rect.topLeft()), top.opaque);
        xcb_free_pixmap(m_connection, pixmap);
        if (content.isNull())
            continue;
        // Windows of depth 32 carry alpha and are blended over what lies below; others replace it.
        painter.setCompositionMode(top.opaque ? QPainter::CompositionMode_Source : QPainter::CompositionMode_SourceOver);
        painter.drawImage(part.topLeft(), content);
    }
}

// Reads the pending pointer image and draws it on `shot`, whose top left corner is at `area`'s on
// the root. The answer is taken before the tests, so a null `shot` still leaves nothing queued.
void X11ScreenCapture::drawCursor(QImage& shot, const QRect& area, unsigned cursorAsked)
{
    auto cursor = own(xcb_xfixes_get_cursor_image_reply(
        m_connection, xcb_xfixes_get_cursor_image_cookie_t{cursorAsked}, nullptr));
    if (shot.isNull() || !cursor || cursor->width == 0 || cursor->height == 0)
        return;
    const quint32* argb = xcb_xfixes_get_cursor_image_cursor_image(cursor.get());
    // This image borrows the reply's memory, so `cursor` has to stay alive until the drawing is
    // done.
    const QImage image(reinterpret_cast<const uchar*>(argb), cursor->width, cursor->height, cursor->width * 4,
                       QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&shot);
    // The server reports where the hot spot is, not the image's corner: pointer x 500, hot spot 4
    // and an area from 100 put the corner at 396. Parts outside the picture are clipped by the
    // painter.
    painter.drawImage(QPoint(cursor->x - cursor->xhot - area.x(), cursor->y - cursor->yhot - area.y()), image);
}

} // namespace vimsel::platform
