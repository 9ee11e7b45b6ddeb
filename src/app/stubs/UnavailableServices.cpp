#include "app/stubs/UnavailableServices.h"

namespace vimsel::unavailable {

QJsonObject TabRecordings::handle(const QString&, const std::optional<QString>&, const QByteArray&,
                                  const QJsonObject&)
{
    return QJsonObject{{QStringLiteral("ok"), false},
                       {QStringLiteral("error"), QStringLiteral("tab recordings aren't available yet")}};
}

} // namespace vimsel::unavailable
