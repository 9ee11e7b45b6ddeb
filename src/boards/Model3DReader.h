#pragma once

#include "boards/api/Model3D.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace vimsel {

// Reads the "model" object of a board item into a Model3D. Forgiving: what
// it cannot use is dropped or replaced by a default; none only when no part
// is left. Pure.
class Model3DReader {
public:
    Model3DReader() = delete;

    static std::optional<Model3D> parse(const QJsonObject& model);
    // One element of "parts" at its position in the array (dropped ones
    // count too).
    static std::optional<Model3D::Part> part(const QJsonObject& part, int index);
    static std::optional<Model3D::Move> move(const QJsonObject& move);

    // The numbers among the first `max` elements of an array, each clamped
    // to ±limit (a Boolean counts as 1 or 0); none when it is no array.
    static std::optional<QList<double>> numberList(const QJsonValue& value, int max, double limit);
    // The first `maxLists` arrays read as numberList(max `maxEach`, limit
    // 10), keeping those with at least `minEach` numbers.
    static QList<QList<double>> numberLists(const QJsonValue& value, int maxLists, int maxEach, int minEach);

    static constexpr int maxParts = 60;
    static constexpr int maxLabels = 10;
    static constexpr int maxMoves = 16;
    static constexpr int primitiveBudget = 160;
};

} // namespace vimsel
