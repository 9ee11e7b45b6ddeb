#include "cloud/WholeMatch.h"

#include <QHash>
#include <QRegularExpression>

namespace vimsel {

bool matchesWhole(const QString& text, const QString& pattern)
{
    thread_local QHash<QString, QRegularExpression> compiled;
    auto it = compiled.find(pattern);
    if (it == compiled.end()) {
        it = compiled.insert(pattern,
                             QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                                QRegularExpression::UseUnicodePropertiesOption));
    }
    return it->match(text).hasMatch();
}

} // namespace vimsel
