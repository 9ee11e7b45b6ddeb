/*
 * Reads the account reply member by member into a CloudAccount that starts with its defaults,
 * overwriting a default only where the reply is usable.
 */
#include "cloud/CloudAccount.h"

#include <cmath>

namespace vimsel {

CloudAccount CloudAccount::fromReply(const QJsonObject& reply)
{
    CloudAccount account;
    account.email = reply.value(QLatin1String("email")).toString();
    const QJsonObject features = reply.value(QLatin1String("features")).toObject();
    const QString provider = features.value(QLatin1String("voice_provider")).toString();
    if (provider == QLatin1String("elevenlabs") || provider == QLatin1String("openai"))
        account.voiceProvider = provider;
    // A top-level boolean wins, even when false; anything else there falls back to the member
    // under "features".
    const QJsonValue writes = reply.value(QLatin1String("apps_writes"));
    if (writes.isBool())
        account.appsWrites = writes.toBool();
    else
        account.appsWrites = features.value(QLatin1String("apps_writes")).toBool(false);
    const QJsonValue parallel = reply.value(QLatin1String("parallel_jobs"));
    const double count = parallel.toDouble(1);
    // 2.5, -1 and 1001 all leave the default of 1, while 0 is accepted.
    if (parallel.isDouble() && count == std::floor(count) && count >= 0 && count <= 1000)
        account.parallelJobs = int(count);
    return account;
}

} // namespace vimsel
