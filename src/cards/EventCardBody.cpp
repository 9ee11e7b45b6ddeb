#include "cards/EventCardBody.h"

#include "cards/Sentence.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"

namespace vimsel {

namespace {

const QString dateSkeleton = QStringLiteral("EEEEdMMMM");
const QString timeSkeleton = QStringLiteral("jmm");

} // namespace

QString EventCardBody::timeText(const QDateTime& start, const std::optional<QDateTime>& end,
                                platform::LocaleDateFormat& dates)
{
    const QDateTime until = end.value_or(start.addSecs(static_cast<qint64>(defaultMinutes * 60)));
    return dates.format(start, dateSkeleton) + QStringLiteral(" \u00b7 ") + dates.format(start, timeSkeleton)
        + QStringLiteral(" to ") + dates.format(until, timeSkeleton);
}

QString EventCardBody::summary(const QString& title, const QDateTime& start, const std::optional<QString>& location,
                               platform::LocaleDateFormat& dates)
{
    QString text = OutsideText::isolated(Graphemes::left(title, 80)) + QStringLiteral(", ")
        + dates.format(start, QStringLiteral("EEEE"))
        + QStringLiteral(" at ") + dates.format(start, timeSkeleton);
    if (location) {
        const QStringList pieces = location->split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!pieces.isEmpty())
            text += QStringLiteral(" in ") + OutsideText::isolated(Graphemes::left(pieces.first(), 60));
    }
    return text + QLatin1Char('.');
}

QString EventCardBody::failureText(const QString& reason)
{
    const bool permission = reason.contains(QStringLiteral("allowed"), Qt::CaseInsensitive);
    return reason
        + (permission ? QStringLiteral(" Turn it on in your calendar app's settings, then ask again.")
                      : QStringLiteral(" Check your calendar app's settings, then ask again."));
}

QVariantMap EventCardBody::describe(const ResultCardContent& event, const ResultCardEventStage& stage,
                                    platform::LocaleDateFormat& dates)
{
    using Stage = ResultCardEventStage::Stage;
    const QString title = Graphemes::left(event.title, 200);
    QVariantMap body{
        {QStringLiteral("markKind"), QStringLiteral("state")},
        {QStringLiteral("markState"), QStringLiteral("idle")},
        {QStringLiteral("kindLabel"), QStringLiteral("Event")},
        {QStringLiteral("addedColour"), false},
        {QStringLiteral("closable"), false},
        {QStringLiteral("title"), asSentence(title)},
        {QStringLiteral("titleLines"), 2},
        {QStringLiteral("text"), QString()},
        {QStringLiteral("textLines"), 2},
        {QStringLiteral("timeText"), QString()},
        {QStringLiteral("location"), QString()},
        {QStringLiteral("showAsk"), false},
        {QStringLiteral("showOpenCalendar"), false},
        {QStringLiteral("showSettings"), false},
    };
    switch (stage.stage) {
    case Stage::asking:
        body[QStringLiteral("stage")] = QStringLiteral("asking");
        body[QStringLiteral("closable")] = true;
        body[QStringLiteral("timeText")] = timeText(event.start, event.end, dates);
        if (event.location && !event.location->isEmpty())
            body[QStringLiteral("location")] = Graphemes::left(*event.location, 120);
        body[QStringLiteral("showAsk")] = true;
        break;
    case Stage::adding:
        body[QStringLiteral("stage")] = QStringLiteral("adding");
        body[QStringLiteral("markState")] = QStringLiteral("thinking");
        body[QStringLiteral("text")] = QStringLiteral("Adding it to Calendar\u2026");
        break;
    case Stage::added:
        body[QStringLiteral("stage")] = QStringLiteral("added");
        body[QStringLiteral("markKind")] = QStringLiteral("dial");
        body[QStringLiteral("kindLabel")] = QStringLiteral("Added");
        body[QStringLiteral("addedColour")] = true;
        body[QStringLiteral("title")] = QStringLiteral("Added to Calendar.");
        body[QStringLiteral("titleLines")] = 1;
        body[QStringLiteral("text")] = summary(event.title, event.start, event.location, dates);
        body[QStringLiteral("showOpenCalendar")] = true;
        break;
    case Stage::failed:
        body[QStringLiteral("stage")] = QStringLiteral("failed");
        body[QStringLiteral("markKind")] = QStringLiteral("warning");
        body[QStringLiteral("kindLabel")] = QStringLiteral("Event \u00b7 problem");
        body[QStringLiteral("closable")] = true;
        body[QStringLiteral("title")] = QStringLiteral("Couldn't add it.");
        body[QStringLiteral("titleLines")] = 1;
        body[QStringLiteral("text")] = failureText(stage.text);
        body[QStringLiteral("textLines")] = 3;
        body[QStringLiteral("showSettings")] = true;
        break;
    }
    return body;
}

} // namespace vimsel
