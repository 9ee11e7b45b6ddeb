#pragma once

#include "helpers/api/DaySuggestion.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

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
    // The risky verbs (buy, delete, email, message, order, pay, post,
    // publish, purchase, remove, send) in every inflected form.
    static const QStringList& riskyVerbForms();

    // The text of the first complete JSON array, strings read as strings.
    static std::optional<QString> firstJSONArray(const QString& text);
    static QList<DaySuggestion> parse(const QString& reply);
    // Whether a risky verb, in any of its forms, stands where an order
    // would: at the start of a clause, however it is spelled (OrderReader).
    static bool isRisky(const QString& text);
};

} // namespace vimsel
