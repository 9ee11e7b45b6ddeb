#pragma once

#include "kit/overlay/DrawnOutline.h"
#include "kit/SpringMotion.h"
#include "screen/OrbSkin.h"

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QVariantAnimation>

#include <optional>

namespace vimsel {

// The cursor's drawn body, centred on its item's centre: one of six skins
// in the ink colour. The owner sets the look, then calls rebuild().
class OrbItem : public QQuickPaintedItem, public DrawnOutline {
    Q_OBJECT

public:
    // The item's side in points; the body is drawn round its centre.
    static constexpr double side = 96;

    explicit OrbItem(QQuickItem* parent = nullptr);

    OrbSkin skin;
    QColor color{255, 106, 43};
    QString ink = QStringLiteral("aurora");
    // No keyed animations: fixed at creation from Reduce Motion.
    const bool still;

    // Redraws every part for skin, size and colour.
    void rebuild();
    // Stops the landing and badge animations and shows the rest look.
    void applyState();
    // The squash on arriving at a drawing; nothing when still or for the
    // pointer skin.
    void landing();
    // The symbol on the pointer skin's badge; none (or another skin) hides it.
    void showBadge(const std::optional<QString>& symbol);
    bool badgeShown() const { return m_badgeShown; }
    bool landingRunning() const { return m_landing.state() == QAbstractAnimation::Running; }
    void setBodyScale(double scale);
    // Renders the body as `paint` draws it, at `pixelRatio`.
    QImage bodyImage(double pixelRatio) const;

    void paint(QPainter* painter) override;
    // The body of the skin, without its shadow and the fading press ring.
    QPainterPath drawnOutline() const override;

private:
    void paintBody(QPainter& painter) const;
    void drawGlass() const;
    void refreshTransform();

    // The glass skin's picture and outline, drawn on first use after rebuild().
    mutable QImage m_glass;
    mutable QPainterPath m_glassOutline;
    mutable bool m_glassDrawn = true;
    QImage m_glyph;
    bool m_badgeShown = false;
    double m_bodyScale = 1;
    double m_squash = 1;
    double m_pressScale = 1;
    double m_pressOpacity = 0;
    SpringMotion m_pop{0.628, 0.55, 1, 0, 1};
    QTimer m_popTimer;
    QVariantAnimation m_landing;
};

// One ghost of the cursor's trail for a skin.
class GhostItem : public QQuickPaintedItem, public DrawnOutline {
    Q_OBJECT

public:
    GhostItem(const OrbSkin& skin, const OrbSkin::Ghost& ghost, const QColor& color, const QString& ink,
              QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
    QPainterPath drawnOutline() const override;

private:
    OrbSkin m_skin;
    OrbSkin::Ghost m_ghost;
    QColor m_color;
    QString m_ink;
    mutable QPainterPath m_outline;
};

} // namespace vimsel
