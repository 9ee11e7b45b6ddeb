#include "results/JobOutcome.h"

#include "kit/Graphemes.h"
#include "kit/TextTrim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <charconv>
#include <cmath>

namespace vimsel {

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// The elements of an array every element of which is an object; none when
// one is not.
std::optional<QJsonArray> arrayOfObjects(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array)
        if (!element.isObject())
            return std::nullopt;
    return array;
}

// The whole text as a decimal number in the C locale.
std::optional<double> readNumber(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    double value = 0;
    const char* end = bytes.constData() + bytes.size();
    const auto [at, error] = std::from_chars(bytes.constData(), end, value);
    if (bytes.isEmpty() || error != std::errc() || at != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QString> oneLineText(const QJsonValue& value, qsizetype limit)
{
    QString text;
    if (value.isString())
        text = value.toString();
    else if (value.isBool())
        text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    else if (value.isDouble())
        text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    else
        return std::nullopt;
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text.at(i)))
            continue;
        if (i > start)
            pieces.append(text.mid(start, i - start));
        start = i + 1;
    }
    return Graphemes::left(trimmedSpaces(pieces.join(u' ')), limit);
}

QString numericPart(const QString& text)
{
    QString kept;
    for (const QChar c : text)
        if (c.isNumber() || c == u'.' || c == u'-')
            kept.append(c);
    return kept;
}

QString JobOutcome::Number::Trend::symbol() const
{
    return up ? QStringLiteral("arrow.up.right") : QStringLiteral("arrow.down.right");
}

std::optional<JobOutcome::Number> JobOutcome::Number::parse(const QJsonObject& figure)
{
    const std::optional<QString> value = oneLineText(figure.value(u"value"), valueLimit);
    const std::optional<QString> label = oneLineText(figure.value(u"label"), labelLimit);
    if (!value || value->isEmpty() || !label)
        return std::nullopt;
    Number number{*value, *label, oneLineText(figure.value(u"was"), valueLimit), std::nullopt};
    const std::optional<QString> better = oneLineText(figure.value(u"better"), betterLimit);
    if (better == QLatin1String("higher") || better == QLatin1String("lower"))
        number.better = better;
    return number;
}

std::optional<JobOutcome::Number::Trend> JobOutcome::Number::trend() const
{
    if (!was)
        return std::nullopt;
    const std::optional<double> now = readNumber(numericPart(value));
    const std::optional<double> before = readNumber(numericPart(*was));
    if (!now || !before || *now == *before)
        return std::nullopt;
    Trend trend;
    trend.up = *now > *before;
    if (better)
        trend.better = trend.up == (*better == QLatin1String("higher"));
    return trend;
}

std::optional<QString> JobOutcome::Number::trendLabel() const
{
    const std::optional<Trend> moved = trend();
    if (!moved)
        return std::nullopt;
    QString label = moved->up ? QStringLiteral("Up") : QStringLiteral("Down");
    if (moved->better)
        label += *moved->better ? QStringLiteral(", better") : QStringLiteral(", worse");
    return label;
}

std::optional<JobOutcome> JobOutcome::parse(const std::optional<QString>& message)
{
    if (!message)
        return std::nullopt;
    const QStringList lines = message->split(u'\n', Qt::SkipEmptyParts);
    QString payload;
    bool found = false;
    for (auto line = lines.crbegin(); line != lines.crend() && !found; ++line) {
        const QString trimmed = trimmedSpaces(*line);
        if (trimmed.startsWith(QLatin1String("OUTCOME:"))) {
            payload = trimmedSpaces(trimmed.mid(8));
            found = true;
        }
    }
    // A character is at least one UTF-16 unit: only a long payload needs counting.
    if (!found || (payload.size() >= payloadLimit && Graphemes::count(payload) >= payloadLimit))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();

    JobOutcome outcome;
    const std::optional<QString> text = oneLineText(object.value(u"outcome"), outcomeLimit);
    if (!text || text->isEmpty())
        return std::nullopt;
    outcome.outcome = *text;
    if (const std::optional<QJsonArray> figures = arrayOfObjects(object.value(u"numbers"))) {
        for (qsizetype i = 0; i < std::min(figures->size(), figuresRead); ++i)
            if (const std::optional<Number> number = Number::parse(figures->at(i).toObject()))
                outcome.numbers.append(*number);
    }
    if (const std::optional<QJsonArray> asks = arrayOfObjects(object.value(u"ask"))) {
        for (qsizetype i = 0; i < std::min(asks->size(), asksRead) && outcome.answers.size() < answersKept; ++i) {
            const std::optional<QString> answer = oneLineText(asks->at(i).toObject().value(u"answer"), answerLimit);
            if (answer && !answer->isEmpty() && !outcome.answers.contains(*answer))
                outcome.answers.append(*answer);
        }
    }
    if (!outcome.answers.isEmpty())
        outcome.question = outcome.outcome;
    return outcome;
}

} // namespace vimsel
