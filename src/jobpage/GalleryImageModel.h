#pragma once

#include "jobpage/PageModel.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// One picture of a gallery: from a public https address once its host
// passed the gate, or a picture of the job's output/; else the placeholder.
class GalleryImageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PageModel* page MEMBER m_page NOTIFY changed)
    Q_PROPERTY(QString source MEMBER m_source NOTIFY changed)
    // "loading", "image" or "placeholder".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QImage image READ image NOTIFY changed)

public:
    using QObject::QObject;

    QString state() const { return m_state; }
    QImage image() const { return m_image; }

    // Loads the picture once.
    Q_INVOKABLE void load();

Q_SIGNALS:
    void changed();

private:
    void finish(const std::optional<QImage>& image);

    QPointer<PageModel> m_page;
    QString m_source;
    QString m_state = QStringLiteral("loading");
    QImage m_image;
    bool m_started = false;
};

} // namespace vimsel
