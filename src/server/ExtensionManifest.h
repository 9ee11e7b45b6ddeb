#pragma once

#include <QString>

#include <optional>

namespace vimsel {

class Preferences;

// The companion extension's "manifest.json": its version, and the
// identifier the browser gives it, which follows from the public key the
// manifest carries.
struct ExtensionManifest {
    QString version;
    QString id;

    // Empty fields when the file, its "version" or its "key" is missing.
    static ExtensionManifest read(const QString& path);
    // The extension folder that comes with the app.
    static const ExtensionManifest& shipped();
    static QString shippedFolder();
    // The browser's identifier for a manifest "key" (Base64 of the public
    // key): the first 32 hex digits of its SHA-256, written with a to p.
    static QString idFromKey(const QString& base64Key);
    // The identifier the server admits: the preference when it is set,
    // else the shipped extension's.
    static QString admittedID(const Preferences& preferences);

    static constexpr const char* idPreference = "browserExtensionID";
};

} // namespace vimsel
