#include "app/stubs/UnavailableServices.h"

#include <QCoreApplication>

namespace vimsel::unavailable {

QCoro::Task<> Director::stopVideo()
{
    co_return;
}

QJsonObject TabRecordings::handle(const QJsonObject&)
{
    return QJsonObject{{QStringLiteral("ok"), false},
                       {QStringLiteral("error"), QStringLiteral("tab recordings aren't available yet")}};
}

QCoro::Task<QList<Recording>> Recovery::recoverAll()
{
    co_return QList<Recording>();
}

QString Updater::versionText() const
{
    return QCoreApplication::applicationVersion();
}

} // namespace vimsel::unavailable
