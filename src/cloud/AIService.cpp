#include "cloud/AIService.h"

#include "cloud/CloudService.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "kit/TimestampText.h"
#include "platform/OnDeviceModel.h"
#include "kit/Connectivity.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

const QSet<QString>& libraryStopWords()
{
    static const QSet<QString> words{
        QStringLiteral("what"),  QStringLiteral("when"),  QStringLiteral("where"), QStringLiteral("which"),
        QStringLiteral("who"),   QStringLiteral("whom"),  QStringLiteral("with"),  QStringLiteral("about"),
        QStringLiteral("that"),  QStringLiteral("this"),  QStringLiteral("there"), QStringLiteral("their"),
        QStringLiteral("have"),  QStringLiteral("from"),  QStringLiteral("were"),  QStringLiteral("will"),
        QStringLiteral("would"), QStringLiteral("could"), QStringLiteral("should"), QStringLiteral("does"),
        QStringLiteral("did"),   QStringLiteral("the"),   QStringLiteral("and"),   QStringLiteral("for"),
        QStringLiteral("say"),   QStringLiteral("said"),  QStringLiteral("tell"),
    };
    return words;
}

// Non-overlapping occurrences of `term` in `text`.
qsizetype occurrences(const QString& text, const QString& term)
{
    qsizetype count = 0;
    for (qsizetype at = text.indexOf(term); at >= 0; at = text.indexOf(term, at + term.size()))
        ++count;
    return count;
}

bool containsTerm(const QString& lowered, const QSet<QString>& terms)
{
    for (const QString& term : terms) {
        if (lowered.contains(term))
            return true;
    }
    return false;
}

} // namespace

AIService::AIService(CloudService& cloud, const platform::OnDeviceModel& onDeviceModel, std::function<bool()> online,
                     const PromptTemplates& templates)
    : m_cloud(&cloud)
    , m_onDeviceModel(onDeviceModel)
    , m_online(online ? std::move(online) : std::function<bool()>([] { return Connectivity::isOnline(); }))
    , m_templates(templates)
{
}

QString AIService::statusLabel() const
{
    if (!m_online() && m_onDeviceModel.isAvailable())
        return QStringLiteral("On this computer (offline)");
    if (m_cloud && m_cloud->canUseAI())
        return QStringLiteral("Vimsel AI");
    return QStringLiteral("Not signed in to Vimsel");
}

