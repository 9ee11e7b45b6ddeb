#pragma once

namespace vimsel {

// The cursor companion that follows the pointer.
class CompanionCursor {
public:
    enum class Mode { idle, listening, thinking, speaking };

    virtual ~CompanionCursor() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setMode(Mode mode) = 0;
};

} // namespace vimsel
