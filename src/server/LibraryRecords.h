#pragma once

#include "store/Chapter.h"
#include "store/Meeting.h"
#include "store/Recording.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// The fields of stored meetings and recordings that the library reads
// beyond the typed ones, taken from their JSON form so that a record
// written by a newer field set reads the same.
namespace LibraryRecords {

// "meeting" or "screen" (anything but "meeting").
bool isMeetingRecording(const Recording& recording);
// Seconds; 0 when absent or not a finite number.
double duration(const Recording& recording);
double duration(const Meeting& meeting);
// Each readable chapter in stored order; none when absent.
QList<Chapter> chapters(const Recording& recording);
QList<Chapter> chapters(const Meeting& meeting);
std::optional<QString> app(const Meeting& meeting);
QStringList attendees(const Meeting& meeting);

// The first meeting with `id`, or none.
std::optional<Meeting> meeting(const QList<Meeting>& meetings, const QUuid& id);

} // namespace LibraryRecords

} // namespace vimsel
