#include "settingsui/api/SettingsNavigation.h"

#include <QMetaEnum>

namespace vimsel {

QString SettingsNavigation::tabName() const
{
    return QString::fromLatin1(QMetaEnum::fromType<Tab>().valueToKey(int(m_tab)));
}

} // namespace vimsel
