#pragma once

#include "server/HTTPRequest.h"

#include <QString>

namespace vimsel {

// Who may use the local server: requests addressed to it by its own name
// (no other Host, so a page that rebinds a name to 127.0.0.1 is refused),
// its own library page, the companion extension, and local programs that
// say "x-vimsel: 1".
struct ServerAccess {
    quint16 port = 4747;
    // The companion extension's identifier; empty admits no extension.
    QString extensionID;

    // Host is "localhost:<port>" or "127.0.0.1:<port>", and so is the host
    // an absolute-form target names.
    bool hostAllowed(const HTTPRequest& request) const;
    // An allowed Origin, or no Origin and "x-vimsel: 1".
    bool isAllowed(const HTTPRequest& request) const;
    // The extension's own Origin, or for its polls (whose GETs carry no
    // Origin) its identifier in "x-vimsel-extension".
    bool isExtension(const HTTPRequest& request, bool identifiedPoll) const;
    QString extensionOrigin() const;
};

} // namespace vimsel
