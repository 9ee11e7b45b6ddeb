#pragma once

#include "connectors/api/SkillResearch.h"
#include "jobs/Job.h"
#include "results/JobOutcome.h"
#include "results/api/JobFailure.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace vimsel {

class ResultDeckService;

// What both result cards derive from a job on every change: its
// interrupted group, failure, research outcome, OUTCOME line, answers and
// checklist, and the texts and buttons the cards share.
struct ResultCardValues {
    static constexpr qsizetype summaryLineLimit = 160;

    // A button of a card's action row: its title, its kind ("panel" or
    // "primary") and the action it runs (see ResultCardLook::act).
    struct Button {
        QString title;
        QString kind;
        QString action;
        bool operator==(const Button&) const = default;
    };

    Job job;
    QList<Job> group;
    std::optional<JobFailure> failure;
    std::optional<SkillResearch::Outcome> research;
    std::optional<JobOutcome> outcome;
    QStringList answers;
    int done = 0;
    int total = 0;
    // The dial's steps: total, at least 1.
    int steps = 1;

    static ResultCardValues of(const Job& job, const ResultDeckService& deck, const SkillResearch* research);

    // Two or more interrupted jobs shown together.
    bool interrupted() const { return group.size() >= 2; }
    // { kind: "dial" | "dialWithoutTick", done, steps, failed }.
    QVariantMap mark() const;
    static QVariantMap groupMark();
    // The first line of the cleaned summary cut to 160 characters, else
    // "<title> is ready.".
    static QString summaryLine(const Job& job);
    // "<n> jobs were interrupted when Vimsel restarted."
    QString groupTitle() const;
    // The buttons of the action row; the compact card swaps the two of a
    // research without a skill.
    QList<Button> buttons(const ResultDeckService& deck, bool compact) const;
    static QVariantList toVariant(const QList<Button>& buttons);
};

} // namespace vimsel
