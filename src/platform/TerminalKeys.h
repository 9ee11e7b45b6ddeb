#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace vimsel::platform {

// The terminal applications by family, with the Linux ids of each (its
// desktop-entry ids and WM_CLASS names) and the keys that paste and copy
// there. In a terminal Ctrl+C interrupts the running program and Ctrl+V
// types ^V, so neither is ever sent to one.
class TerminalKeys {
public:
    // A stored key code with stored modifier flags.
    struct Chord {
        qint64 code = 0;
        quint64 flags = 0;
        bool operator==(const Chord&) const = default;
    };
    struct Family {
        // The rules' names of the family ("com.apple.Terminal").
        QStringList bundleIDs;
        QStringList ids;
        // None: nothing pastes the clipboard there, the text is typed.
        std::optional<Chord> paste;
        // None: no keys copy the selection there.
        std::optional<Chord> copy;
    };

    static constexpr Chord ctrlV{9, 0x40000};
    static constexpr Chord ctrlC{8, 0x40000};
    static constexpr Chord ctrlShiftV{9, 0x60000};
    static constexpr Chord ctrlShiftC{8, 0x60000};

    static const QList<Family>& families();
    // The family of an application (its Linux id, case aside, or a rules'
    // name it starts with); none for an application that is no terminal.
    static std::optional<Family> of(const QString& appID);
    // The Linux ids of every family the rules' name stands for.
    static QStringList linuxIDs(const QString& bundleID);

    // What pastes in the application: Ctrl+V outside terminals, its
    // family's keys in one; none where the text must be typed.
    static std::optional<Chord> paste(const QString& appID);
    // What copies the selection there: Ctrl+C outside terminals; none
    // where no keys copy.
    static std::optional<Chord> copy(const QString& appID);
};

} // namespace vimsel::platform
