#include "app/stubs/UnavailableServices.h"

#include <QCoreApplication>

namespace vimsel::unavailable {

QCoro::Task<> Meetings::start(std::optional<QString>, std::optional<bool>)
{
    m_error = QStringLiteral("Meeting notes aren't available yet.");
    Q_EMIT errorChanged();
    co_return;
}

QCoro::Task<std::optional<Meeting>> Meetings::stop()
{
    co_return std::nullopt;
}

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
