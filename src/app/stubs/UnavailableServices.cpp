#include "app/stubs/UnavailableServices.h"

#include <QCoreApplication>

namespace vimsel::unavailable {

void Dictation::begin(DictationMode, bool)
{
    showMessage(QStringLiteral("Dictation isn't available yet."), false);
}

void Dictation::pasteLast()
{
    showMessage(QStringLiteral("Nothing to paste yet. Dictate something first."), false);
}

void Dictation::showMessage(const QString& text, bool)
{
    if (m_notify)
        m_notify(text);
}

void Assistant::startListening(bool)
{
    if (m_notify)
        m_notify(QStringLiteral("Talk isn't available yet."));
}

void Assistant::toggleHandsFree()
{
    startListening(false);
}

void Assistant::askTyped(const QString&)
{
    startListening(false);
}

void Assistant::runAgent(const QString&, bool, AgentCompletion completion)
{
    if (completion)
        completion(false, QStringLiteral("Talk isn't available yet."));
}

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

QCoro::Task<> Pipeline::transcribe(Recording)
{
    co_return;
}

QCoro::Task<> Pipeline::summarizeRecording(Recording)
{
    co_return;
}

QCoro::Task<> Pipeline::summarizeMeeting(Meeting)
{
    co_return;
}

QCoro::Task<QList<Recording>> Recovery::recoverAll()
{
    co_return QList<Recording>();
}

QString Updater::versionText() const
{
    return QCoreApplication::applicationVersion();
}

void TypedQuestion::show()
{
    if (m_notify)
        m_notify(QStringLiteral("Typed questions aren't available yet."));
}

} // namespace vimsel::unavailable
