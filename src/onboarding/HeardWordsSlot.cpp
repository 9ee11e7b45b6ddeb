/*
 * Stores a handler in a shared std::function and later recognises it by its type. The local
 * wrapper struct is what target() looks for, so release() leaves a function of any other type in
 * place.
 */
#include "onboarding/HeardWordsSlot.h"

namespace vimsel {

namespace {

// The type that marks a handler as the welcome's.
struct WelcomeHandler {
    std::function<void(const QString&)> take;
    void operator()(const QString& words) const { take(words); }
};

} // namespace

bool HeardWordsSlot::take(std::function<void(const QString&)> handler)
{
    // A welcome handler already there is replaced.
    if (!m_slot || (*m_slot && !heldByWelcome()))
        return false;
    *m_slot = WelcomeHandler{std::move(handler)};
    return true;
}

void HeardWordsSlot::release()
{
    if (heldByWelcome())
        *m_slot = nullptr;
}

bool HeardWordsSlot::heldByWelcome() const
{
    return m_slot && *m_slot && m_slot->target<WelcomeHandler>() != nullptr;
}

} // namespace vimsel
