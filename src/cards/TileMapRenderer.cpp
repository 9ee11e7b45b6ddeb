#include "cards/TileMapRenderer.h"

#include "cards/MapGeometry.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <memory>
#include <vector>

namespace vimsel {

namespace {

constexpr qint64 maxTileBytes = 1'000'000;
const QColor darkening(0, 0, 0, 115);
const QColor background(22, 22, 29);

struct Tile {
    int column = 0;
    int row = 0;
    // Its column on the map, which may lie past the date line.
    int placedColumn = 0;
};

QCoro::Task<std::optional<QImage>> fetchTile(QUrl url, WebRequestOptions options)
{
    auto fetch = fetchWebData(url, "image/png,image/*", std::nullopt, options);
    const std::optional<QByteArray> bytes = co_await fetch;
    if (!bytes)
        co_return std::nullopt;
    QImage image = QImage::fromData(*bytes);
    if (image.isNull())
        co_return std::nullopt;
    co_return image;
}

} // namespace

QPointF MapPicture::pointFor(const QPointF& mapPoint) const
{
    if (shown.width() <= 0 || shown.height() <= 0)
        return {-1, -1};
    return {(mapPoint.x() - shown.left()) * image.width() / shown.width(),
            (mapPoint.y() - shown.top()) * image.height() / shown.height()};
}

TileMapRenderer::TileMapRenderer(WebServiceAddresses addresses) : m_addresses(std::move(addresses)) {}

int TileMapRenderer::zoomFor(double pixelsPerMapPoint)
{
    // At zoom z a map point is 2^(z - 20) tile pixels.
    if (!std::isfinite(pixelsPerMapPoint) || pixelsPerMapPoint <= 0)
        return 0;
    const double zoom = std::ceil(20 + std::log2(pixelsPerMapPoint) - 1e-9);
    return static_cast<int>(std::clamp(zoom, 0.0, static_cast<double>(deepestZoom)));
}

QUrl TileMapRenderer::tileURL(int zoom, int x, int y) const
{
    QString address = m_addresses.tiles;
    address.replace(QLatin1String("{z}"), QString::number(zoom));
    address.replace(QLatin1String("{x}"), QString::number(x));
    address.replace(QLatin1String("{y}"), QString::number(y));
    return QUrl(address, QUrl::StrictMode);
}

QCoro::Task<std::optional<MapPicture>> TileMapRenderer::render(QRectF area, QSize size)
{
    if (size.isEmpty() || !area.isValid())
        co_return std::nullopt;
    MapPicture picture;
    picture.shown = MapGeometry::fitted(area, QSizeF(size));
    const double scale = size.width() / picture.shown.width();
    const int zoom = zoomFor(scale);
    const int tilesAcross = 1 << zoom;
    const double tileMapPoints = MapGeometry::worldSide / tilesAcross;

    QList<Tile> tiles;
    const int firstColumn = static_cast<int>(std::floor(picture.shown.left() / tileMapPoints));
    const int lastColumn = static_cast<int>(std::floor(picture.shown.right() / tileMapPoints));
    const int firstRow = std::max(0, static_cast<int>(std::floor(picture.shown.top() / tileMapPoints)));
    const int lastRow = std::min(tilesAcross - 1, static_cast<int>(std::floor(picture.shown.bottom() / tileMapPoints)));
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column)
            tiles.append({((column % tilesAcross) + tilesAcross) % tilesAcross, row, column});
    }

    WebRequestOptions options = m_addresses.requests;
    options.userAgent = m_addresses.identity;
    options.maxBytes = std::min(options.maxBytes, maxTileBytes);
    // All tiles at once; the picture waits for every one.
    std::vector<QCoro::Task<std::optional<QImage>>> fetches;
    for (const Tile& tile : tiles)
        fetches.push_back(fetchTile(tileURL(zoom, tile.column, tile.row), options));

    picture.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    picture.image.fill(background);
    QPainter painter(&picture.image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    bool complete = true;
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        const std::optional<QImage> image = co_await fetches[static_cast<size_t>(i)];
        if (!image) {
            complete = false;
            continue;
        }
        const QPointF origin = picture.pointFor(QPointF(tiles[i].placedColumn * tileMapPoints, tiles[i].row * tileMapPoints));
        painter.drawImage(QRectF(origin, QSizeF(tileMapPoints * scale, tileMapPoints * scale)), *image);
    }
    if (!complete)
        co_return std::nullopt;
    painter.fillRect(picture.image.rect(), darkening);

    const QString credit = QStringLiteral("\u00a9 OpenStreetMap contributors");
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QRectF label(size.width() - metrics.horizontalAdvance(credit) - 8, size.height() - metrics.height() - 2,
                       metrics.horizontalAdvance(credit) + 8, metrics.height() + 2);
    painter.fillRect(label, QColor(0, 0, 0, 140));
    painter.setPen(QColor(255, 255, 255, 200));
    painter.drawText(label, Qt::AlignCenter, credit);
    painter.end();
    co_return picture;
}

} // namespace vimsel
