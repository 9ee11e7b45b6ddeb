#pragma once

#include "platform/DisplayList.h"

#include <QHash>

namespace vimsel::platform {

// The displays Qt knows (QGuiApplication::screens()); a display keeps its
// id for as long as an output of its name stays connected. Main thread.
class QtDisplayList final : public DisplayList {
public:
    std::vector<Display> displays() override;
    std::optional<QPoint> pointer() override;

private:
    QHash<QString, quint32> m_ids;
};

} // namespace vimsel::platform
