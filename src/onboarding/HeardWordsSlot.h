#pragma once

#include <QString>

#include <functional>

namespace vimsel {

// The assistant's one slot for the words of a Talk hold, as the welcome
// uses it: a welcome page takes it only while it is free, and gives back
// only what a welcome page put there, so a job question waiting in the slot
// keeps its hook.
class HeardWordsSlot {
public:
    using Handler = std::function<void(QString)>;

    explicit HeardWordsSlot(Handler* slot = nullptr) : m_slot(slot) {}

    // False when the slot is taken by someone else (or there is none).
    bool take(std::function<void(const QString&)> handler);
    // Empties the slot when a welcome page holds it.
    void release();
    bool heldByWelcome() const;

private:
    Handler* m_slot;
};

} // namespace vimsel
