#pragma once

#include "cards/api/WebImage.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>

namespace vimsel {

class WebLookups;

// The pageable row of photo thumbnails: which pictures show, the caption
// under them and the pager. Thumbnails come through the lookups' download,
// never straight from their address.
class ImageStrip : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the result card")
    Q_PROPERTY(int first READ first NOTIFY changed)
    Q_PROPERTY(int hovered READ hovered NOTIFY changed)
    Q_PROPERTY(QVariantList shown READ shown NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(bool showsPager READ showsPager NOTIFY changed)
    Q_PROPERTY(QString counter READ counter NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)

public:
    enum class Thumbnail { Loading, Loaded, Failed };
    Q_ENUM(Thumbnail)

    static constexpr int page = 3;
    static constexpr int maxShown = 4;

    ImageStrip(WebLookups* lookups, std::function<void(const QUrl&)> openLink, QObject* parent = nullptr);

    // A new strip: from the first picture, nothing hovered.
    void setImages(const QList<WebImage>& images);
    const QList<WebImage>& images() const { return m_images; }

    int first() const { return m_first; }
    int hovered() const { return m_hovered; }
    // The indices shown: from `first`, at most 4 (the fourth peeks).
    QVariantList shown() const;
    QString caption() const;
    bool showsPager() const { return m_images.size() >= maxShown; }
    QString counter() const;
    bool canGoBack() const { return m_first >= 1; }
    bool canGoForward() const { return m_first + page < m_images.size(); }

    Q_INVOKABLE void back();
    Q_INVOKABLE void forward();
    Q_INVOKABLE void enter(int index);
    Q_INVOKABLE void leave(int index);
    // Opens the picture's page, else the full picture, when it is a web address.
    Q_INVOKABLE void open(int index);
    Q_INVOKABLE QString title(int index) const;
    Q_INVOKABLE int thumbnailState(int index) const;
    Q_INVOKABLE QImage thumbnail(int index) const;

Q_SIGNALS:
    void changed();
    void thumbnailChanged(int index);

private:
    static QCoro::Task<> load(QPointer<ImageStrip> self, int generation, int index, QUrl url);

    WebLookups* m_lookups;
    std::function<void(const QUrl&)> m_openLink;
    QList<WebImage> m_images;
    QList<Thumbnail> m_states;
    QList<QImage> m_thumbnails;
    int m_first = 0;
    int m_hovered = -1;
    int m_generation = 0;
};

} // namespace vimsel
