#pragma once

#include <QList>
#include <QString>

namespace vimsel {

// The browser extension's set-up: keeps the copy of the packaged extension
// current, knows which supported browsers are installed, and walks the user
// through loading the extension into one of them. Main thread.
class BrowserSetup {
public:
    struct Browser {
        QString name;
        QString id;
        bool operator==(const Browser&) const = default;
    };

    virtual ~BrowserSetup() = default;
    virtual void refreshCopy() = 0;
    // The supported browsers found installed, in the table's order.
    virtual QList<Browser> installedBrowsers() = 0;
    // Opens the set-up card and the browser's extensions page; problems show
    // on the card.
    virtual void startWalkThrough(const QString& browserID) = 0;
};

} // namespace vimsel
