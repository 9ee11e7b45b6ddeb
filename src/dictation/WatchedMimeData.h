#pragma once

#include <QMimeData>
#include <QPointer>

#include <functional>

namespace vimsel {

// Data we put on the clipboard that tells, on the owner's thread, when a
// target fetches it.
class WatchedMimeData final : public QMimeData {
public:
    WatchedMimeData(QPointer<QObject> owner, std::function<void()> fetched);

protected:
    QVariant retrieveData(const QString& type, QMetaType metaType) const override;

private:
    QPointer<QObject> m_owner;
    std::function<void()> m_fetched;
};

} // namespace vimsel
