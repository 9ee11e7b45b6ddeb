#pragma once

#include <QString>

namespace vimsel {

// The fixed instructions every fresh run of the agent reads first: the
// contract of the job folder, its files and the final message.
QString jobInstructions();

} // namespace vimsel
