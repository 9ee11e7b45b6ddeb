#pragma once

#include "helpers/api/DaySuggestion.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace vimsel {

// The suggestion request's system text, and the filter that turns whatever
// the AI answers into at most three well-formed, harmless suggestions.
class SuggestionReply {
public:
    static constexpr int maxTokens = 900;
    static constexpr qsizetype most = 3;

    static QString systemText();
    static const QSet<QString>& allowedSources();
    static const QSet<QString>& taskVerbs();
    static const QSet<QString>& riskyVerbs();

    // The text of the first complete JSON array, strings read as strings.
    static std::optional<QString> firstJSONArray(const QString& text);
    static QList<DaySuggestion> parse(const QString& reply);
    // Whether a risky verb stands where an order would: at a line or
    // sentence start, or after "then", "and" or "please" (OrderReader).
    static bool isRisky(const QString& text);
};

} // namespace vimsel
