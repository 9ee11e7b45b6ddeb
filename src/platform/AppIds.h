#pragma once

#include <QString>
#include <QStringList>

namespace vimsel::platform {

// The rules of the system name applications by their macOS bundle
// identifiers. On Linux an application is known by its desktop-entry id
// (without ".desktop") or its WM_CLASS; this table gives the Linux ids of
// the applications the rules know, so that a rule matches either form
// (the terminals' ids stand in TerminalKeys).
class AppIds {
public:
    // The Linux ids of the application (or family of applications, for a
    // prefix such as "com.jetbrains.") named by `bundleID`; an id ending
    // in "-" or "." stands for every id that begins with it.
    static QStringList linuxIDs(const QString& bundleID);

    // True when `appID` starts with `bundleIDPrefix`, or is (case aside) one
    // of the Linux ids the table gives for it.
    static bool matchesPrefix(const QString& appID, const QString& bundleIDPrefix);

    // True when `appID` is the application `bundleID` names: that id
    // itself, or (case aside) one of its Linux ids.
    static bool matches(const QString& appID, const QString& bundleID);

    // The bundle identifiers of the web browsers the system knows.
    static const QStringList& browserBundleIDs();
    // True when `appID` is one of those browsers.
    static bool isBrowser(const QString& appID);

    // True for the terminal applications (TerminalKeys), where Ctrl+C
    // stops the running program.
    static bool isTerminal(const QString& appID);
};

} // namespace vimsel::platform
