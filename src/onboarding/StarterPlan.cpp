/*
 * Reads the AI's JSON reply into a plan, leniently: a bad part is dropped while the good ones
 * stay. Texts are cut to a length and lists to a count, so an overlong reply can't flood the page.
 * The prompt at the end names the same JSON keys that read() looks up, so the two must change
 * together. The helper name for the tour is kept apart from any plan, in one value for the whole
 * process.
 */
#include "onboarding/StarterPlan.h"

#include "kit/Graphemes.h"

#include <QJsonArray>

namespace vimsel {

namespace {

// A missing value or one of another type gives an empty text, not a failure.
QString cut(const QJsonValue& value, qsizetype limit)
{
    return value.isString() ? Graphemes::left(value.toString(), limit) : QString();
}

QStringList entries(const QJsonValue& value, qsizetype limit, qsizetype keep)
{
    if (!value.isArray())
        return {};
    const QJsonArray array = value.toArray();
    // One entry that isn't a string discards the whole list, so this pass runs before anything is
    // kept.
    for (const QJsonValue& entry : array) {
        if (!entry.isString())
            return {};
    }
    QStringList kept;
    for (const QJsonValue& entry : array) {
        const QString text = Graphemes::left(entry.toString(), limit);
        if (!text.isEmpty())
            kept << text;
    }
    // Empty texts are gone before the count is applied, so they take up no place: "", "a", "b"
    // with a keep of 2 gives both "a" and "b". A shorter list passes whole.
    return kept.mid(0, keep);
}

} // namespace

std::optional<StarterPlan> StarterPlan::read(const std::optional<QJsonObject>& object)
{
    if (!object)
        return std::nullopt;
    StarterPlan plan;
    const QJsonValue helper = object->value(QStringLiteral("helper"));
    if (helper.isObject()) {
        const QJsonObject fields = helper.toObject();
        const QJsonValue name = fields.value(QStringLiteral("name"));
        const QString trimmed = name.isString() ? name.toString().trimmed() : QString();
        // A helper needs a name that isn't blank; without one its other fields are ignored, while
        // skills and tasks are still read.
        if (!trimmed.isEmpty()) {
            const QJsonValue symbol = fields.value(QStringLiteral("symbol"));
            // Only the symbol has a default, used when it is missing or not a string; the role and
            // instructions may end up empty.
            plan.helper = NewHelper{
                Graphemes::left(trimmed, 24),
                cut(fields.value(QStringLiteral("role")), 140),
                symbol.isString() ? Graphemes::left(symbol.toString(), 40) : QStringLiteral("person.fill"),
                cut(fields.value(QStringLiteral("instructions")), 800),
            };
        }
    }
    // The counts, four skills and five tasks, are the upper ends of the ranges the prompt asks
    // for.
    plan.skills = entries(object->value(QStringLiteral("skills")), 60, 4);
    plan.tasks = entries(object->value(QStringLiteral("tasks")), 90, 5);
    // An object with nothing usable counts as no plan, so callers never get an empty one.
    if (!plan.helper && plan.skills.isEmpty() && plan.tasks.isEmpty())
        return std::nullopt;
    return plan;
}

// Without a helper the key is left out altogether, which read() takes as no helper.
QJsonObject StarterPlan::toJson() const
{
    QJsonObject object{{QStringLiteral("skills"), QJsonArray::fromStringList(skills)},
                       {QStringLiteral("tasks"), QJsonArray::fromStringList(tasks)}};
    if (helper)
        object.insert(QStringLiteral("helper"), QJsonObject{{QStringLiteral("name"), helper->name},
                                                            {QStringLiteral("role"), helper->role},
                                                            {QStringLiteral("symbol"), helper->symbol},
                                                            {QStringLiteral("instructions"), helper->instructions}});
    return object;
}

QSet<QString> StarterPlan::defaultChoices() const
{
    QSet<QString> chosen;
    if (helper)
        chosen.insert(helperKey);
    // With fewer than two skills mid() gives what there is, so no length check is needed.
    for (const QString& skill : skills.mid(0, 2))
        chosen.insert(skillKey(skill));
    return chosen;
}

namespace {

// A static inside a function is made on first use, so it doesn't depend on the order in which
// globals are set up.
QString& tourHelper()
{
    static QString name;
    return name;
}

} // namespace

QString tourHelperName()
{
    return tourHelper();
}

void setTourHelperName(const QString& name)
{
    tourHelper() = name;
}

QString starterPlanPrompt()
{
    return QStringList{
        QStringLiteral("You set up Vimsel, a Linux desktop assistant that sees the screen, guides people step by "
                       "step, writes drafts and runs background helpers. From three answers about the user, reply "
                       "ONLY with JSON:"),
        QStringLiteral("{\"helper\": {\"name\": one short friendly name, \"role\": one line, \"symbol\": an SF "
                       "Symbol name, \"instructions\": 2-4 sentences on how it should work for them}, \"skills\": "
                       "[2-4 apps or topics they'd want Vimsel to be expert in, each 2-6 words], \"tasks\": [3-5 "
                       "first things they could ask, each under 12 words, in their words]}"),
        QStringLiteral("Keep it specific to them. No emoji."),
    }
        .join(QLatin1Char('\n'));
}

} // namespace vimsel
