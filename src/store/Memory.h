#pragma once

#include "store/ChatMessage.h"
#include "store/MemoryExchange.h"
#include "store/MemoryFile.h"
#include "store/TalkThread.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel {

class Preferences;
class ThreadFoldAI;

// The assistant's memory files in the data folder's "memory" folder: the
// user's profile notes, the current project note and the recorded Talk
// conversation, with the running summary kept by thread(). Turns them into
// message history and prompt blocks. While memory is switched off nothing
// new is recorded and no history or block is given; the profile and project
// operations ignore the switch. Reads that fail give empty content; writes
// fail silently. Main thread only.
class Memory : public QObject {
    Q_OBJECT
public:
    using Exchange = MemoryExchange;

    static constexpr const char* profileFile = "profile.md";
    static constexpr const char* projectFile = "project.md";
    static constexpr const char* conversationFile = "conversation.json";
    static constexpr const char* archiveFolder = "archive";
    static constexpr const char* freshSinceKey = "talkFreshSince";
    static constexpr const char* dirtyKey = "memoryDirty";

    static constexpr int conversationLimit = 300;
    static constexpr qint64 recentSeconds = 259200; // three days
    static constexpr int promptHistory = 12;
    static constexpr qsizetype talkProfileLimit = 6000;
    static constexpr qsizetype profileLimit = 3000;
    static constexpr qsizetype projectLimit = 2000;

    struct Services {
        QString directory; // the data folder
        Preferences& preferences;
        // The user's memory switch; empty means on.
        std::function<bool()> memoryEnabled;
        // The summary's AI; none: no fold starts.
        ThreadFoldAI* foldAI = nullptr;
        // Default: the current time.
        std::function<QDateTime()> now;
    };

    explicit Memory(Services services, QObject* parent = nullptr);
    ~Memory() override;

    // "<data folder>/memory", created with its parents on construction.
    const QString& folder() const { return m_folder; }
    const QString& dataFolder() const { return m_dataFolder; }
    QString filePath(const QString& name) const;
    Preferences& preferences() const { return m_preferences; }
    bool isEnabled() const;
    QDateTime now() const;

    TalkThread& thread() { return m_thread; }
    const TalkThread& thread() const { return m_thread; }

    // Profile and project
    QString readProfile() const;
    QString readProject() const;
    // Whether the file took the text; every write signals notesWritten().
    bool writeProfile(const QString& text);
    bool writeProject(const QString& text);
    // Appends "- <note> (<date>)" under "# About me".
    void addProfileNote(const QString& note);

    // Conversation
    QList<Exchange> loadConversation() const;
    void record(const QString& question, const QString& answer, const std::optional<QString>& place,
                const std::optional<QString>& shown, const std::optional<QString>& seen);
    // Removes every exchange with the same date and question; writes
    // nothing when the file is missing or does not read and decode.
    void deleteExchange(const Exchange& exchange);
    void clearConversation();

    // The exchanges after the latest of the fresh start, three days ago and
    // the summary's date, oldest first.
    QList<Exchange> recentExchanges() const;
    QList<ChatMessage> chatHistory(int last) const;

    // The memory block of a Talk turn, and the blocks of other system prompts.
    std::optional<QString> promptSection() const;
    std::optional<QString> promptSections() const;

    // Every local change of synced memory calls this. Marks the memory
    // changed (unless the sync itself is writing) and signals changed().
    void markChanged();
    qint64 changeCount() const { return m_changeCount; }
    bool isApplyingCloud() const { return m_applyingCloud; }
    void setApplyingCloud(bool applying) { m_applyingCloud = applying; }

    // The note date of addProfileNote: the locale's abbreviated date.
    static QString noteDate(const QDate& date, const QLocale& locale);

Q_SIGNALS:
    void changed();
    // A note file was written, by anyone (the account sync as well).
    void notesWritten();

private:
    QString readText(const MemoryFile& file) const;
    void writeConversation(const QList<Exchange>& list);
    std::optional<QString> profileBlock(qsizetype limit) const;
    std::optional<QString> projectBlock() const;

    QString m_dataFolder;
    QString m_folder;
    Preferences& m_preferences;
    std::function<bool()> m_memoryEnabled;
    std::function<QDateTime()> m_now;
    MemoryFile m_profile;
    MemoryFile m_project;
    MemoryFile m_conversation;
    TalkThread m_thread;
    bool m_applyingCloud = false;
    qint64 m_changeCount = 0;
};

} // namespace vimsel
