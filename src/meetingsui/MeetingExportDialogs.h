#pragma once

#include <QString>

#include <optional>

namespace vimsel {

// The windows a Markdown export opens: the save dialog, and the warning
// when the file could not be written. Main thread.
class MeetingExportDialogs {
public:
    struct Save {
        QString title;
        QString prompt;
        // The suggested file name.
        QString name;
        // The Documents folder, or empty.
        QString folder;
    };

    virtual ~MeetingExportDialogs() = default;
    // The chosen path; none when cancelled.
    virtual std::optional<QString> chooseFile(const Save& save) = 0;
    virtual void warn(const QString& title, const QString& text) = 0;
};

} // namespace vimsel
