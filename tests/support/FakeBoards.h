#pragma once

#include "boards/api/BoardManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QUuid>

namespace vimsel::test {

// Boards read from the JSON's "id" and "title" (a JSON object with an
// "items" array is a board); shows are recorded, the latest per id open.
class FakeBoardManager final : public BoardManager {
public:
    struct Show {
        QString json;
        QRectF display;
        double zoom = 1;
    };
    QList<Show> shows;
    QStringList open;

    std::optional<Board> parse(const QString& json) const override
    {
        const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
        if (!document.isObject() || !document.object().value(QStringLiteral("items")).isArray())
            return std::nullopt;
        const QJsonObject object = document.object();
        QString id = object.value(QStringLiteral("id")).toString();
        if (id.isEmpty())
            id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Board board;
        board.id = id;
        board.title = object.value(QStringLiteral("title")).toString();
        board.json = json;
        return board;
    }
    int openCount() const override { return int(open.size()); }
    bool show(const QString& json, const QRectF& display, double zoom) override
    {
        const std::optional<Board> board = parse(json);
        if (!board)
            return false;
        shows.append({json, display, zoom});
        if (!open.contains(board->id))
            open << board->id;
        return true;
    }
    bool isShowing(const QString& id) const override { return open.contains(id); }
    void close(const QString& id) override { open.removeAll(id); }
    void closeAll() override { open.clear(); }
    QWindow* panel(const QString&) const override { return nullptr; }
    std::optional<QRectF> lastBoardScreenFrame() const override { return std::nullopt; }
    QString contextText() const override { return {}; }

    // A board of `items` entries.
    static QString json(const QString& id, const QString& title, int items = 2)
    {
        QString list;
        for (int i = 0; i < items; ++i)
            list += QStringLiteral("%1{\"kind\":\"note\",\"text\":\"n%2\"}").arg(i ? "," : "").arg(i);
        return QStringLiteral("{\"id\":\"%1\",\"title\":\"%2\",\"items\":[%3]}").arg(id, title, list);
    }
};

} // namespace vimsel::test
