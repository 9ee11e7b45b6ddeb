#pragma once

#include <QImage>
#include <QPointer>
#include <QString>

#include <functional>

class QQmlEngine;
class QQmlImageProviderBase;

namespace vimsel {

// The images views show as "image://<id>/…", each the one `image` gives
// then. A view asks as it loads, so this is made before the view; while it
// lives it is the engine's provider of that id.
class ViewImages {
public:
    ViewImages(QQmlEngine& engine, const QString& id, std::function<QImage()> image);
    ~ViewImages();
    ViewImages(const ViewImages&) = delete;
    ViewImages& operator=(const ViewImages&) = delete;

private:
    QPointer<QQmlEngine> m_engine;
    QString m_id;
    QQmlImageProviderBase* m_provider;
};

} // namespace vimsel
