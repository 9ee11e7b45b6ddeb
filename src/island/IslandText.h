#pragma once

#include "kit/FontWeight.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace vimsel {

struct GuideCard;
struct JobSnapshot;

// The short note the assistant card shows in place of a plain message.
struct TalkNote {
    enum class Kind { said, memory, started, inserted, copied, trouble, plain };
    Kind kind = Kind::plain;
    std::optional<QString> word;
    std::optional<QString> label;
    QStringList keys;
    std::optional<QString> text;
    bool operator==(const TalkNote&) const = default;
};

// The island's text rules: friendly progress lines, notes, line counts,
// countdowns and sentences. Pure functions; the measuring ones need a
// QGuiApplication.
class IslandText {
public:
    IslandText() = delete;

    enum class ProgressKind { finished, web, app, file, script, waiting, other };
    struct Progress {
        QString text;
        ProgressKind kind = ProgressKind::other;
        bool operator==(const Progress&) const = default;
    };

    static Progress progress(const QString& raw);
    // Fitted to one island line.
    static Progress tidy(const QString& text, ProgressKind kind);
    // Cut at a word boundary once it reaches `limit` characters.
    static QString clip(const QString& text, int limit);
    static QString appName(const QString& identifier);
    static TalkNote note(const QString& message, bool showSpeaking);
    // 16 for one line of 12-point text 458 wide, 32 for more.
    static double lineHeight(const QString& caption);
    // "Starting in 3… Say hello" gives ("3", "Say hello").
    static std::optional<std::pair<QString, QString>> countdown(const QString& message);
    static QString sentences(const QString& phrase);
    static QString stepLabel(const GuideCard& card);
    static QString headline(const GuideCard& card);
    static QString jobLine(const JobSnapshot& job, ProgressKind kind);

    // Lines the text takes in the interface face wrapped `width` wide:
    // laid-out height over the line height, halves away from zero; 0 for
    // an empty text.
    static int lines(const QString& text, double size, FontWeight weight, double width);
    // The text's first character upper-cased.
    static QString capitalized(const QString& text);
};

} // namespace vimsel
