#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace vimsel {

// What the updater is doing or found, as the menu and the Setup page show it.
struct UpdateStatus {
    enum class Kind {
        found,       // a release waits for the user's choice
        downloading, // `fraction` when the size is known
        installing,
        upToDate,    // the last user-initiated check found nothing newer, at `checked`
        idle,
        checking,    // a user-initiated check runs
    };

    Kind kind = Kind::idle;
    QString version;
    std::optional<double> fraction;
    QDateTime checked;

    static UpdateStatus idle() { return {}; }
    static UpdateStatus checking() { return {Kind::checking, {}, {}, {}}; }
    static UpdateStatus found(const QString& version) { return {Kind::found, version, {}, {}}; }
    static UpdateStatus downloading(const QString& version, std::optional<double> fraction)
    {
        return {Kind::downloading, version, fraction, {}};
    }
    static UpdateStatus installing(const QString& version) { return {Kind::installing, version, {}, {}}; }
    static UpdateStatus upToDate(const QDateTime& checked) { return {Kind::upToDate, {}, {}, checked}; }

    // Equal by case and that case's payload only.
    friend bool operator==(const UpdateStatus& a, const UpdateStatus& b)
    {
        if (a.kind != b.kind)
            return false;
        switch (a.kind) {
        case Kind::found:
        case Kind::installing: return a.version == b.version;
        case Kind::downloading: return a.version == b.version && a.fraction == b.fraction;
        case Kind::upToDate: return a.checked == b.checked;
        case Kind::idle:
        case Kind::checking: return true;
        }
        return true;
    }
};

} // namespace vimsel
