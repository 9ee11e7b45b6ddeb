#pragma once

#include "jobpage/PageBoundModel.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// One picture of a gallery: from a public https address once its host
// passed the gate, or a picture of the job's output/; else the placeholder.
class GalleryImageModel : public PageBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source MEMBER m_source NOTIFY changed)
    // "loading", "image" or "placeholder".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QImage image READ image NOTIFY changed)

public:
    using PageBoundModel::PageBoundModel;

    QString state() const { return m_state; }
    QImage image() const { return m_image; }

    // Loads the picture once.
    Q_INVOKABLE void load();

private:
    void finish(const std::optional<QImage>& image);

    QString m_source;
    QString m_state = QStringLiteral("loading");
    QImage m_image;
    bool m_started = false;
};

} // namespace vimsel
