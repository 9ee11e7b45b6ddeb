#pragma once

#include <QString>

#include <functional>

namespace vimsel {

// The copy of the packaged extension folder in the data folder, which the
// user loads into the browser: it stays at one place across updates while
// its contents follow the app's. A copy holds "manifest.json" only when it
// was copied whole (the manifest goes last and is removed after a failure).
// Main thread.
class ExtensionCopy {
public:
    struct Folders {
        // The folder that comes with the app (may be inside the program).
        QString resource;
        // "ChromeExtension" in the data folder.
        QString copy;
        // The source tree's folder, fixed at build time; may be empty.
        QString development;
    };

    // `giveIcon` gives a folder the app's icon.
    explicit ExtensionCopy(Folders folders, std::function<void(const QString& folder)> giveIcon = {});

    // The app's folders: its resources, the data folder's copy, the
    // source tree's.
    static Folders appFolders(const QString& dataFolder);

    // The resource folder's "version", read on first use; empty when the
    // manifest, its key or a string value is missing.
    const QString& resourceVersion();
    // The folder to offer the user; it may not exist.
    QString extensionFolder() const;
    // Brings the copy up to the resource folder's version, then gives the
    // copy's folder the app's icon. Never fails: failures are logged, and
    // the next refresh copies again.
    void refreshCopy();

    const Folders& folders() const { return m_folders; }

private:
    bool copyAll(QString* error);

    Folders m_folders;
    std::function<void(const QString& folder)> m_giveIcon;
    QString m_resourceVersion;
    bool m_versionRead = false;
};

} // namespace vimsel
