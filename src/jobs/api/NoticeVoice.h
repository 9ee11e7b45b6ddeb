#pragma once

#include <QString>

namespace vimsel {

// The one system voice that speaks job notices and job questions; what it is
// asked to say queues up.
class NoticeVoice {
public:
    virtual ~NoticeVoice() = default;
    virtual void speak(const QString& text) = 0;
};

} // namespace vimsel
