#pragma once

#include <QString>

namespace vimsel {

// Pastes text into the focused field of the front application through the
// clipboard, putting the user's clipboard back afterwards when asked.
class TextInserter {
public:
    virtual ~TextInserter() = default;

    // False when the paste could not be made; the text then stays on the
    // clipboard.
    virtual bool insert(const QString& text, bool restoreClipboard) = 0;
};

} // namespace vimsel
