#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// What Talk says and sends about background jobs: the progress line, the
// event prompt of a finished job, the block of recent jobs a question about
// them adds, and the reading of a job's page. A job's texts are its own
// (the agent wrote them) and go in fenced.
class JobTalk {
public:
    enum class Status { working, done, failed, stopped };

    struct Number {
        QString value;
        QString label;
    };

    struct Job {
        QString title;
        Status status = Status::working;
        std::optional<QDateTime> finished;
        QString summary;            // cleaned for display
        std::optional<QString> outcome;
        QList<Number> numbers;
        QStringList outputs;        // file names
        std::optional<QString> helper;  // the helper's name, when it is known
        QString folder;
    };

    static constexpr qint64 pageReadLimit = 64 * 1024;

    // Blanks and line breaks collapsed, at most 80 characters.
    static QString progressLine(const QString& text);
    static QString finishedEvent(const Job& job, const QString& page);
    // None unless the question is about jobs or names a helper. `jobs` newest first.
    static std::optional<QString> recentJobsBlock(const QString& question, const QList<Job>& jobs,
                                                  const QStringList& helpers);
    // The job's page.md: a regular file only, never through a link, at most
    // `limit` bytes (and never more than 64 KiB); empty when unreadable.
    static QString readPage(const QString& folder, qint64 limit = pageReadLimit);
};

} // namespace vimsel
