#pragma once

#include "boards/api/Board.h"

#include <QRectF>
#include <QString>

#include <optional>

namespace vimsel {

// The open boards. Main thread.
class BoardManager {
public:
    virtual ~BoardManager() = default;
    // The board of a board JSON text, or none when it cannot be read.
    virtual std::optional<Board> parse(const QString& json) const = 0;
    // How many boards are open.
    virtual int openCount() const = 0;
    // Shows a new board, or updates the open one with the same id, on the
    // display at `zoom`; false when it was not shown.
    virtual bool show(const QString& json, const QRectF& display, double zoom) = 0;
    virtual bool isShowing(const QString& id) const = 0;
    virtual void closeAll() = 0;
};

} // namespace vimsel
