#pragma once

#include "meetingsui/MeetingSegmentsModel.h"
#include "platform/Clock.h"
#include "store/Meeting.h"
#include "store/Recording.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vimsel {

class AIService;
class CloudService;
class MeetingExportDialogs;
class MeetingNotesExport;
class MeetingNotesWriter;
class Preferences;
class Store;

namespace platform {
class LocaleDateFormat;
}

// The page of one stored meeting: its header with renaming, the recovered
// notice, the video row and more menu, the vault note's status, the notes,
// chapters and transcript tabs with writing notes, and the ask box. Made
// afresh for every meeting shown; redraws from the store. Main thread.
class MeetingPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Meetings tab")
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(bool renaming READ renaming NOTIFY changed)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY changed)
    Q_PROPERTY(QString renamed READ renamed NOTIFY changed)
    Q_PROPERTY(bool noteRenameFailed READ noteRenameFailed NOTIFY changed)
    Q_PROPERTY(bool writingNotes READ isWritingNotes NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY changed)
    Q_PROPERTY(bool hasAnswer READ hasAnswer NOTIFY changed)
    Q_PROPERTY(QString answer READ answer NOTIFY changed)
    Q_PROPERTY(bool asking READ asking NOTIFY changed)
    Q_PROPERTY(bool canAsk READ canAsk NOTIFY changed)
    Q_PROPERTY(QString playFromText READ playFromText NOTIFY changed)
    Q_PROPERTY(bool canUseAI READ canUseAI NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY changed)
    Q_PROPERTY(QString attendeesLine READ attendeesLine NOTIFY changed)
    Q_PROPERTY(bool recovered READ recovered NOTIFY changed)
    Q_PROPERTY(QString recoveredText READ recoveredText NOTIFY changed)
    Q_PROPERTY(bool hasRecording READ hasRecording NOTIFY changed)
    Q_PROPERTY(bool videoRemoved READ videoRemoved NOTIFY changed)
    Q_PROPERTY(QString videoTitle READ videoTitle NOTIFY changed)
    Q_PROPERTY(QString videoDetail READ videoDetail NOTIFY changed)
    Q_PROPERTY(QString watchNote READ watchNote NOTIFY changed)
    Q_PROPERTY(QUrl thumbnail READ thumbnail NOTIFY changed)
    Q_PROPERTY(QString obsidian READ obsidian NOTIFY changed)
    Q_PROPERTY(QString notePlace READ notePlace NOTIFY changed)
    Q_PROPERTY(QString vaultWarning READ vaultWarning NOTIFY changed)
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString notesFooter READ notesFooter NOTIFY changed)
    Q_PROPERTY(bool hasSegments READ hasSegments NOTIFY changed)
    Q_PROPERTY(QString writeNotesText READ writeNotesText NOTIFY changed)
    Q_PROPERTY(QString aiName READ aiName CONSTANT)
    Q_PROPERTY(QVariantList chapters READ chapters NOTIFY changed)
    Q_PROPERTY(QString chaptersEmptyText READ chaptersEmptyText NOTIFY changed)
    Q_PROPERTY(MeetingSegmentsModel* transcript READ transcript CONSTANT)
    Q_PROPERTY(bool canCopyNotes READ canCopyNotes NOTIFY changed)
    Q_PROPERTY(bool hasNotePath READ hasNotePath NOTIFY changed)
    Q_PROPERTY(bool canRemoveVideo READ canRemoveVideo NOTIFY changed)

