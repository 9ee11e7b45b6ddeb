#include "cloud/CloudAccount.h"

namespace vimsel {

CloudAccount CloudAccount::fromReply(const QJsonObject& reply)
{
    CloudAccount account;
    account.email = reply.value(QLatin1String("email")).toString();
    const QJsonObject features = reply.value(QLatin1String("features")).toObject();
    const QString provider = features.value(QLatin1String("voice_provider")).toString();
    if (provider == QLatin1String("elevenlabs") || provider == QLatin1String("openai"))
        account.voiceProvider = provider;
    const QJsonValue writes = reply.value(QLatin1String("apps_writes"));
    if (writes.isBool())
        account.appsWrites = writes.toBool();
    else
        account.appsWrites = features.value(QLatin1String("apps_writes")).toBool(false);
    return account;
}

} // namespace vimsel
