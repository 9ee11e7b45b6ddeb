#pragma once

#include "boards/BoardMetrics.h"
#include "boards/api/Board.h"

#include <QObject>

namespace vimsel {

// One open board: what it shows, replaced in place by an update, and the
// sizes fixed when it opened. Main thread.
class BoardModel : public QObject {
    Q_OBJECT

public:
    BoardModel(Board board, BoardMetrics metrics, QObject* parent = nullptr);

    const Board& board() const { return m_board; }
    const BoardMetrics& metrics() const { return m_metrics; }
    void setBoard(Board board);

Q_SIGNALS:
    void boardChanged();

private:
    Board m_board;
    BoardMetrics m_metrics;
};

} // namespace vimsel
