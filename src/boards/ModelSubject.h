#pragma once

#include <QString>

#include <optional>

namespace vimsel {

// What a spoken request for a 3-D model wants modelled, as a short noun
// phrase ("steam engine" from "can you make me a 3d model of a steam engine
// and show me how it works"), or none when too little is left. Pure.
std::optional<QString> modelSubject(const QString& request);

} // namespace vimsel
