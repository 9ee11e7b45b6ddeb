#include "dictation/NoLocalModel.h"

#include "dictation/EngineFailure.h"

namespace vimsel {

QString NoLocalModel::status() const
{
    return QStringLiteral("Not available on Linux");
}

QCoro::Task<QString> NoLocalModel::respond(QString, QString, int, std::stop_token)
{
    throw EngineFailure::failed(QStringLiteral("There is no on-device model on Linux."));
    co_return QString();
}

} // namespace vimsel
