#include "platform/capture/X11ScreenCapture.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <xcb/composite.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>

namespace vimsel::platform {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> own(T* reply)
{
    return Reply<T>(reply, &std::free);
}

ScreenImage screenImage(QImage& shot)
{
    shot.convertTo(QImage::Format_ARGB32_Premultiplied);
    ScreenImage out;
    out.size = shot.size();
    out.pixels = QByteArray(reinterpret_cast<const char*>(shot.constBits()), shot.sizeInBytes());
    return out;
}

} // namespace

X11ScreenCapture::X11ScreenCapture(const QString& display)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.toLocal8Bit().constData(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(c);
        return;
    }
    m_connection = c;
    m_root = screens.data->root;
    if (auto version = own(xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
        version && (version->major_version > 0 || version->minor_version >= 2)) {
        // Automatic redirection changes nothing on screen; a compositor's
        // manual redirection may come and go beside it.
        m_composite = !xcb_request_check(
            c, xcb_composite_redirect_subwindows_checked(c, m_root, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    }
    if (auto version = own(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr)))
        m_xfixes = version->major_version >= 1;
}

X11ScreenCapture::~X11ScreenCapture()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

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

QCoro::Task<ScreenCapture::Result> X11ScreenCapture::capture(Request request)
{
    if (!m_connection)
        co_return Result{std::nullopt, QStringLiteral("No X display to capture.")};
    // Named before the co_await: GCC 12 destroys a temporary there twice.
    std::function<Result()> job = [this, request] { return grab(request); };
    Result result = co_await m_worker.run<Result>(std::move(job));
    co_return result;
}

QImage X11ScreenCapture::image(quint32 drawable, const QRect& rect, bool opaque)
{
    auto reply = own(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, qint16(rect.x()), qint16(rect.y()),
                      quint16(rect.width()), quint16(rect.height()), ~0u),
        nullptr));
    if (!reply || reply->depth < 24 || xcb_get_image_data_length(reply.get()) < rect.width() * rect.height() * 4)
        return {};
    // The picture keeps the reply's own buffer.
    uchar* data = xcb_get_image_data(reply.get());
    return QImage(data, rect.width(), rect.height(), rect.width() * 4,
                  opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied, &std::free, reply.release());
}

ScreenCapture::Result X11ScreenCapture::grab(const Request& request)
{
    auto geometry = own(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_root), nullptr));
    if (!geometry)
        return {std::nullopt, QStringLiteral("The X display went away.")};
    const QRect area = request.area.intersected(QRect(0, 0, geometry->width, geometry->height));
    if (area.isEmpty() || request.size.isEmpty())
        return {std::nullopt, QStringLiteral("Nothing to capture there.")};
    QImage shot = image(m_root, area, true);
    if (shot.isNull())
        return {std::nullopt, QStringLiteral("The screen could not be read.")};
    if (request.leaveOutPid != 0 && m_composite)
        compose(shot, area, request);
    if (request.cursor && m_xfixes)
        drawCursor(shot, area);
    if (shot.size() != request.size)
        shot = shot.scaled(request.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {screenImage(shot), {}};
}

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
    while (true) {
        auto tree = own(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, top), nullptr));
        if (!tree)
            return {WindowShot::State::gone, std::nullopt};
        if (tree->parent == m_root || tree->parent == XCB_WINDOW_NONE)
            break;
        top = tree->parent;
    }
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
        if (visible != rootRect) {
            QImage whole(rootRect.size(), QImage::Format_RGB32);
            whole.fill(Qt::black);
            QPainter(&whole).drawImage(visible.topLeft() - rootRect.topLeft(), shot);
            shot = whole;
        }
    }
    if (cursor && m_xfixes)
        drawCursor(shot, rootRect);
    return {WindowShot::State::shown, screenImage(shot)};
}

// The window carrying _NET_WM_PID: the window itself, or the client a
// window manager's frame holds.
quint32 X11ScreenCapture::clientOf(quint32 window, int depth)
{
    const quint32 pidAtom = atom("_NET_WM_PID");
    auto pid = own(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) == 4)
        return window;
    if (depth == 0)
        return 0;
    auto tree = own(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (const quint32 client = clientOf(children[i], depth - 1))
            return client;
    return 0;
}

void X11ScreenCapture::compose(QImage& shot, const QRect& area, const Request& request)
{
    auto tree = own(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return;
    struct Top {
        quint32 window;
        QRect rect;
        bool opaque;
        bool leftOut;
    };
    std::vector<Top> tops;  // bottom to top
    QRegion hidden;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Every question goes out before the first answer is read.
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies(size_t(std::max(0, count)));
    std::vector<xcb_get_geometry_cookie_t> geometryCookies(size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        attributeCookies[size_t(i)] = xcb_get_window_attributes(m_connection, children[i]);
        geometryCookies[size_t(i)] = xcb_get_geometry(m_connection, children[i]);
    }
    for (int i = 0; i < count; ++i) {
        const quint32 window = children[i];
        auto attributes = own(xcb_get_window_attributes_reply(m_connection, attributeCookies[size_t(i)], nullptr));
        auto geometry = own(xcb_get_geometry_reply(m_connection, geometryCookies[size_t(i)], nullptr));
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE
            || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        const int border = geometry->border_width;
        const QRect rect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
        if (!rect.intersects(area))
            continue;
        bool leftOut = false;
        if (const quint32 client = clientOf(window, 2)) {
            auto pid = own(xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, client, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1),
                nullptr));
            const qint64 owner = pid && xcb_get_property_value_length(pid.get()) == 4
                ? *static_cast<const quint32*>(xcb_get_property_value(pid.get()))
                : 0;
            leftOut = owner == request.leaveOutPid && !request.keepWindows.contains(client)
                && !request.keepWindows.contains(window);
        }
        if (leftOut)
            hidden += rect.intersected(area);
        tops.push_back({window, rect, geometry->depth != 32, leftOut});
    }
    if (hidden.isEmpty())
        return;

    QPainter painter(&shot);
    painter.translate(-area.topLeft());
    painter.setClipRegion(hidden.translated(0, 0));
    painter.fillRect(hidden.boundingRect(), Qt::black);
    for (const Top& top : tops) {
        if (top.leftOut)
            continue;
        const QRect part = top.rect.intersected(hidden.boundingRect());
        if (part.isEmpty())
            continue;
        const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
        if (xcb_request_check(m_connection, xcb_composite_name_window_pixmap_checked(m_connection, top.window, pixmap)))
            continue;
        const QImage content = image(pixmap, part.translated(-top.rect.topLeft()), top.opaque);
        xcb_free_pixmap(m_connection, pixmap);
        if (content.isNull())
            continue;
        painter.setCompositionMode(top.opaque ? QPainter::CompositionMode_Source : QPainter::CompositionMode_SourceOver);
        painter.drawImage(part.topLeft(), content);
    }
}

void X11ScreenCapture::drawCursor(QImage& shot, const QRect& area)
{
    auto cursor = own(xcb_xfixes_get_cursor_image_reply(m_connection, xcb_xfixes_get_cursor_image(m_connection), nullptr));
    if (!cursor || cursor->width == 0 || cursor->height == 0)
        return;
    const quint32* argb = xcb_xfixes_get_cursor_image_cursor_image(cursor.get());
    const QImage image(reinterpret_cast<const uchar*>(argb), cursor->width, cursor->height, cursor->width * 4,
                       QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&shot);
    painter.drawImage(QPoint(cursor->x - cursor->xhot - area.x(), cursor->y - cursor->yhot - area.y()), image);
}

} // namespace vimsel::platform
