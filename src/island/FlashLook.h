#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// How the dictation face shows one of the dictation controller's messages.
struct FlashLook {
    enum class Tone { plain, learned, saved, problem };
    enum class Meeting { started, ended };
    // A word run or key caps inside the body sentence.
    struct Piece {
        std::optional<QString> words;
        QStringList keys; // when words is none
        static Piece ofWords(QString text) { return {std::move(text), {}}; }
        static Piece ofKeys(QStringList keys) { return {std::nullopt, std::move(keys)}; }
        bool operator==(const Piece&) const = default;
    };

    std::optional<QString> word;
    Tone tone = Tone::plain;
    QStringList keys;
    std::optional<QString> label;
    std::optional<QString> text;
    std::optional<QList<Piece>> pieces;
    std::optional<Meeting> meeting;
    std::optional<QString> detail;

    static FlashLook make(const QString& message, bool isProblem, const QStringList& holdKeys,
                          const QStringList& talkKeys, const std::optional<QStringList>& pasteKeys);
    bool operator==(const FlashLook&) const = default;
};

} // namespace vimsel
