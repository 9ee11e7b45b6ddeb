#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// What the welcome interview proposes: a helper, skills to research and
// first things to ask.
struct StarterPlan {
    struct NewHelper {
        QString name;
        QString role;
        QString symbol;
        QString instructions;
        bool operator==(const NewHelper&) const = default;
    };

    std::optional<NewHelper> helper;
    QStringList skills;
    QStringList tasks;

    bool operator==(const StarterPlan&) const = default;

    // From the AI's reply object; none when it holds no helper, skill or task.
    static std::optional<StarterPlan> read(const std::optional<QJsonObject>& object);
    // The object read() takes back to this plan.
    QJsonObject toJson() const;

    // What the user ticks: "helper", and "skill:" + the skill's text.
    static inline const QString helperKey = QStringLiteral("helper");
    static QString skillKey(const QString& skill) { return QStringLiteral("skill:") + skill; }
    // The helper and the first two skills.
    QSet<QString> defaultChoices() const;
};

// The system prompt that asks the AI for a starter plan.
QString starterPlanPrompt();

// The name of the helper the last adding of a plan created, "" when it
// created none; the notch tour speaks of it. Main thread.
QString tourHelperName();
void setTourHelperName(const QString& name);

} // namespace vimsel
