#pragma once

#include "cards/MapRenderer.h"
#include "cards/WebServiceAddresses.h"

namespace vimsel {

// Maps drawn from 256-pixel square tiles of one tile server, darkened, with
// the map's credit in a corner. A tile that does not come gives no map.
class TileMapRenderer final : public MapRenderer {
public:
    explicit TileMapRenderer(WebServiceAddresses addresses);

    QCoro::Task<std::optional<MapPicture>> render(QRectF area, QSize size) override;

    // The zoom whose tiles are at least as fine as `pixelsPerMapPoint`.
    static int zoomFor(double pixelsPerMapPoint);
    // The tile's address from the server's template.
    QUrl tileURL(int zoom, int x, int y) const;

    static constexpr int tileSide = 256;
    static constexpr int deepestZoom = 19;

private:
    WebServiceAddresses m_addresses;
};

} // namespace vimsel
