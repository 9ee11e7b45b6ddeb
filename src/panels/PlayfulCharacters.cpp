#include "panels/PlayfulCharacters.h"

#include "store/Preferences.h"

namespace vimsel {

bool playfulCharactersEnabled(const Preferences& preferences)
{
    const QVariant value = preferences.value(QStringLiteral("playfulCharacters"));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return !(value.typeId() == QMetaType::QString && value.toString() == QLatin1String("false"));
}

} // namespace vimsel
