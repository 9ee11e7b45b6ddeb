#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace vimsel {

// One recorded Talk question with its answer, as kept in conversation.json.
struct MemoryExchange {
    static constexpr qsizetype textLimit = 4000;

    QDateTime date;
    QString question;
    QString answer;
    std::optional<QString> place; // the front app or web page
    std::optional<QString> shown; // what the answer showed on screen
    std::optional<QString> seen;  // what the assistant saw on screen

    // The answer's first 4,000 characters with what it showed and saw.
    QString answerWithNotes() const;
    // "(" + place + ") " when there is a place.
    QString placePrefix() const;

    // "date", "question", "answer" required; the rest written when present.
    QJsonObject toJson() const;
    static std::optional<MemoryExchange> fromJson(const QJsonValue& value);

    bool operator==(const MemoryExchange&) const = default;
};

} // namespace vimsel