QString AIService::timestampedLines(const QList<TranscriptSegment>& segments, const QString& speaker)
{
    QStringList lines;
    lines.reserve(segments.size());
    for (const TranscriptSegment& segment : segments)
        lines.append(QLatin1Char('[') + timestampText(segment.start) + QStringLiteral("] ") + speaker
                     + QStringLiteral(": ") + segment.text);
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<AIResult<QString>> AIService::ask(QString kind, QString system, QString prompt)
{
    if (!m_cloud || !m_cloud->canUseAI())
        co_return AIError::Kind::unavailable;
    CompletionRequest request{std::move(kind), std::move(system), std::move(prompt), std::nullopt, maxTokens,
                              std::nullopt, {}, std::nullopt};
    CloudResult<QString> answer = co_await m_cloud->complete(std::move(request));
    if (!answer)
        co_return CloudError(answer.error());
    co_return std::move(answer).value();
}

AIResult<AIService::Notes> AIService::readNotes(const QString& reply)
{
    const qsizetype first = reply.indexOf(QLatin1Char('{'));
    const qsizetype last = reply.lastIndexOf(QLatin1Char('}'));
    if (first < 0 || last <= first)
        return AIError::Kind::unreadable;
    const QJsonDocument document = QJsonDocument::fromJson(reply.mid(first, last - first + 1).toUtf8());
    const QJsonValue summary = document.object().value(QLatin1String("summary"));
    if (!document.isObject() || !summary.isString())
        return AIError::Kind::unreadable;
    const QJsonObject object = document.object();

    Notes notes;
    notes.summary = summary.toString();
    const QJsonValue chapters = object.value(QLatin1String("chapters"));
    const QJsonArray list = chapters.toArray();
    const bool allObjects = std::all_of(list.begin(), list.end(), [](const QJsonValue& v) { return v.isObject(); });
    if (chapters.isArray() && allObjects) {
        for (const QJsonValue& entry : list) {
            const QJsonObject chapter = entry.toObject();
            const QJsonValue title = chapter.value(QLatin1String("title"));
            if (!title.isString())
                continue;
            // A start that is not a usable time counts as the beginning.
            const QJsonValue start = chapter.value(QLatin1String("start"));
            double seconds = start.isDouble() ? start.toDouble() : 0.0;
            if (!std::isfinite(seconds) || seconds < 0)
                seconds = 0;
            notes.chapters.append(Chapter{seconds, title.toString()});
        }
    }
    const QJsonValue title = object.value(QLatin1String("title"));
    if (title.isString())
        notes.title = title.toString();
    return notes;
}

QCoro::Task<AIResult<AIService::Notes>> AIService::summarizeRecording(QString material, QString kind)
{
    const QString system = m_templates.render(QStringLiteral("recording.summary"), {{QStringLiteral("kind"), kind}});
    // The transcript is what others said: information inside our fence.
    AIResult<QString> reply =
        co_await ask(QStringLiteral("notes"), system, OutsideText::fenced(QStringLiteral("document"), material));
    if (!reply)
        co_return reply.error();
    co_return readNotes(reply.value());
}

QCoro::Task<AIResult<QString>> AIService::askTranscript(QString question, QString transcript, QString kind)
{
    const QString system = m_templates.render(QStringLiteral("recording.ask"),
                                              {{QStringLiteral("kind"), kind}, {QStringLiteral("transcript"), transcript}});
    co_return co_await ask(QStringLiteral("ask"), system, std::move(question));
}

QCoro::Task<AIResult<QString>> AIService::catchUp(QList<MeetingSegment> segments, double minutes, bool wholeMeeting)
{
    const double lastEnd = segments.isEmpty() ? 0.0 : segments.last().end;
    QStringList lines;
    for (const MeetingSegment& segment : std::as_const(segments)) {
        if (!wholeMeeting && !(segment.end >= lastEnd - 60.0 * minutes))
            continue;
        lines.append(QLatin1Char('[') + timestampText(segment.start) + QStringLiteral("] ") + segment.speaker
                     + QStringLiteral(": ") + segment.text);
    }
    const QString transcript = lines.join(QLatin1Char('\n'));
    if (transcript.isEmpty())
        co_return QStringLiteral("Nothing has been said yet.");
    const QString system =
        m_templates.render(QStringLiteral("meeting.catchup"), {{QStringLiteral("transcript"), transcript}});
    co_return co_await ask(QStringLiteral("ask"), system, QStringLiteral("Catch me up."));
}

QSet<QString> AIService::searchTerms(const QString& question)
{
    QSet<QString> terms;
    for (const QString& word : Graphemes::words(question.toLower())) {
        if (Graphemes::count(word) >= 3 && !libraryStopWords().contains(word))
            terms.insert(word);
    }
    return terms;
}

QList<AIService::Doc> AIService::documents(const QList<Meeting>& meetings, const QList<Recording>& recordings)
{
    QList<Doc> docs;
    for (const Meeting& meeting : meetings) {
        Doc doc{meeting.id, meeting.title, meeting.date, meeting.summary.value_or(QString()), {}};
        // A meeting's recording is found through the meeting, by its own id.
        for (const Recording& recording : recordings) {
            if (recording.meetingID == meeting.id) {
                doc.id = recording.id;
                break;
            }
        }
        for (const MeetingSegment& segment : meeting.segments)
            doc.lines.append(QLatin1Char('[') + timestampText(segment.start) + QStringLiteral("] ") + segment.speaker
                             + QStringLiteral(": ") + segment.text);
        docs.append(std::move(doc));
    }
    for (const Recording& recording : recordings) {
        if (recording.meetingID)
            continue;
        Doc doc{recording.id, recording.title, recording.date, recording.summary.value_or(QString()), {}};
        for (const TranscriptSegment& segment : recording.segments.value_or(QList<TranscriptSegment>()))
            doc.lines.append(QLatin1Char('[') + timestampText(segment.start) + QStringLiteral("] ") + segment.text);
        docs.append(std::move(doc));
    }
    return docs;
}

QList<AIService::Doc> AIService::chooseDocuments(const QList<Doc>& docs, const QSet<QString>& terms)
{
    struct Scored {
        const Doc* doc;
        qsizetype score;
    };
    QList<Scored> scored;
    scored.reserve(docs.size());
    for (const Doc& doc : docs) {
        const QString text = (doc.title + QLatin1Char(' ') + doc.summary + QLatin1Char(' ')
                              + doc.lines.join(QLatin1Char(' ')))
                                 .toLower();
        qsizetype score = 0;
        for (const QString& term : terms)
            score += occurrences(text, term);
        scored.append({&doc, score});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.doc->date > b.doc->date;
    });
    QList<Doc> chosen;
    for (qsizetype i = 0; i < scored.size() && i < matchedDocuments; ++i) {
        if (!terms.isEmpty() && scored[i].score < 1)
            continue;
        chosen.append(*scored[i].doc);
    }
    if (chosen.isEmpty()) {
        QList<Doc> newest = docs;
        std::stable_sort(newest.begin(), newest.end(), [](const Doc& a, const Doc& b) { return a.date > b.date; });
        chosen = newest.mid(0, fallbackDocuments);
    }
    return chosen;
}

