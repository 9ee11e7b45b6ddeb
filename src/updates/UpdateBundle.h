#pragma once

#include <QString>
#include <QUrl>

namespace vimsel {

// What the running program says about itself to the update engine: its
// version and build, the system it is made for, where its feed is, the key
// that signs its releases and where it runs from.
struct UpdateBundle {
    static constexpr const char* defaultPlatform = "amd64-debian12";

    QString version;
    QString build;
    QString platform = QString::fromLatin1(defaultPlatform);
    QUrl feed;      // empty: a build without updates
    QString publicKey; // minisign public key (base64)
    QString executable;

    // The values this build was made with, and the running program.
    static UpdateBundle builtIn();
};

} // namespace vimsel
