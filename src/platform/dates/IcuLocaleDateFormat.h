#pragma once

#include "platform/LocaleDateFormat.h"

#include <QMutex>

namespace vimsel::platform {

// ICU's pattern generator for a locale (by default the system's): the
// best pattern for a skeleton, formatted in the moment's time zone.
class IcuLocaleDateFormat final : public LocaleDateFormat {
public:
    // `locale`: a locale name such as "en_GB"; empty for the system's.
    explicit IcuLocaleDateFormat(const QString& locale = {});

    QString format(const QDateTime& moment, const QString& skeleton) override;

private:
    QMutex m_lock;
    QString m_locale;
};

} // namespace vimsel::platform
