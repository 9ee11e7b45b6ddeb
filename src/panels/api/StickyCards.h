#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vimsel {

// The saved sticky cards.
class StickyCards {
public:
    virtual ~StickyCards() = default;
    virtual void load() = 0;
    // One [STICKY] reply line's JSON object: true when a card was made or
    // changed.
    virtual bool apply(const QByteArray& payload)
    {
        (void)payload;
        return false;
    }
    // The cards for the Talk prompt, one line each; none without cards.
    virtual std::optional<QString> contextText() const { return std::nullopt; }
};

} // namespace vimsel
