#include "kit/surface/ViewImages.h"

#include <QQmlEngine>
#include <QQuickImageProvider>

namespace vimsel {

namespace {

class Provider final : public QQuickImageProvider {
public:
    explicit Provider(std::function<QImage()> image)
        : QQuickImageProvider(QQuickImageProvider::Image)
        , m_image(std::move(image))
    {
    }
    QImage requestImage(const QString&, QSize* size, const QSize&) override
    {
        const QImage image = m_image();
        if (size)
            *size = image.size();
        return image;
    }

private:
    std::function<QImage()> m_image;
};

} // namespace

ViewImages::ViewImages(QQmlEngine& engine, const QString& id, std::function<QImage()> image)
    : m_engine(&engine)
    , m_id(id)
    , m_provider(new Provider(std::move(image)))
{
    engine.addImageProvider(id, m_provider);
}

ViewImages::~ViewImages()
{
    // Another one of this id may have taken its place.
    if (m_engine && m_engine->imageProvider(m_id) == m_provider)
        m_engine->removeImageProvider(m_id);
}

} // namespace vimsel
