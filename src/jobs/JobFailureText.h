#pragma once

#include <QString>

namespace vimsel {

// The summary of a failed run: the agent service's known errors as
// sentences for the user, any other message unchanged.
QString jobFailureText(const QString& message);

} // namespace vimsel
