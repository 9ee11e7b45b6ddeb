#pragma once

#include "boards/BoardEnvironment.h"
#include "boards/BoardColors.h"
#include "boards/WrittenTextLook.h"

#include <QColor>

namespace vimsel {

// A note: a small tilted card headed "NOTE" whose text writes itself in;
// a yellow square sticky note unless its colour names blue, red, green or
// pink, which make a rounded card of that tone.
class NoteItemLook : public ItemLook {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its board item")
    Q_PROPERTY(bool sticky READ sticky CONSTANT)
    Q_PROPERTY(QColor labelColor READ labelColor CONSTANT)
    Q_PROPERTY(QColor paper READ paper CONSTANT)
    Q_PROPERTY(QFont labelFont READ labelFont CONSTANT)
    Q_PROPERTY(QRectF card READ card NOTIFY changed)
    Q_PROPERTY(double radius READ radius CONSTANT)
    Q_PROPERTY(double padding READ padding CONSTANT)
    Q_PROPERTY(double spacing READ spacing CONSTANT)
    Q_PROPERTY(double tilt READ tilt CONSTANT)
    Q_PROPERTY(WrittenTextLook* text READ text CONSTANT)

public:
    struct Style {
        QColor label;
        QColor paper;
        bool sticky = true;
    };
    static Style style(ColorFamily family);

    NoteItemLook(BoardMotion& motion, const BoardMetrics& metrics, const BoardEnvironment& environment,
                 const Board::Note& note, double width, double tilt, QObject* parent = nullptr);

    double implicitHeight() const override { return 4 * scale() + card().height() + 8 * scale(); }
    bool sticky() const { return m_style.sticky; }
    QColor labelColor() const { return m_style.label; }
    QColor paper() const { return m_style.paper; }
    QFont labelFont() const;
    // The card inside the item, before its tilt.
    QRectF card() const;
    double radius() const { return (sticky() ? 6 : 16) * scale(); }
    double padding() const { return (sticky() ? 18 : 16) * scale(); }
    double spacing() const { return (sticky() ? 8 : 6) * scale(); }
    double tilt() const { return m_tilt; }
    WrittenTextLook* text() const { return m_text; }
    bool update(const Board::Item& item) override;

    // The card's width for a text of `characters` offered `width`.
    static double cardWidth(int characters, bool sticky, double width, double scale);

protected:
    void onBegin() override { m_text->begin(); }

private:
    Style m_style;
    double m_tilt;
    double m_cardWidth;
    WrittenTextLook* m_text;
};

} // namespace vimsel
