import QtQuick
import Vimsel.Kit

// A removable chip naming an application: its icon and its name.
SettingsTag {
    id: chip
    property string appId
    text: SettingsKit.appDisplayName(appId)
    removable: true
    leading: SettingsAppIcon {
        appId: chip.appId
        size: 14
    }
}
