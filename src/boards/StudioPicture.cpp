#include "boards/StudioPicture.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace vimsel {

StudioPicture::StudioPicture(QQuick3DObject* parent)
    : QQuick3DTextureData(parent)
{
    const QImage picture = draw();
    setSize(picture.size());
    setFormat(QQuick3DTextureData::RGBA8);
    setHasTransparency(false);
    setTextureData(QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()));
}

QImage StudioPicture::draw()
{
    constexpr int width = 512, height = 256;
    QImage picture(width, height, QImage::Format_RGBA8888);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(0.5, QColor::fromRgbF(0.6f, 0.6f, 0.6f));
    gradient.setColorAt(1, QColor::fromRgbF(0.12f, 0.12f, 0.12f));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::NoPen);
    // The boxes are placed from the bottom left, y upward.
    painter.setBrush(QColor::fromRgbF(1.0f, 0.85f, 0.78f, 0.32f));
    painter.drawEllipse(QRectF(40, height - 150 - 70, 160, 70));
    painter.setBrush(QColor::fromRgbF(0.8f, 0.9f, 1.0f, 0.3f));
    painter.drawEllipse(QRectF(320, height - 140 - 60, 150, 60));
    return picture;
}

} // namespace vimsel
