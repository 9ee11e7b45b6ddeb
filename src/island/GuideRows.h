#pragma once

#include "talk/api/GuideCard.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// What the guide body shows for a card: its rows, the step's key caps and
// line count, the note and the buttons with their states.
struct GuideRows {
    enum class Action { endGuide, stuck, retry, close, saveLesson, back, skip, doIt, next };
    enum class Style { primary, panel, inverse };
    struct Button {
        QString title;
        Style style = Style::panel;
        Action action = Action::next;
        bool enabled = true;
        bool operator==(const Button&) const = default;
    };
    // Where the flexible space goes in the button row.
    enum class Spacer { leading, middle };

    QString headline;
    bool lessonBadge = false;
    bool planStrip = false;
    std::optional<QString> problem;
    int problemLines = 1;
    bool busy = false;
    QString stepText;
    QStringList keyCaps;
    int stepLines = 1;
    std::optional<QString> note;
    double noteHeight = 0;
    QList<Button> buttons;
    Spacer spacer = Spacer::leading;
    int spacerIndex = 0; // buttons before the spacer

    static GuideRows of(const GuideCard& card);
    // The room a row of key caps takes beside the step text: each cap at
    // least 20 wide (its name plus 10), 6 apart, and 14 more.
    static double keyCapsRoom(const QStringList& caps);

    // The plan strip's first 12 parts: done, current or to come.
    enum class PartState { done, current, coming };
    static QList<PartState> planParts(const QStringList& plan, int part);
};

} // namespace vimsel
