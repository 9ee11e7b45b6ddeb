#include "app/MeetingHooks.h"

#include "cloud/CloudService.h"
#include "kit/Graphemes.h"
#include "store/DiagnosticLog.h"
#include "store/JsonCoding.h"
#include "store/Store.h"

#include <QJsonArray>

namespace vimsel {

namespace {

// A JSON array of strings only.
std::optional<QStringList> stringList(const QJsonValue& value)
{
    return json::readStringList(value);
}

void show(MeetingHooks::Host& app, const QString& text)
{
    app.controller().showMessage(text, false);
}

QCoro::Task<QJsonObject> refusedTabMessage()
{
    co_return QJsonObject{{QStringLiteral("ok"), false}};
}

} // namespace

MeetingHooks::Services MeetingHooks::Services::from(const AppServices& s)
{
    return {s.recordings.recordingRecovery, s.recordings.notesExport, s.cloud.service, s.shell.setClipboardText,
            s.shell.openUrl};
}

MeetingHooks::MeetingHooks(Host& host, Services services, QObject& lifetime)
    : m_app(host)
    , m_services(std::move(services))
    , m_weak(&lifetime)
{
}

void MeetingHooks::recover(std::optional<Meeting> recovered)
{
    recoverRecordings(recovered.has_value());
}

QCoro::Task<> MeetingHooks::recoverRecordings(bool meetingRecovered)
{
    QPointer<QObject> weak = m_weak;
    QList<Recording> recordings;
    if (RecordingRecovery* recovery = m_services.recordingRecovery)
        recordings = co_await recovery->recoverAll();
    if (!weak)
        co_return;
    // A movie without its meeting has no transcript but its own.
    for (const Recording& recording : recordings)
        m_app.pipeline().transcribe(recording, !recording.meetingID);
    if (!meetingRecovered && recordings.isEmpty())
        co_return;
    show(m_app, QStringLiteral("Recovered an interrupted recording \u2013 it's in your library"));
    diagnosticLog(QStringLiteral("recovered meeting=") +
                  (meetingRecovered ? QStringLiteral("true") : QStringLiteral("false")) +
                  QStringLiteral(" videos=") + QString::number(recordings.size()));
}

void MeetingHooks::install()
{
    QPointer<QObject> weak = m_weak;
    MeetingDetector& detector = m_app.detector();
    detector.isBusy = [this, weak] {
        if (!weak)
            return false;
        return m_app.controller().isBusy() ||
               m_app.video().state() != MeetingVideoRecorder::State::idle ||
               m_app.meetings().isRecording() || !m_app.assistant().isIdle();
    };
    detector.start();

    LibraryServer& library = m_app.library();
    library.extensionHandler = [this, weak](const QString& kind, const QJsonObject& payload) {
        if (!weak)
            return QJsonObject{{QStringLiteral("ok"), false}};
        return this->handleExtension(kind, payload);
    };
    m_app.meetings().director = &m_app.videoDirector();
    library.start();

    MeetingRecorder& meetings = m_app.meetings();
    meetings.onFinished = [this, weak](const std::optional<Meeting>& meeting) {
        if (weak)
            this->meetingFinished(meeting);
    };
    meetings.onStarted = [this, weak] {
        if (weak)
            this->meetingStarted();
    };

    TabRecordingReceiver& tabs = m_app.tabReceiver();
    tabs.currentMeetingID = [this, weak]() -> std::optional<QUuid> {
        if (!weak)
            return std::nullopt;
        return this->tabMeetingID();
    };
    tabs.onStart = [this, weak](const std::optional<QString>& title) {
        if (weak)
            this->tabStarted(title);
    };
    tabs.onFinished = [this, weak](const Recording& recording) {
        if (weak)
            this->tabFinished(recording);
    };
    library.tabHandler = [this, weak](const QString& op, const std::optional<QString>& id, const QByteArray& body,
                                      const QJsonObject& fields) {
        if (!weak)
            return refusedTabMessage();
        return m_app.tabReceiver().handle(op, id, body, fields);
    };
}

QJsonObject MeetingHooks::handleExtension(const QString& kind, const QJsonObject& payload)
{
    if (kind != QStringLiteral("meet"))
        return QJsonObject{{QStringLiteral("ok"), false}};
    const QString event = payload.value(QStringLiteral("event")).toString();
    std::optional<QString> title;
    if (const QString t = payload.value(QStringLiteral("title")).toString(); !t.isEmpty())
        title = t;

    MeetingRecorder& meetings = m_app.meetings();
    const QJsonValue participants = payload.value(QStringLiteral("participants"));
    if (event == QStringLiteral("joined")) {
        if (const auto names = stringList(participants))
            meetings.attendees = *names;
        m_app.detector().handleMeetTabEvent(event, title);
    } else if (event == QStringLiteral("left")) {
        m_app.detector().handleMeetTabEvent(event, title);
    } else if (event == QStringLiteral("presenting")) {
        m_app.videoDirector().extensionPresenting = json::readBool(payload.value(QStringLiteral("active")));
    } else if (event == QStringLiteral("participants")) {
        if (const auto names = stringList(participants); names && !names->isEmpty())
            meetings.attendees = *names;
    } else if (event == QStringLiteral("caption")) {
        const QJsonValue speaker = payload.value(QStringLiteral("speaker"));
        const QJsonValue text = payload.value(QStringLiteral("text"));
        if (meetings.isRecording() && !meetings.isPaused() && speaker.isString() && text.isString() &&
            !text.toString().isEmpty())
            addCaption(speaker.toString(), text.toString());
    }
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("recording"), meetings.isRecording()},
                       {QStringLiteral("autoDetect"), m_app.settings().autoDetectMeetings}};
}

