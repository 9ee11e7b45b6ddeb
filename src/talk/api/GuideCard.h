#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// What the island shows of a live guide: the current step and where the
// guide stands.
struct GuideCard {
    enum class StepKind { click, hover, type, keys, scroll, wait };

    QString task;
    int number = 1; // of the current step, from 1
    std::optional<int> total;
    QString text;
    StepKind kind = StepKind::click;
    // The key combination's caps in Linux names ("Ctrl", "Shift", "K"); empty
    // for every step but a keys step.
    QStringList keys;
    bool busy = false;
    bool finished = false;
    bool replaying = false;
    std::optional<QString> problem;
    bool canAct = true;
    QStringList plan;
    int part = 0; // index into plan

    bool operator==(const GuideCard&) const = default;
};

} // namespace vimsel