public:
    static constexpr double renamedSeconds = 4;
    static constexpr qsizetype maxTitle = 200;
    static constexpr qsizetype maxQuestion = 1000;
    static constexpr qsizetype maxAttendees = 12;
    static constexpr qsizetype maxChapters = 40;

    struct Services {
        Store& store;
        Preferences& preferences;
        CloudService& cloud;
        AIService& ai;
        MeetingNotesWriter& writer;
        // The notes vault, once built.
        MeetingNotesExport* notesExport = nullptr;
        platform::LocaleDateFormat& dates;
        MeetingExportDialogs& dialogs;
        // The continuous clock of the rename message.
        platform::Clock& clock;
        std::function<QDateTime()> now;
        // The local server's address, while it runs.
        std::function<std::optional<QUrl>()> libraryURL;
        std::function<void(const QUrl&)> openUrl;
        std::function<void(const QString&)> copy;
        // Turns the settings window to its Account page.
        std::function<void()> showAccount;
        // The user's Documents folder, where exports start.
        QString documents;
    };

    MeetingPageModel(Services services, QUuid meetingID, QObject* parent = nullptr);
    ~MeetingPageModel() override;

    // "Tue, Jan 14, 2025 · 3:45 PM · 42:10 · Zoom".
    static QString meetingDateLine(const Meeting& meeting, platform::LocaleDateFormat& dates);
    // "You, Ann and Bo"; none when nobody but you is named.
    static std::optional<QString> attendeesLine(const Meeting& meeting);
    // The name under which the notes say who wrote them.
    static QString aiLabel() { return QStringLiteral("Vimsel AI"); }
    // The bar of the writing-notes card after `elapsed` seconds: 0…0.92.
    static double writingProgress(double elapsed);

    QUuid meetingID() const { return m_meeting.id; }
    const Meeting& meeting() const { return m_meeting; }
    const std::optional<Recording>& recording() const { return m_recording; }

    QString tab() const { return m_tab; }
    void setTab(const QString& tab);
    bool renaming() const { return m_renaming; }
    QString draft() const { return m_draft; }
    void setDraft(const QString& draft);
    QString renamed() const { return m_renamed.value_or(QString()); }
    // The rename's message tells that the vault's note could not follow.
    bool noteRenameFailed() const { return m_noteRenameFailed; }
    bool isWritingNotes() const;
    QString problem() const { return m_problem; }
    QString question() const { return m_question; }
    void setQuestion(const QString& question);
    bool hasAnswer() const { return m_answer.has_value(); }
    QString answer() const { return m_answer.value_or(QString()); }
    bool asking() const { return m_asking; }
    bool canAsk() const;
    QString playFromText() const;
    bool canUseAI() const;
    QString title() const;
    QString dateLine() const;
    QString attendeesLine() const;
    bool recovered() const;
    QString recoveredText() const;
    bool hasRecording() const { return m_recording.has_value(); }
    bool videoRemoved() const { return m_recording && m_recording->isVideoRemoved(); }
    QString videoTitle() const;
    QString videoDetail() const;
    // Why the last "Watch" (or a time's play) opened nothing; "" otherwise.
    QString watchNote() const { return m_watchNote; }
    QUrl thumbnail() const { return m_thumbnail; }
    // "saved", "vault" (the vault folder is missing) or empty.
    QString obsidian() const;
    QString notePlace() const;
    QString vaultWarning() const;
    bool hasSummary() const { return m_meeting.summary.has_value(); }
    QString summary() const { return m_meeting.summary.value_or(QString()); }
    QString notesFooter() const;
    bool hasSegments() const { return !m_meeting.segments.isEmpty(); }
    QString writeNotesText() const;
    QString aiName() const { return aiLabel(); }
    QVariantList chapters() const;
    QString chaptersEmptyText() const;
    MeetingSegmentsModel* transcript() { return &m_transcript; }
    bool canCopyNotes() const { return hasSummary(); }
    bool hasNotePath() const { return m_meeting.notePath.has_value(); }
    bool canRemoveVideo() const { return m_recording && !m_recording->isVideoRemoved(); }

    Q_INVOKABLE void toggleRename();
    Q_INVOKABLE void cancelRename();
    Q_INVOKABLE void commitRename();
    Q_INVOKABLE void writeNotes();
    Q_INVOKABLE void ask();
    Q_INVOKABLE void play(double from);
    Q_INVOKABLE void playFromAnswer();
    Q_INVOKABLE void watch();
    Q_INVOKABLE void copyTranscript();
    Q_INVOKABLE void copyNotes();
    Q_INVOKABLE void exportMarkdown();
    Q_INVOKABLE void openNote();
    Q_INVOKABLE void chooseVault();
    Q_INVOKABLE void removeVideo();
    Q_INVOKABLE void deleteMeeting();
    Q_INVOKABLE void signIn();
    // A link in notes or an answer: only http and https open.
    Q_INVOKABLE void openLink(const QString& link);
    // The writing-notes bar at this moment.
    Q_INVOKABLE double writingProgress() const;

Q_SIGNALS:
    void changed();
    // "Delete meeting": the tab deletes it, with undo.
    void deleteRequested(const QUuid& meetingID);

private:
    void follow();
    void readFiles();
    bool canPlay() const;
    void openWatch(std::optional<double> at);
    static QCoro::Task<> runWrite(QPointer<MeetingPageModel> self, MeetingNotesWriter& writer, QUuid id,
                                  QString material);
    static QCoro::Task<> runAsk(QPointer<MeetingPageModel> self, AIService& ai, QString question,
                                QString transcript);

    Services m_services;
    Meeting m_meeting;
    MeetingSegmentsModel m_transcript;
    std::optional<Recording> m_recording;
    QUrl m_thumbnail;
    std::optional<qint64> m_videoBytes;
    QString m_tab = QStringLiteral("notes");
    bool m_renaming = false;
    QString m_draft;
    std::optional<QString> m_renamed;
    bool m_noteRenameFailed = false;
    // One per rename; a later rename does not put off an earlier one.
    std::vector<std::unique_ptr<platform::Clock::Timer>> m_renamedExpiries;
    bool m_writing = false;
    QDateTime m_writingSince;
    QString m_problem;
    QString m_question;
    std::optional<QString> m_answer;
    QString m_watchNote;
    bool m_asking = false;
};

} // namespace vimsel
