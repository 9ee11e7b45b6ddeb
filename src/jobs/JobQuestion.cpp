/*
 * Brings a question into a JobQuestion by two routes of different strictness. parse() takes raw
 * file bytes, cleans and cuts each text, and gives up only when the bytes are too many, are not a
 * JSON object or hold no usable ask. fromJson() reads back what toJson() wrote, applies no
 * cleaning or limits, and refuses the whole record when one key cannot be read.
 */
#include "jobs/JobQuestion.h"

#include "jobs/CollapseWhitespace.h"
#include "kit/Graphemes.h"
#include "store/JsonCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

namespace vimsel {

namespace {

QString textOf(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // The shortest form that reads back as the same number: 2 gives "2" and 0.1 gives "0.1",
    // without a tail of digits.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return {};
}

} // namespace

QString cleanQuestionText(const QJsonValue& value, qsizetype limit)
{
    return Graphemes::left(collapseWhitespace(textOf(value)), limit);
}

std::optional<JobQuestion> JobQuestion::parse(const QByteArray& bytes, const QDateTime& now)
{
    // The size is checked before parsing, so an oversized file costs no parser work.
    if (bytes.size() > maxFileBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    JobQuestion question;
    question.ask = cleanQuestionText(object.value(u"ask"), askLimit);
    if (question.ask.isEmpty())
        return std::nullopt;
    const QJsonValue answers = object.value(u"answers");
    if (answers.isArray()) {
        const QJsonArray array = answers.toArray();
        // The bound counts entries looked at, not entries kept, so a very long array costs at most
        // eight rounds.
        for (qsizetype i = 0; i < array.size() && i < answersLookedAt; ++i) {
            const QString choice = cleanQuestionText(array.at(i), answerLimit);
            // Duplicates are compared after cleaning and cutting, so two answers that differ only
            // past their 40th character count as one.
            if (choice.isEmpty() || question.answers.contains(choice))
                continue;
            if (question.answers.size() < maxAnswers)
                question.answers.append(choice);
        }
    }
    question.why = cleanQuestionText(object.value(u"why"), whyLimit);
    question.asked = now;
    return question;
}

std::optional<JobQuestion> JobQuestion::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto ask = json::readString(object.value(u"ask"));
    const auto answers = json::readStringList(object.value(u"answers"));
    const auto why = json::readString(object.value(u"why"));
    const auto asked = json::readDate(object.value(u"asked"));
    if (!ask || !answers || !why || !asked)
        return std::nullopt;
    return JobQuestion{*ask, *answers, *why, *asked};
}

QJsonObject JobQuestion::toJson() const
{
    return {{QStringLiteral("ask"), ask},
            {QStringLiteral("answers"), json::stringArray(answers)},
            {QStringLiteral("why"), why},
            {QStringLiteral("asked"), json::referenceSeconds(asked)}};
}

} // namespace vimsel
