import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit

// A capsule with a short text, an optional leading view and, when
// `removable`, a remove button that says what it removes.
Rectangle {
    id: tag
    property string text
    property bool removable: false
    property alias leading: leadingRow.data
    signal removed()
    implicitWidth: line.implicitWidth + 9 + SettingsKit.tagTrailingPadding(removable)
    implicitHeight: 24
    radius: height / 2
    color: WindowPalette.sunken

    RowLayout {
        id: line
        x: 9
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        RowLayout {
            id: leadingRow
            visible: children.length > 0
            spacing: 0
        }
        Text {
            objectName: "text"
            text: tag.text
            textFormat: Text.PlainText
            maximumLineCount: 1
            color: WindowPalette.text
            font.pixelSize: 12
            font.weight: Font.Medium
        }
        AbstractButton {
            id: remove
            objectName: "remove"
            visible: tag.removable
            implicitWidth: 18
            implicitHeight: 18
            activeFocusOnTab: true
            Accessible.name: "Remove " + tag.text
            Keys.onReturnPressed: remove.clicked()
            onClicked: tag.removed()
            background: Item {
                SettingsFocusRing { visible: remove.visualFocus }
            }
            contentItem: Item {
                StrokeSymbol {
                    anchors.centerIn: parent
                    width: 8
                    height: 8
                    name: "xmark"
                    color: WindowPalette.muted
                }
            }
        }
    }
}
