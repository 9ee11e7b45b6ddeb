#pragma once

#include "onboarding/DeskCardMotion.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QRectF>
#include <QTextLayout>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace vimsel {

// One desk card: a paper with its tag, title and text over a soft shadow of
// the same shape, drawn together into one picture at the window's pixel
// ratio, which the scene shows turned by the card's tilt. The picture is
// drawn again only when the card, its width, the look, the pixel ratio or
// the shadow change. Under the pointer the card straightens and lifts and
// its shadow deepens; pressed it shrinks (its motion; QML applies the turn,
// the lift and the scale).
class DeskCard : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // One of DeskObjectsModel's cards.
    Q_PROPERTY(QVariantMap card READ card WRITE setCard NOTIFY cardChanged)
    Q_PROPERTY(DeskCardMotion* motion READ motion CONSTANT)
    Q_PROPERTY(QString text READ text NOTIFY cardChanged)
    Q_PROPERTY(QColor fill READ fill NOTIFY cardChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY laidOut)
    // Where the card's text lies, in the card's coordinates.
    Q_PROPERTY(QRectF textBox READ textBox NOTIFY laidOut)

public:
    // Clear space around the picture, so that its edges fade out when it is
    // shown turned.
    static constexpr double margin = 2;

    explicit DeskCard(QQuickItem* parent = nullptr);

    QVariantMap card() const { return m_card; }
    void setCard(const QVariantMap& card);
    DeskCardMotion* motion() { return &m_motion; }
    QString text() const;
    QColor fill() const;
    int lineCount() const { return m_lineCount; }
    QRectF textBox() const { return m_textBox; }


Q_SIGNALS:
    void cardChanged();
    void laidOut();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void updatePolish() override;
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    // One of the card's texts, laid out at its place.
    struct Text {
        std::unique_ptr<QTextLayout> layout;
        QColor color;
        QPointF at;
    };
    bool butter() const;
    double radius() const;
    // Where the shadow lies now: the paper's box scaled about its middle and dropped.
    QRectF shadow() const;
    // The card's picture at `ratio` device pixels a point, covering
    // pictureBox(): the shadow as the motion has it, the paper, its texts.
    QImage picture(double ratio) const;
    // What the picture covers in the card's coordinates: the paper and the
    // shadow at its furthest, with `margin` clear around them.
    QRectF pictureBox() const;

    // Lays the texts out at the card's width: its height, text box and texts.
    void layOut();
    // The picture is made again at the next polish.
    void redraw();

    QVariantMap m_card;
    DeskCardMotion m_motion;
    std::vector<Text> m_texts;
    int m_lineCount = 0;
    QRectF m_textBox;
    // Made at polish, taken by the next paint.
    QImage m_picture;
    bool m_pictureNew = false;
    double m_drawnRatio = 0;
    QRectF m_drawnShadow;
};

} // namespace vimsel
