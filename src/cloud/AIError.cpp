#include "cloud/AIError.h"

namespace vimsel {

std::optional<AIError::Kind> AIError::kind() const
{
    if (const Kind* kind = std::get_if<Kind>(&m_error))
        return *kind;
    return std::nullopt;
}

QString AIError::description() const
{
    if (const CloudError* error = cloud())
        return error->description();
    switch (std::get<Kind>(m_error)) {
    case Kind::unavailable:
        return QStringLiteral("Sign in to Vimsel (Settings \u203A Account) to use AI notes and answers.");
    case Kind::unreadable:
        break;
    }
    return QStringLiteral("The AI reply could not be read. Try again.");
}

} // namespace vimsel
