import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The Setup page's microphone test: a 20-segment level meter and the
// button that starts and stops it. Leaving the page stops the test.
SettingsRow {
    id: row
    readonly property MicMeter meter: MicMeter {}
    leading: SettingsRowText {
        label: "Microphone test"
        detail: row.meter.detail
        warning: row.meter.warning
    }
    Row {
        objectName: "meter"
        spacing: 2
        Accessible.name: "Microphone level"
        Repeater {
            model: 20
            Rectangle {
                required property int index
                width: 4
                height: 14
                radius: 1.5
                color: index < row.meter.litSegments ? "#FF6A2B" : WindowPalette.line
            }
        }
    }
    SettingsButton {
        objectName: "testButton"
        small: true
        text: row.meter.buttonText
        onClicked: row.meter.toggle()
    }
    Component.onDestruction: meter.stop()
}
