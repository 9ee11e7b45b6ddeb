#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// An application by the name a reply gives it: the desktop entry (a
// runnable, not hidden application) whose id or name is that name, lower-
// cased without ".app", before one that begins with it, folder by folder in
// search order, each folder by file name. Any thread.
class ApplicationFinder {
public:
    // The entry's file; none when nothing matches.
    static std::optional<QString> find(const QString& name, const QStringList& folders);
};

} // namespace vimsel
