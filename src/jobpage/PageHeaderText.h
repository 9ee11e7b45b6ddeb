#pragma once

#include "jobs/Job.h"

#include <QDateTime>
#include <QString>

namespace vimsel {

// The second line of the page header: what the job is doing, or when and
// how it ended; times in the locale's short style.
QString pageHeaderLine(const Job& job, bool morning, int readMinutes, const QDateTime& now);
// One minute per started 200 words, at least 1.
int readingMinutes(const QString& text);
// Whether a line admits that a source could not be checked.
bool mentionsUncheckedSource(const QString& text);

} // namespace vimsel
