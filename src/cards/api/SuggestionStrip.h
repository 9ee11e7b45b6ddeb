#pragma once

#include "cards/api/CardPanelOwner.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace vimsel {

// The follow-ups of a Talk answer on one card under the notch: questions to
// ask next, one-click actions and the answer's web sources.
class SuggestionStrip : public CardPanelOwner {
public:
    struct Action {
        enum class Kind { open, copy, ask };
        QUuid id = QUuid::createUuid();
        QString label;
        Kind kind = Kind::ask;
        // A web address to open, a text to copy or a question to ask.
        QString value;
        bool operator==(const Action&) const = default;

        // "open", "copy" or "ask"; none for any other text.
        static std::optional<Kind> kindNamed(const QString& name)
        {
            if (name == QLatin1String("open"))
                return Kind::open;
            if (name == QLatin1String("copy"))
                return Kind::copy;
            if (name == QLatin1String("ask"))
                return Kind::ask;
            return std::nullopt;
        }
    };
    struct Source {
        QString title;
        QUrl url;
        bool operator==(const Source&) const = default;
    };

    // Shows or refreshes the strip; three empty lists change nothing.
    virtual void show(const QStringList& suggestions, const QList<Action>& actions, const QList<Source>& sources)
    {
        (void)suggestions;
        (void)actions;
        (void)sources;
    }
    // Takes the strip away: a Talk hold, a typed question, Clear.
    virtual void hide() {}
};

} // namespace vimsel
