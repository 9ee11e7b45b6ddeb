#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <optional>

namespace vimsel {

// One to-do row of a sticky card.
struct StickyRow {
    static constexpr int textLimit = 80;
    QUuid id;
    QString text;
    bool done = false;
    bool operator==(const StickyRow&) const = default;
};

// A paper to-do card on the desktop, as kept in stickies.json.
struct StickyCard {
    static constexpr int titleLimit = 40;
    static constexpr int rowLimit = 12;
    QUuid id;
    QString title;
    QList<StickyRow> rows;
    QDateTime created;
    std::optional<QDateTime> expires;
    // Top-left corner of its panel after a drag, y-up screen points.
    std::optional<QPointF> origin;
    bool collapsed = false;

    int doneCount() const;
    bool allDone() const { return !rows.isEmpty() && doneCount() == rows.size(); }
    bool operator==(const StickyCard&) const = default;

    // The file: a pretty-printed array; decoding fails on any bad card.
    static QByteArray encode(const QList<StickyCard>& cards);
    static std::optional<QList<StickyCard>> decode(const QByteArray& bytes);
};

} // namespace vimsel
