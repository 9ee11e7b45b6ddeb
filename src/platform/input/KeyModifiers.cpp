/*
 * Tracks which modifier keys are down as a set of stored codes and turns that set into bit masks.
 * `see` is the one place that changes the set. Both mask getters rebuild their result from it, so
 * with both Shift keys down, releasing one leaves the generic shift bit set.
 */
#include "platform/input/KeyModifiers.h"

namespace vimsel::platform {

namespace {

struct ModifierKey {
    qint64 stored;
    quint64 deviceFlag;
    quint64 generic;
};

constexpr ModifierKey modifierKeys[] = {
    {54, 0x10, modifierBit::command}, {55, 0x08, modifierBit::command}, {56, 0x02, modifierBit::shift},
    {58, 0x20, modifierBit::option},  {59, 0x01, modifierBit::control}, {60, 0x04, modifierBit::shift},
    {61, 0x40, modifierBit::option},  {62, 0x2000, modifierBit::control},
};

const ModifierKey* modifierKey(qint64 stored)
{
    for (const ModifierKey& key : modifierKeys) {
        if (key.stored == stored)
            return &key;
    }
    return nullptr;
}

} // namespace

bool KeyModifiers::isModifier(qint64 stored)
{
    return modifierKey(stored) != nullptr;
}

bool KeyModifiers::see(qint64 stored, bool press)
{
    if (!isModifier(stored))
        return false;
    if (press)
        m_down.insert(stored);
    else
        m_down.remove(stored);
    return true;
}

quint64 KeyModifiers::flags() const
{
    quint64 out = 0;
    for (qint64 code : m_down) {
        // Never null: `see` lets in just the codes the table has, so neither getter checks the
        // pointer.
        const ModifierKey* key = modifierKey(code);
        out |= key->deviceFlag | key->generic;
    }
    return out;
}

quint64 KeyModifiers::held() const
{
    quint64 out = 0;
    for (qint64 code : m_down)
        out |= modifierKey(code)->generic;
    return out;
}

} // namespace vimsel::platform
