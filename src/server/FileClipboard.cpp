#include "server/FileClipboard.h"

#include <QClipboard>
#include <QMimeData>
#include <QUrl>

namespace vimsel::FileClipboard {

void copy(QClipboard& clipboard, const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    auto* data = new QMimeData;
    data->setUrls({url});
    // What the GNOME and other file managers read for a copied file.
    data->setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + url.toEncoded());
    clipboard.clear();
    clipboard.setMimeData(data);
}

} // namespace vimsel::FileClipboard
