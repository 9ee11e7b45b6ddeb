#include "cloud/LibrarySkill.h"

#include "cloud/WholeMatch.h"
#include "kit/Graphemes.h"

namespace vimsel {

std::optional<LibrarySkill> LibrarySkill::fromJson(const QJsonObject& object)
{
    const QJsonValue slug = object.value(QLatin1String("slug"));
    const QJsonValue name = object.value(QLatin1String("name"));
    if (!slug.isString() || !name.isString())
        return std::nullopt;
    LibrarySkill skill;
    skill.slug = slug.toString();
    skill.name = Graphemes::left(name.toString(), 80);
    skill.summary = Graphemes::left(object.value(QLatin1String("summary")).toString(), 200);
    return skill;
}

bool LibrarySkill::isValidSlug(const QString& slug)
{
    return matchesWhole(slug, QStringLiteral("[a-z0-9-]{1,80}"));
}

} // namespace vimsel
