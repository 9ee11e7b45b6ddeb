#include "jobpage/FileThumbnailModel.h"

#include "jobpage/BlockValues.h"
#include "jobpage/PageModel.h"
#include "jobpage/api/JobThumbnails.h"

namespace vimsel {

void FileThumbnailModel::load()
{
    if (!page())
        return;
    const std::optional<QString> path = page()->actions()->outputFile(m_name);
    if (!path || m_requested == path || !isRegularFile(*path, JobThumbnails::sizeLimit))
        return;
    m_requested = path;
    QPointer<FileThumbnailModel> self(this);
    const QString wanted = *path;
    page()->actions()->thumbnail(wanted, [self, wanted](const QImage& image) {
        if (!self || self->m_requested != wanted || image.isNull())
            return;
        self->m_image = image;
        Q_EMIT self->changed();
    });
}

} // namespace vimsel
