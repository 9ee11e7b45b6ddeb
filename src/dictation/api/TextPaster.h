#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

namespace vimsel {

// Pastes text into the focused field of the front application through the
// clipboard, putting the user's clipboard back afterwards when asked.
class TextPaster {
public:
    // What a paste got ready before its text was known; only the paster
    // that made it reads it.
    class SetUp {
    public:
        virtual ~SetUp() = default;
    };

    virtual ~TextPaster() = default;

    // Does now what a paste coming soon needs besides its text (copying the
    // user's clipboard), so that the paste itself goes faster; none when
    // nothing is worth doing early. Main thread.
    virtual std::shared_ptr<SetUp> prepare(bool restoreClipboard)
    {
        (void)restoreClipboard;
        return nullptr;
    }

    // True once the target took the text; false when the paste could not be
    // made, and the text then stays on the clipboard. `setUp` is what
    // prepare() gave for this paste, if anything.
    virtual QCoro::Task<bool> paste(QString text, bool restoreClipboard, std::shared_ptr<SetUp> setUp) = 0;
};

} // namespace vimsel
