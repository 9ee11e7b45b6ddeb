#include "dictation/ClipboardSnapshot.h"

#include <QClipboard>
#include <QMimeData>

namespace vimsel {

bool ClipboardSnapshot::isKept(const QString& type)
{
    static const QStringList meta{QStringLiteral("TARGETS"), QStringLiteral("MULTIPLE"), QStringLiteral("TIMESTAMP"),
                                  QStringLiteral("SAVE_TARGETS"), QStringLiteral("PIXMAP"), QStringLiteral("BITMAP"),
                                  QStringLiteral("application/x-qt-image")};
    if (meta.contains(type))
        return false;
    return !type.startsWith(QLatin1String("image/")) || type == QLatin1String("image/png");
}

ClipboardSnapshot ClipboardSnapshot::of(const QMimeData* data)
{
    ClipboardSnapshot snapshot;
    if (!data)
        return snapshot;
    for (const QString& type : data->formats()) {
        if (!isKept(type))
            continue;
        const QByteArray bytes = data->data(type);
        if (!bytes.isEmpty())
            snapshot.m_formats.append({type, bytes});
    }
    return snapshot;
}

ClipboardSnapshot ClipboardSnapshot::take(const QClipboard& clipboard)
{
    return of(clipboard.mimeData());
}

void ClipboardSnapshot::restore(QClipboard& clipboard) const
{
    if (m_formats.isEmpty()) {
        clipboard.clear();
        return;
    }
    auto* data = new QMimeData;
    for (const Format& format : m_formats)
        data->setData(format.type, format.data);
    clipboard.setMimeData(data);
}

} // namespace vimsel
