#pragma once

#include <QString>
#include <QUuid>

namespace vimsel {

// One proposed background job: what to do, why now, the agent's whole
// instruction, and where the idea came from ("calendar", "meeting", "job",
// "routine", "connector" or "morning").
struct DaySuggestion {
    QUuid id = QUuid::createUuid();
    QString title;
    QString why;
    QString brief;
    QString source;

    bool operator==(const DaySuggestion&) const = default;
};

} // namespace vimsel
