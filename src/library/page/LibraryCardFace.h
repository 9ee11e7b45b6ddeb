#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// A library card's drawn parts in one item: the picture on its dotted
// paper (or the kind's symbol where it has none), the kind's badge, the
// star while starred or hovered, and the resting look of the card's
// buttons along its foot. The buttons themselves are made over it only
// while the card is used; `controlsMade` leaves their look to them.
class LibraryCardFace : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Set to undefined: no picture.
    Q_PROPERTY(QImage image READ image WRITE setImage RESET resetImage NOTIFY changed)
    Q_PROPERTY(bool sketch MEMBER m_sketch NOTIFY changed)
    Q_PROPERTY(bool hasPicture MEMBER m_hasPicture NOTIFY changed)
    Q_PROPERTY(QString badge MEMBER m_badge NOTIFY changed)
    Q_PROPERTY(bool starred MEMBER m_starred NOTIFY changed)
    Q_PROPERTY(bool hovered MEMBER m_hovered NOTIFY changed)
    Q_PROPERTY(QStringList actions MEMBER m_actions NOTIFY changed)
    Q_PROPERTY(bool controlsMade MEMBER m_controlsMade NOTIFY changed)
    // Where the parts are drawn, in the item.
    Q_PROPERTY(double pictureHeight READ pictureHeight CONSTANT)
    Q_PROPERTY(QRectF pictureFrame READ pictureFrame NOTIFY changed)
    Q_PROPERTY(QRectF starFrame READ starFrame NOTIFY changed)
    Q_PROPERTY(bool showsPicture READ showsPicture NOTIFY changed)
    Q_PROPERTY(bool showsPlaceholder READ showsPlaceholder NOTIFY changed)
    Q_PROPERTY(bool showsStar READ showsStar NOTIFY changed)

public:
    explicit LibraryCardFace(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    void resetImage() { setImage(QImage()); }

    static double pictureHeight() { return 150; }
    // The frame the picture fits in: the paper inset by its margin.
    QRectF pictureFrame() const;
    QRectF starFrame() const;
    bool showsPicture() const { return m_hasPicture && !m_image.isNull(); }
    bool showsPlaceholder() const { return !m_hasPicture; }
    bool showsStar() const { return m_starred || m_hovered; }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void changed();

private:
    void paintPaper(QPainter* painter) const;
    void paintBadge(QPainter* painter) const;
    void paintStar(QPainter* painter) const;
    void paintControls(QPainter* painter) const;

    QImage m_image;
    bool m_sketch = false;
    bool m_hasPicture = false;
    QString m_badge;
    bool m_starred = false;
    bool m_hovered = false;
    QStringList m_actions;
    bool m_controlsMade = false;
};

} // namespace vimsel