QString AIService::excerpts(const QStringList& lines, const QSet<QString>& terms)
{
    QList<bool> marked(lines.size(), false);
    bool any = false;
    if (!terms.isEmpty()) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!containsTerm(lines[i].toLower(), terms))
                continue;
            any = true;
            for (qsizetype j = std::max<qsizetype>(0, i - 2); j <= std::min(lines.size() - 1, i + 2); ++j)
                marked[j] = true;
        }
    }
    QStringList kept;
    if (any) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (marked[i])
                kept.append(lines[i]);
        }
    } else {
        kept = lines.mid(0, unmatchedLines);
    }
    return Graphemes::left(kept.join(QLatin1Char('\n')), excerptCharacters);
}

QString AIService::abbreviatedDate(const QDateTime& date)
{
    return QLocale().toString(date.toLocalTime().date(), QStringLiteral("MMM d, yyyy"));
}

QString AIService::material(const QList<Doc>& chosen, const QSet<QString>& terms)
{
    QStringList blocks;
    for (const Doc& doc : chosen) {
        blocks.append(QStringLiteral("### ") + OutsideText::line(doc.title) + QStringLiteral(" (")
                      + abbreviatedDate(doc.date) + QStringLiteral(")\nNotes:\n") + doc.summary
                      + QStringLiteral("\nTranscript excerpts:\n") + excerpts(doc.lines, terms));
    }
    return blocks.join(QStringLiteral("\n\n"));
}

QCoro::Task<AIResult<AIService::LibraryAnswer>> AIService::askLibrary(QString question, QList<Meeting> meetings,
                                                                       QList<Recording> recordings)
{
    const QSet<QString> terms = searchTerms(question);
    const QList<Doc> chosen = chooseDocuments(documents(meetings, recordings), terms);
    QList<Source> sources;
    for (const Doc& doc : chosen)
        sources.append({doc.id, doc.title});
    const QString system =
        m_templates.render(QStringLiteral("library.ask"), {{QStringLiteral("material"), material(chosen, terms)}});
    AIResult<QString> answer = co_await ask(QStringLiteral("ask"), system, std::move(question));
    if (!answer)
        co_return answer.error();
    co_return LibraryAnswer{std::move(answer).value(), sources};
}

} // namespace vimsel
