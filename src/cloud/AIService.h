#pragma once

#include "cloud/AIError.h"
#include "cloud/PromptTemplates.h"
#include "store/Chapter.h"
#include "store/Meeting.h"
#include "store/MeetingSegment.h"
#include "store/Recording.h"
#include "store/TranscriptSegment.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vimsel {

class CloudService;

namespace platform {
class OnDeviceModel;
}

// The AI work over recorded material: notes with chapters, questions about
// one transcript or the whole library, a catch-up on a meeting in progress,
// and the label that tells where AI runs. Every task is one completion
// request whose system prompt is a template. Keeps no state between calls.
// Main thread.
class AIService {
public:
    // One searchable document of a library question.
    struct Doc {
        QUuid id;
        QString title;
        QDateTime date;
        QString summary;
        // The transcript as time-stamped lines.
        QStringList lines;
    };

    struct Notes {
        QString summary;
        QList<Chapter> chapters;
        std::optional<QString> title;
        bool operator==(const Notes&) const = default;
    };

    struct Source {
        QUuid id;
        QString title;
        bool operator==(const Source&) const = default;
    };

    struct LibraryAnswer {
        QString text;
        // One per document used, in the order used.
        QList<Source> sources;
    };

    static constexpr int maxTokens = 16000;
    static constexpr qsizetype matchedDocuments = 6;
    static constexpr qsizetype fallbackDocuments = 4;
    static constexpr qsizetype excerptCharacters = 7000;
    static constexpr qsizetype unmatchedLines = 40;

    // `online` defaults to the process-wide connectivity state.
    AIService(CloudService& cloud, const platform::OnDeviceModel& onDeviceModel, std::function<bool()> online = {},
              const PromptTemplates& templates = PromptTemplates::builtIn());

    // "On this computer (offline)", "Vimsel AI" or "Not signed in to Vimsel".
    QString statusLabel() const;

    // `kind` is "meeting" or "screen recording".
    QCoro::Task<AIResult<Notes>> summarizeRecording(QString material, QString kind);
    QCoro::Task<AIResult<QString>> askTranscript(QString question, QString transcript, QString kind);
    QCoro::Task<AIResult<LibraryAnswer>> askLibrary(QString question, QList<Meeting> meetings,
                                                    QList<Recording> recordings);
    // The last `minutes` of the meeting, or all of it.
    QCoro::Task<AIResult<QString>> catchUp(QList<MeetingSegment> segments, double minutes, bool wholeMeeting);

    // "[mm:ss] speaker: text", one line per segment.
    static QString timestampedLines(const QList<TranscriptSegment>& segments, const QString& speaker);

    // The steps of the tasks, open for tests.
    static AIResult<Notes> readNotes(const QString& reply);
    static QSet<QString> searchTerms(const QString& question);
    static QList<Doc> documents(const QList<Meeting>& meetings, const QList<Recording>& recordings);
    static QList<Doc> chooseDocuments(const QList<Doc>& documents, const QSet<QString>& terms);
    static QString excerpts(const QStringList& lines, const QSet<QString>& terms);
    static QString material(const QList<Doc>& chosen, const QSet<QString>& terms);
    // The date as the locale writes it abbreviated, without the time.
    static QString abbreviatedDate(const QDateTime& date);

private:
    QCoro::Task<AIResult<QString>> ask(QString kind, QString system, QString prompt);

    QPointer<CloudService> m_cloud;
    const platform::OnDeviceModel& m_onDeviceModel;
    std::function<bool()> m_online;
    const PromptTemplates& m_templates;
};

} // namespace vimsel
