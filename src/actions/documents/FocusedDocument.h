#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace vimsel {

// The document URL the accessibility tree gives for the focused window of
// an application ("DocURL"), and the title of that window.
class FocusedDocument {
public:
    virtual ~FocusedDocument() = default;
    // The document URL string, none when there is none or the application
    // did not answer within `budget`. Blocks.
    virtual std::optional<QString> documentURL(qint64 pid, std::chrono::milliseconds budget) = 0;
    // The title of the application's active window, empty when unknown.
    virtual QString windowTitle(qint64 pid) = 0;
};

} // namespace vimsel
