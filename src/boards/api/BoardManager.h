#pragma once

#include "boards/api/Board.h"

#include <QRectF>
#include <QString>

#include <optional>

class QWindow;

namespace vimsel {

// The open boards. Frames are global, y down. Main thread.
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
    // Closes the open board with that id; nothing when none is open.
    virtual void close(const QString& id) = 0;
    virtual void closeAll() = 0;
    // The panel of the open board with that id, or none.
    virtual QWindow* panel(const QString& id) const = 0;
    // The frame of the screen that holds the newest board's panel; none
    // without boards.
    virtual std::optional<QRectF> lastBoardScreenFrame() const = 0;
    // One line per open board, oldest first, for the next Talk prompt: its
    // id, ": " and the start of its JSON; empty without boards.
    virtual QString contextText() const = 0;
};

} // namespace vimsel
