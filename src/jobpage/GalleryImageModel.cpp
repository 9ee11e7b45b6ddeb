#include "jobpage/GalleryImageModel.h"

#include "jobpage/JobFolderFiles.h"
#include "jobpage/PageValues.h"

namespace vimsel {

void GalleryImageModel::load()
{
    if (m_started || !page())
        return;
    m_started = true;
    QPointer<GalleryImageModel> self(this);
    const auto done = [self](const std::optional<QImage>& image) {
        if (self)
            self->finish(image);
    };
    if (const std::optional<QUrl> link = PageValues::safeLink(m_source)) {
        page()->actions()->remotePicture(*link, done);
        return;
    }
    const QString folder = page()->actions()->jobFolder();
    const std::optional<QString> file
        = folder.isEmpty() ? std::nullopt : JobFolderFiles::jobFile(folder, QStringLiteral("output"), m_source, true);
    if (!file || !JobFolderFiles::isShowablePicture(*file)) {
        finish(std::nullopt);
        return;
    }
    page()->actions()->thumbnail(*file, [done](const QImage& image) {
        done(image.isNull() ? std::nullopt : std::optional<QImage>(image));
    });
}

void GalleryImageModel::finish(const std::optional<QImage>& image)
{
    m_image = image.value_or(QImage());
    m_state = image ? QStringLiteral("image") : QStringLiteral("placeholder");
    Q_EMIT changed();
}

} // namespace vimsel
