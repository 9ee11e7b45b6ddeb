#pragma once

#include "kit/surface/SettingsNavigation.h"

#include <QList>
#include <QString>

#include <optional>

namespace vimsel {

// The sidebar's search over the pages' titles and search words: the text
// without spaces and tabs at its ends, matched as one piece, ignoring case
// (accents count); an empty text keeps every page.
class SettingsSearch {
public:
    using Tab = SettingsNavigation::Tab;
    using Group = SettingsNavigation::Group;

    // The groups with their kept pages in order; groups left empty go.
    static QList<Group> results(const QString& query);
    // The first page shown: where Return in the search field goes.
    static std::optional<Tab> first(const QString& query);
    // "Nothing called “<query>”.", the query as typed.
    static QString nothing(const QString& query);
};

} // namespace vimsel
