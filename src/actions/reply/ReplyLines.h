#pragma once

#include "store/Routine.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vimsel {

// The small rules of reply lines that need more than a step: a routine
// from a routine line, a well-known site by name, the helper a job names,
// the cleaned text of a seen line, sources on the same host and an event's
// end. Pure; any thread.
namespace ReplyLines {

// Needs a string "name" and "prompt"; other values fall back to their
// defaults ("time" 09:00, weekdays Monday to Friday).
std::optional<Routine> routineFromReply(const QJsonObject& object);
// "H:MM" as minutes after midnight; 540 for anything that is not a time of day.
qint64 minuteOfDay(const QString& time);

// "https://" and the host of a well-known site; none for an unknown name.
std::optional<QUrl> siteURL(const QString& name);

// Both hosts absent, or both present and equal.
bool sameSourceHost(const QUrl& kept, const QUrl& url);

std::optional<QDateTime> endIfAfterStart(const QDateTime& start, const std::optional<QDateTime>& end);

// Case- and accent-insensitive.
QString folded(const QString& text);
// The first helper whose folded name contains the folded `name` or lies in
// it; none for a name that folds to nothing.
std::optional<qsizetype> helperIndex(const QString& name, const QStringList& helperNames);

// A seen line's text as the turn keeps it; none when it is dropped.
// `pageOrJobs`: the turn read the page in front or jobs' output.
std::optional<QString> seenText(const QString& text, bool pageOrJobs);

} // namespace ReplyLines

} // namespace vimsel
