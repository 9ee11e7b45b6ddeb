#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vimsel {

class HandOffApps;

// An application that can receive a hand-off.
struct HandOffTarget {
    QString id;   // the catalog's bundle identifier
    QString name; // shown on chips and in messages, matched against spoken names
    // Gets the screenshot as a file path in the text instead of a pasted picture.
    bool takesPath = false;
    bool operator==(const HandOffTarget&) const = default;

    // Every application that can receive a hand-off, in list order.
    static const QList<HandOffTarget>& catalog();
    static bool isTerminalName(const QString& name);
    // The installed catalog entries, the running ones first.
    static QList<HandOffTarget> installed(HandOffApps& apps);
    // An application named as the user or the assistant said it; only
    // installed ones are found.
    static std::optional<HandOffTarget> named(const QString& name, const QList<HandOffTarget>& installed);
};

} // namespace vimsel
