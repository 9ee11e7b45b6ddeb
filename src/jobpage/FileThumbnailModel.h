#pragma once

#include "jobpage/PageBoundModel.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vimsel {


// The thumbnail of one output file: asked for once per file, and a late
// answer for a file no longer wanted is dropped.
class FileThumbnailModel : public PageBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QImage image READ image NOTIFY changed)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY changed)

public:
    using PageBoundModel::PageBoundModel;

    QImage image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }
    const std::optional<QString>& requested() const { return m_requested; }

    // Asks for the thumbnail of the named output file, unless it was asked
    // already or the file is not a regular file of at most 100,000,000 bytes.
    Q_INVOKABLE void load();

private:
    QString m_name;
    QImage m_image;
    std::optional<QString> m_requested;
};

} // namespace vimsel
