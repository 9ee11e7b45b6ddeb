#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRasterWindow>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>

namespace vimsel::test {

// What the X server shows on the screen: the root window's pixels, as the
// user sees them (with a compositor, what it blended; without one, every
// window's own pixels, clear ones black).
inline QImage screenPixels(const QRect& area)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return {};
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, qint16(area.x()), qint16(area.y()),
                      quint16(area.width()), quint16(area.height()), ~0u),
        nullptr);
    QImage image;
    // Depth 24 in 32-bit pixels: what Xvfb and every true-colour screen give.
    if (reply && reply->depth == 24 && xcb_get_image_data_length(reply) >= area.width() * area.height() * 4)
        image = QImage(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32)
                    .copy();
    std::free(reply);
    xcb_disconnect(connection);
    return image;
}

inline QRgb screenPixel(QPoint at)
{
    const QImage image = screenPixels(QRect(at, QSize(1, 1)));
    return image.isNull() ? 0 : image.pixel(0, 0) | 0xff000000;
}

// The pixel at `at` once it shows `colour`, or the last one read when it has
// not within `timeoutMs`. One read decides, so a compositor that repaints
// between two reads cannot fail a comparison that just succeeded.
inline QRgb screenPixelOnceItShows(QPoint at, QRgb colour, int timeoutMs = 10000)
{
    QRgb seen = screenPixel(at);
    for (int waited = 0; seen != colour && waited < timeoutMs; waited += 50) {
        QTest::qWait(50);
        seen = screenPixel(at);
    }
    return seen;
}

// The points of `points` where the screen does not show `colour`, for a message.
inline QString pointsNotShowing(const QList<QPoint>& points, QColor colour)
{
    QString out;
    for (const QPoint& point : points) {
        const QRgb seen = screenPixel(point);
        if (seen != colour.rgb())
            out += QStringLiteral("(%1,%2) shows %3; ").arg(point.x()).arg(point.y()).arg(QColor(seen).name());
    }
    return out;
}

// A managed window of one solid colour over the whole screen: what overlays
// are read against.
class SolidBackdrop : public QRasterWindow {
public:
    SolidBackdrop(QColor colour, const QRect& area)
        : m_colour(colour)
    {
        setFlags(Qt::FramelessWindowHint);
        setGeometry(area);
    }
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(0, 0), size()), m_colour); }

private:
    QColor m_colour;
};

} // namespace vimsel::test
