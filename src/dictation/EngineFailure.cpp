#include "dictation/EngineFailure.h"

namespace vimsel {

EngineFailure::EngineFailure(Kind kind, QString detail)
    : m_kind(kind), m_detail(std::move(detail)), m_what(description().toUtf8())
{
}

QString EngineFailure::description() const
{
    switch (m_kind) {
    case Kind::exited:
        return QStringLiteral("The AI stopped. ") + m_detail;
    case Kind::failed:
        return QStringLiteral("The AI failed: ") + m_detail;
    case Kind::cliNotFound:
        return QStringLiteral("Vimsel's copy of Codex is missing from this build. Reinstall Vimsel.");
    case Kind::busy:
        return QStringLiteral("Still working on the previous request.");
    }
    return {};
}

} // namespace vimsel
