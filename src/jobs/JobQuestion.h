#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <optional>

namespace vimsel {

// One line of text from a JSON value: a string as it is, a number (true and
// false as 1 and 0) as its decimal text, anything else as ""; split at every
// white-space character, the pieces joined by one blank, then cut to its
// first `limit` characters.
QString cleanQuestionText(const QJsonValue& value, qsizetype limit);

// The question a job asks its user.
struct JobQuestion {
    static constexpr qsizetype maxFileBytes = 16000;
    static constexpr qsizetype askLimit = 200;
    static constexpr qsizetype answerLimit = 40;
    static constexpr qsizetype whyLimit = 160;
    static constexpr qsizetype maxAnswers = 4;
    static constexpr qsizetype answersLookedAt = 8;
    // An answer handed back by the card.
    static constexpr qsizetype replyLimit = 600;

    QString ask;
    QStringList answers;
    QString why;
    QDateTime asked;

    // The bytes of tmp/question.json, read tolerantly; none when the file
    // carries no question. `asked` is `now`.
    static std::optional<JobQuestion> parse(const QByteArray& bytes,
                                            const QDateTime& now = QDateTime::currentDateTimeUtc());

    // Stored in the job list with every key required.
    static std::optional<JobQuestion> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const JobQuestion&) const = default;
};

} // namespace vimsel
