#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// Draws a picture scaled to fill the item, cropped to its shape, or with
// `fits` scaled to fit inside it.
class ThumbnailItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Set to undefined: no image.
    Q_PROPERTY(QImage image READ image WRITE setImage RESET resetImage NOTIFY imageChanged)
    Q_PROPERTY(bool fits MEMBER m_fits NOTIFY imageChanged)

public:
    explicit ThumbnailItem(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    void resetImage() { setImage(QImage()); }
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void imageChanged();

private:
    QImage m_image;
    bool m_fits = false;
};

} // namespace vimsel
