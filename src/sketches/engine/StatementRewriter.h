#pragma once

#include <QHash>
#include <QString>

namespace vimsel {

// Rewrites each top-level statement before it runs: calls of the API go
// through the frozen API object even when the program reuses an API name,
// top-level declarations become `var` (a top-level let, const or class
// dies with its evaluation), and a reserved word declared as a name gets a
// substitute that later statements share.
class StatementRewriter {
public:
    QString rewrite(const QString& statement);

    const QHash<QString, QString>& aliases() const { return m_aliases; }

private:
    QHash<QString, QString> m_aliases;
};

} // namespace vimsel
