#pragma once

#include "platform/LocaleDateFormat.h"

#include <QMutex>

#include <memory>

namespace vimsel::platform {

// ICU's pattern generator for a locale (by default the system's): the
// best pattern for a skeleton, formatted in the moment's time zone. The
// generator and a formatter per skeleton are made once: a label that
// counts every second formats without loading the locale's data again.
class IcuLocaleDateFormat final : public LocaleDateFormat {
public:
    // `locale`: a locale name such as "en_GB"; empty for the system's.
    explicit IcuLocaleDateFormat(const QString& locale = {});
    ~IcuLocaleDateFormat() override;

    QString format(const QDateTime& moment, const QString& skeleton) override;

private:
    struct Formatters;

    QMutex m_lock;
    QString m_locale;
    std::unique_ptr<Formatters> m_formatters;
};

} // namespace vimsel::platform
