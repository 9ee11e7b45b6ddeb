#pragma once

#include "platform/DisplayList.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vimsel {

// What a question's words ask for before its context is gathered: a 3-D
// model, another display, a how-to about a named application.
class RequestIntents {
public:
    static bool isModelRequest(const QString& question);
    // The bounds of the display the question names, among `displays`
    // (system order, at most 8 read), given the display under the mouse.
    static std::optional<QRect> namedDisplay(const QString& question,
                                             const std::vector<platform::DisplayList::Display>& displays,
                                             const QRect& underMouse);
    // The one name of `names` a how-to question is about, as passed in.
    static std::optional<QString> howToAppName(const QString& question, const QStringList& names);
    // Think harder, and the how/why of a 3-D request.
    static bool asksDeeper(const QString& question);
    static bool asksHowItWorks(const QString& question);
};

} // namespace vimsel
