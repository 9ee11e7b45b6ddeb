#include "boards/BoardModel.h"

namespace vimsel {

BoardModel::BoardModel(Board board, BoardMetrics metrics, QObject* parent)
    : QObject(parent)
    , m_board(std::move(board))
    , m_metrics(metrics)
{
}

void BoardModel::setBoard(Board board)
{
    m_board = std::move(board);
    Q_EMIT boardChanged();
}

} // namespace vimsel
