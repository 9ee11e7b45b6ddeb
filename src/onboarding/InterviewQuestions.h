#pragma once

#include <QStringList>

namespace vimsel {

// The four fixed questions about the user's work, in order; the welcome
// interview asks the first itself and the rest when the AI is away.
const QStringList& interviewQuestions();

} // namespace vimsel
