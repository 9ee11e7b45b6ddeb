#pragma once

#include "actions/documents/ActiveDocument.h"

namespace vimsel {

namespace platform {
class TextRecognizer;
} // namespace platform

// The document readers' text recognition on `recognizer`: the picture's
// lines in the recogniser's order, none when no recogniser is installed or
// it ran out of `budget` seconds. Blocks its (non-main) thread.
ActiveDocument::TextRecognizer pictureRecognizer(platform::TextRecognizer& recognizer, double budget);

} // namespace vimsel
