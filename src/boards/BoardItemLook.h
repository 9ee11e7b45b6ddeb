#pragma once

#include "boards/BoardEnvironment.h"
#include "boards/ItemLook.h"
#include "boards/api/Board.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vimsel {

// One item on a board: the view of its kind with the width it gets and, for
// pictures, the height they share; where it sits; and its entrance, hidden
// in its place until the board reveals it.
class BoardItemLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its board")
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(ItemLook* look READ look CONSTANT)
    Q_PROPERTY(double x READ x NOTIFY placed)
    Q_PROPERTY(double y READ y NOTIFY placed)
    Q_PROPERTY(double width READ width CONSTANT)
    Q_PROPERTY(double height READ height NOTIFY heightChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)

public:
    struct Place {
        double width = 0;
        int visuals = 0;
        bool floating = false;
        int index = 0;
        bool paired = false;
    };

    BoardItemLook(BoardMotion& motion, const BoardMetrics& metrics, const BoardEnvironment& environment,
                  const Board::Item& item, Place place, QObject* parent = nullptr);

    const QString& kind() const { return m_kind; }
    ItemLook* look() const { return m_look; }
    const Board::Item& item() const { return m_item; }
    const Place& place() const { return m_place; }
    double x() const { return m_x; }
    double y() const { return m_y; }
    double width() const { return m_place.width; }
    double height() const;
    // Revealed, or drawn into a still picture.
    bool visible() const;

    void setPosition(double x, double y);
    // The board reveals it now (with its entrance); `at once` shows it
    // without one.
    void reveal(bool atOnce);
    // The same item with new content in place (texts rewrite themselves);
    // false when its view cannot take it.
    bool update(const Board::Item& item);

    // The entrance, 0 to 1 (it may overshoot): opacity, and 10 points lower
    // before it.
    Q_INVOKABLE double entrance(double time) const;

    // The height of a picture sharing the board with `visuals` others, by
    // the factors for one, two and three or more.
    static double pictureHeight(const BoardMetrics& metrics, double width, int visuals, double one, double two,
                                double more);
    static QString kindName(const Board::Item& item);

Q_SIGNALS:
    void placed();
    void heightChanged();
    void visibleChanged();

private:
    BoardMotion& m_motion;
    QString m_kind;
    Board::Item m_item;
    Place m_place;
    double m_x = 0;
    double m_y = 0;
    ItemLook* m_look = nullptr;
    std::optional<double> m_revealedAt;
};

} // namespace vimsel
