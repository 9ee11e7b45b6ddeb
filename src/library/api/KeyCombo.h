#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace vimsel {

// A key with its modifiers, in the stored key-code values: the key codes
// of the stored-code table, the modifier bits command 0x100000, option
// 0x80000, control 0x40000 and shift 0x20000.
struct KeyCombo {
    struct Key {
        // The key as a cap shows it: "K", "7", "F5", "↩".
        QString symbol;
        // The key's stored word: "k", "7", "f5", "return".
        QString name;
    };

    quint16 keyCode = 0;
    quint64 modifiers = 0;

    // "cmd+ctrl+alt+shift+k" for the bits that are set, in that order, then
    // the key's name; a key outside the table adds no word.
    QString text() const;
    // The caps a user reads, in Linux names: "Ctrl", "Alt", "Shift" (a
    // guide performs command as Ctrl, so both read "Ctrl", once), then the
    // key. Empty for a key outside the table with no modifiers.
    QStringList capNames() const;

    // The 57 named keys by key code.
    static const QHash<quint16, Key>& namesByCode();
    // Their names, plus "enter", "backspace" and "escape", to key codes.
    static const QHash<QString, quint16>& codesByName();
    // "cmd+shift+k", "Cmd-Shift-K", "⌘⇧K" or "shift cmd k": one key and
    // any modifiers; none for no key, two keys or an unknown word.
    static std::optional<KeyCombo> parse(const QString& written);
    // The cap of one word of a written combination ("cmd" reads "Ctrl",
    // "return" "Return"; any other word upper-cased and cut to 12).
    static QString capName(const QString& word);
    // The words of a written combination: symbols turned to words, split
    // at "+", "-" and blanks, lower-cased.
    static QStringList words(const QString& written);

    bool operator==(const KeyCombo&) const = default;
};

} // namespace vimsel
