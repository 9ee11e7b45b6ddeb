#include "dictation/WatchedMimeData.h"

namespace vimsel {

WatchedMimeData::WatchedMimeData(QPointer<QObject> owner, std::function<void()> fetched)
    : m_owner(std::move(owner))
    , m_fetched(std::move(fetched))
{
}

QVariant WatchedMimeData::retrieveData(const QString& type, QMetaType metaType) const
{
    if (m_owner)
        QMetaObject::invokeMethod(m_owner, m_fetched, Qt::QueuedConnection);
    return QMimeData::retrieveData(type, metaType);
}

} // namespace vimsel
