#pragma once

#include "platform/Calendar.h"

#include <QList>
#include <QUrl>

#include <optional>

namespace vimsel {

// Conferencing links in calendar events: Zoom, Google Meet, Microsoft
// Teams, Webex, FaceTime, Whereby and Around.
class ConferenceLinks {
public:
    // The links written in a text, in text order: absolute URLs first, then
    // bare conferencing links without a scheme (given "https://"); each
    // trimmed of trailing and leading punctuation. Duplicates stay.
    static QList<QUrl> candidates(const QString& text);
    // The link itself when it is an https link to a meeting of a known
    // service, else none.
    static std::optional<QUrl> recognized(const QUrl& url);
    // The event's URL, else the first meeting link in its location, else
    // in its notes.
    static std::optional<QUrl> joinUrl(const platform::Calendar::Event& event);
};

} // namespace vimsel
