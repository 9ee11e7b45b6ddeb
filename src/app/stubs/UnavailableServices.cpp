#include "app/stubs/UnavailableServices.h"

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

QJsonObject TabRecordings::handle(const QString&, const std::optional<QString>&, const QByteArray&,
                                  const QJsonObject&)
{
    return QJsonObject{{QStringLiteral("ok"), false},
                       {QStringLiteral("error"), QStringLiteral("tab recordings aren't available yet")}};
}

QCoro::Task<> Pipeline::transcribe(Recording)
{
    co_return;
}

QCoro::Task<> Pipeline::summarizeRecording(Recording, bool)
{
    co_return;
}

QCoro::Task<RecordingPipeline::ImportResult> Pipeline::importVideo(QString, QString)
{
    co_return QStringLiteral("Adding videos to the library isn't available yet.");
}

QCoro::Task<> Pipeline::summarizeMeeting(Meeting)
{
    co_return;
}

QCoro::Task<QList<Recording>> Recovery::recoverAll()
{
    co_return QList<Recording>();
}

} // namespace vimsel::unavailable
