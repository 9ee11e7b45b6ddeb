#pragma once

#include "boards/ItemLook.h"

namespace vimsel {

// A 3-D model item as its still card: a cube and "3D view" where the scene
// will be. On the stage it sits on light-blue dotted paper; floating on its
// own it has a toolbar with the grip and the close button.
class ModelStillLook : public ItemLook {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its board item")
    Q_PROPERTY(bool stage READ stage CONSTANT)
    Q_PROPERTY(double cardHeight READ cardHeight CONSTANT)
    Q_PROPERTY(bool toolbar READ toolbar CONSTANT)
    Q_PROPERTY(double toolbarWidth READ toolbarWidth CONSTANT)

public:
    ModelStillLook(BoardMotion& motion, const BoardMetrics& metrics, bool stage, bool toolbar, double width,
                   double cardHeight, QObject* parent = nullptr);

    double implicitHeight() const override
    {
        return m_cardHeight + (m_toolbar ? 12 * scale() + toolbarHeight() : 0);
    }
    bool stage() const { return m_stage; }
    bool toolbar() const { return m_toolbar; }
    double cardHeight() const { return m_cardHeight; }
    double toolbarHeight() const { return 34 * scale(); }
    // The grip and the close button, 2 apart, inset 3 all round.
    double toolbarWidth() const { return (3 + 28 + 2 + 28 + 3) * scale(); }

private:
    bool m_stage;
    bool m_toolbar;
    double m_cardHeight;
};

} // namespace vimsel
