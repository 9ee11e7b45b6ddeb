#pragma once

#include <QString>
#include <QStringList>

namespace vimsel {

// Whether the app in front shows words written by others: a web browser,
// mail, chat or a document viewer, known by its id or by the categories of
// its desktop entry. A turn looking at one treats its screen like a web
// page: its text never acts on its own. Any thread.
class OthersWords {
public:
    static bool inApp(const QString& appID, const QStringList& entryFolders);
};

} // namespace vimsel
