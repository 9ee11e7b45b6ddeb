#pragma once

#include "store/Connector.h"

#include <QList>
#include <QString>

#include <optional>

namespace vimsel {

// Working rules for the outside services the user's connectors reach, for
// Talk and job prompts: search before guessing, keep returned ids, page
// through results, never write without the user's yes.
class ConnectorSkills {
public:
    static constexpr qsizetype describedConnectors = 16;

    // None when no block applies. Reads only the connectors and the
    // built-in table; `enabled` is not looked at.
    static std::optional<QString> guidance(const QList<Connector>& connectors);
};

} // namespace vimsel
