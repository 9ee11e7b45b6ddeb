#pragma once

#include "boards/api/Board.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>

namespace vimsel {

// Reads the Board JSON the assistant writes. Forgiving: unknown keys are
// ignored, a value of the wrong type counts as absent, texts are cut and
// lists shortened; a board is rejected only when the text is not a JSON
// object or nothing usable is left. Pure.
class BoardReader {
public:
    BoardReader() = delete;

    enum class Rejection { notJSON, noUsableItems };

    static std::variant<Board, Rejection> read(const QString& text);
    static std::optional<Board> parse(const QString& text);

    static std::optional<Board::Item> item(const QJsonObject& item);
    // One element of a flow or timeline list.
    static std::optional<Board::Tile> tile(const QJsonValue& value);
    // The usable tiles among the first 10 elements of an array.
    static QList<Board::Tile> tiles(const QJsonValue& value);
    static std::optional<Board::Bar> bar(const QJsonValue& value);
    // A page's lines, bullets marked, joined and cut.
    static QString pageText(const QJsonValue& value);

    static constexpr qsizetype maxBytes = 59'999;
    static constexpr int maxItems = 8;
};

} // namespace vimsel
