#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace vimsel {

// Six playback slots mixed into one mono stream. Slot changes take one
// short lock; render() allocates nothing. Buffers are shared so a slot
// keeps its sound alive while it plays.
class CueMixer {
public:
    static constexpr int slotCount = 6;
    using Sound = std::shared_ptr<const std::vector<float>>;

    // Cuts off whatever the slot still plays and starts `sound` there.
    void play(int slot, Sound sound, float volume);
    // Adds every playing slot into `out` (which it first clears).
    void render(float* out, int frames);

    bool isPlaying(int slot) const;
    float volume(int slot) const;

private:
    struct Slot {
        Sound sound;
        size_t position = 0;
        float volume = 0;
    };

    mutable std::mutex m_lock;
    std::array<Slot, slotCount> m_slots;
};

} // namespace vimsel
