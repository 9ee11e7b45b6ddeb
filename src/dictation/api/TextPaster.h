#pragma once

#include <QCoroTask>
#include <QString>

namespace vimsel {

// Pastes text into the focused field of the front application through the
// clipboard, putting the user's clipboard back afterwards when asked.
class TextPaster {
public:
    virtual ~TextPaster() = default;

    // True once the target took the text; false when the paste could not be
    // made, and the text then stays on the clipboard.
    virtual QCoro::Task<bool> paste(QString text, bool restoreClipboard) = 0;
};

} // namespace vimsel
