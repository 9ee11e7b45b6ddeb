#pragma once

#include <QString>
#include <QStringList>

namespace vimsel::platform {

class FileLauncher;

// Opens files that an agent or a peer wrote without ever running code: a
// name must be a plain file name whose real path lies inside its folder and
// a regular file; anything that could run (a desktop entry, an executable,
// a shared library, a script, a file with an execute bit) only has its
// folder shown.
class SafeFileOpener {
public:
    explicit SafeFileOpener(FileLauncher& launcher) : m_launcher(launcher) {}

    // Each answers whether it handed the desktop something to show: false
    // when the folder is not there.

    // Opens the single output when `outputs` names exactly one file that
    // passes the checks, otherwise shows `folder`.
    bool openOutputs(const QString& folder, const QStringList& outputs);
    // Opens `name` in `folder` when it passes the checks, else shows the
    // folder with the item selected where it exists.
    bool openFile(const QString& folder, const QString& name);
    bool showFolder(const QString& folder);

    // A plain file name inside `folder` that is a regular file (not a link)
    // whose real path stays inside the folder.
    static bool isContainedFile(const QString& folder, const QString& name);
    // Whether the file is one the default handler may be given.
    static bool isSafeToOpen(const QString& path);
    // A regular file at `path`, not reached through a link at its last part.
    static bool isRegularFile(const QString& path);

private:
    FileLauncher& m_launcher;
};

} // namespace vimsel::platform
