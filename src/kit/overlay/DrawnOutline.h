#pragma once

#include <QPainterPath>

class QPen;

namespace vimsel {

// An item that draws less than its box says where it draws, in its own
// coordinates: what an overlay without a compositor is cut to.
class DrawnOutline {
public:
    virtual ~DrawnOutline() = default;
    virtual QPainterPath drawnOutline() const = 0;
};

// What `pen` covers along `path`: width, caps, joins and dashes (so a
// stroke drawn up to its end only covers the drawn part).
QPainterPath strokeOutline(const QPainterPath& path, const QPen& pen);

} // namespace vimsel