void MeetingHooks::addCaption(const QString& speaker, const QString& text)
{
    QList<MeetingRecorder::CaptionLine>& lines = m_app.meetings().captionLines;
    if (!lines.isEmpty()) {
        MeetingRecorder::CaptionLine& last = lines.last();
        // A caption that grows from the same speaker replaces its line.
        if (last.speaker == speaker && text.startsWith(Graphemes::left(last.text, 20))) {
            last.text = text;
            return;
        }
    }
    lines.append({QDateTime::currentDateTimeUtc(), speaker, text});
}

void MeetingHooks::meetingStarted()
{
    const Settings& settings = m_app.settings();
    if (settings.copyRecordingNotice) {
        if (hookFilled(bool(m_services.setClipboardText), "app: meeting hooks", "set clipboard text"))
            m_services.setClipboardText(settings.recordingNoticeText);
        show(m_app, QStringLiteral("Recording \u2013 notice copied, paste it in the chat"));
    } else if (settings.recordingReminder) {
        show(m_app, QStringLiteral("Recording \u2013 let people know"));
    }
}

void MeetingHooks::meetingFinished(const std::optional<Meeting>& meeting)
{
    if (!meeting) {
        show(m_app, QStringLiteral("Meeting stopped \u2013 nothing was said"));
        return;
    }
    const bool notesNow = m_app.settings().autoSummarize && m_services.cloud &&
                          m_services.cloud->canUseAI();
    show(m_app, notesNow ? QStringLiteral("Meeting saved \u2013 writing notes\u2026")
                         : QStringLiteral("Meeting saved"));
    std::optional<Recording> linked;
    for (const Recording& recording : m_app.store().recordings()) {
        if (recording.meetingID == meeting->id) {
            linked = recording;
            break;
        }
    }
    openWatchPage(linked ? linked->id : meeting->id);
    if (notesNow) {
        if (linked)
            m_app.pipeline().summarizeRecording(linked->id, false);
        else
            m_app.pipeline().summarizeMeeting(meeting->id);
    } else if (MeetingNotesExport* notes = m_services.notesExport) {
        notes->exportMeetingToObsidian(meeting->id);
    }
}

std::optional<QUuid> MeetingHooks::tabMeetingID()
{
    MeetingRecorder& meetings = m_app.meetings();
    if (!meetings.isRecording())
        return std::nullopt;
    return meetings.currentMeetingID();
}

void MeetingHooks::tabStarted(const std::optional<QString>& title)
{
    startTabNotes(title);
}

QCoro::Task<> MeetingHooks::startTabNotes(std::optional<QString> title)
{
    if (m_app.meetings().isRecording()) {
        // The tab films itself: the meeting window no longer needs to be.
        co_await m_app.videoDirector().stopVideo();
        co_return;
    }
    m_app.meetings().appHint = QStringLiteral("Google Meet");
    co_await m_app.meetings().start(title, false);
}

void MeetingHooks::tabFinished(const Recording& recording)
{
    if (m_app.meetings().isRecording()) {
        show(m_app, QStringLiteral("Meet tab video saved"));
        return;
    }
    m_app.pipeline().transcribe(recording, false);
    openWatchPage(recording.id);
}

void MeetingHooks::openWatchPage(const QUuid& id)
{
    const std::optional<QUrl> base = m_app.library().baseURL();
    if (!base || !hookFilled(bool(m_services.openUrl), "app: meeting hooks", "open url"))
        return;
    m_services.openUrl(LibraryServer::watchPage(*base, id));
}

} // namespace vimsel
