#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace vimsel {

// What the front file-manager window shows, read through the accessibility
// tree: the folder in its location entry and the names of the selected
// items in its view, in view order.
class FileManagerView {
public:
    struct Window {
        QString folder;
        QStringList selected;
    };

    virtual ~FileManagerView() = default;
    // The front window, at most `maxSelected` selected names; an empty
    // window when there is none, none when the file manager did not answer
    // within `budget`. Blocks.
    virtual std::optional<Window> frontWindow(int maxSelected, std::chrono::milliseconds budget) = 0;
};

} // namespace vimsel
