/*
 * Keeps the ink name in one function-local static, created on first use.
 */
#include "screen/api/InkName.h"

namespace vimsel {

namespace {
QString& inkName()
{
    static QString name = QStringLiteral("aurora");
    return name;
}
} // namespace

QString currentInkName()
{
    return inkName();
}

void setCurrentInkName(const QString& name)
{
    inkName() = name;
}

} // namespace vimsel
