#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The symbols of our views, drawn as strokes in one colour and named as
// the views name them: "xmark", the chevrons ("chevron.up", "chevron.left",
// …), "exclamationmark.triangle", "mark" (the brand mark at rest), the job page's ("checkmark", "folder",
// "doc", "clock", arrows, pins, travel marks, …), the settings pages' ("house",
// "gearshape", "checkmark.shield", …) and the settings kit's
// ("magnifyingglass", "trash", "app", …), the library page's ("star",
// "ellipsis", "cube", "text.bubble", …), the meeting page's ("pencil",
// "play.fill", "video.slash") and the extension set-up card's
// ("puzzlepiece.extension") and the welcome's ("mic", "message",
// "keyboard", …). An unknown name draws nothing.
// Sized by the point size of the text it stands beside.
class StrokeSymbol : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(double pointSize MEMBER m_pointSize NOTIFY changed)

public:
    explicit StrokeSymbol(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

    // Whether `name` is one of the symbols drawn.
    static bool knows(const QString& name);
    // The strokes of a symbol in a unit square (y down); filled parts apart.
    struct Drawing {
        QPainterPath strokes;
        QPainterPath fills;
        // Strokes cut out of the fills (the cross of "xmark.circle.fill").
        QPainterPath cuts;
    };
    static Drawing drawing(const QString& name);
    // Paints the symbol `name` centred in `box`, as the item paints it.
    static void paintSymbol(QPainter* painter, const QString& name, const QRectF& box, const QColor& color);

Q_SIGNALS:
    void changed();

private:
    QString m_name;
    QColor m_color = Qt::white;
    double m_pointSize = 11;
};

} // namespace vimsel
