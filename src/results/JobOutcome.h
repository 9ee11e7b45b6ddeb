#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// What the closing "OUTCOME:" line of a job's final message says: a
// one-line result, up to 3 figures and, when the job ends on a question, up
// to 4 answers to tap. Read again whenever a view needs it; never stored.
struct JobOutcome {
    static constexpr qsizetype outcomeLimit = 120;
    static constexpr qsizetype payloadLimit = 4000;
    static constexpr qsizetype figuresRead = 3;
    static constexpr qsizetype asksRead = 6;
    static constexpr qsizetype answersKept = 4;
    static constexpr qsizetype answerLimit = 40;

    struct Number {
        static constexpr qsizetype valueLimit = 14;
        static constexpr qsizetype labelLimit = 28;
        static constexpr qsizetype betterLimit = 8;

        // Which way the figure moved, and whether that is good when known.
        struct Trend {
            bool up = false;
            std::optional<bool> better;
            // "arrow.up.right" or "arrow.down.right".
            QString symbol() const;
            bool operator==(const Trend&) const = default;
        };

        QString value;
        QString label;
        std::optional<QString> was;
        // Exactly "higher" or "lower".
        std::optional<QString> better;

        // None without a value or a label.
        static std::optional<Number> parse(const QJsonObject& figure);
        // None without `was`, when either side does not read as a number, or
        // when they are equal.
        std::optional<Trend> trend() const;
        // "Up" or "Down", then ", better" or ", worse" when that is known.
        std::optional<QString> trendLabel() const;
        bool operator==(const Number&) const = default;
    };

    QString outcome;
    QList<Number> numbers;
    // The outcome text when there are answers.
    std::optional<QString> question;
    QStringList answers;

    // The last line of the message that begins with "OUTCOME:" after spaces
    // and tabs, read as one JSON object; none when there is no such line or
    // it does not read.
    static std::optional<JobOutcome> parse(const std::optional<QString>& message);
    bool operator==(const JobOutcome&) const = default;
};

// A JSON string as it is, a number in its shortest form (true and false as
// 1 and 0), on one line, trimmed and cut to `limit` characters; none for any
// other value.
std::optional<QString> oneLineText(const QJsonValue& value, qsizetype limit);
// Only the numeric characters of `text`, "." and "-".
QString numericPart(const QString& text);

} // namespace vimsel
