#include "platform/trash/XdgFileTrash.h"

#include <QFile>

namespace vimsel::platform {

bool XdgFileTrash::moveToTrash(const QString& path)
{
    return QFile::moveToTrash(path);
}

} // namespace vimsel::platform
