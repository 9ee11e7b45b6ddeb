import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Updates

// A short message: the icon, an optional problem sign with the title, the
// text, and the moment's buttons.
ColumnLayout {
    id: moment
    required property UpdateWindowModel model
    spacing: 18

    RowLayout {
        spacing: 16
        Layout.fillWidth: true
        UpdateAppIcon {
            size: 48
            Layout.alignment: Qt.AlignTop
        }
        ColumnLayout {
            spacing: 6
            Layout.fillWidth: true
            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                StrokeSymbol {
                    objectName: "problem"
                    visible: moment.model.problem
                    implicitWidth: 15
                    implicitHeight: 15
                    name: "exclamationmark.triangle"
                    pointSize: 15
                    color: WindowPalette.accentText
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "Problem"
                }
                Text {
                    objectName: "title"
                    Layout.fillWidth: true
                    text: moment.model.title
                    textFormat: Text.PlainText
                    color: WindowPalette.text
                    font.family: moment.model.headlineFamily
                    font.pixelSize: 20
                    font.weight: Font.ExtraBold
                    font.letterSpacing: -0.3
                    wrapMode: Text.WordWrap
                }
            }
            Text {
                objectName: "text"
                Layout.fillWidth: true
                text: moment.model.subtitle
                textFormat: Text.PlainText
                color: WindowPalette.text2
                font.pixelSize: 13
                lineHeightMode: Text.FixedHeight
                lineHeight: 19
                wrapMode: Text.WordWrap
            }
        }
    }

    ButtonRow {
        visible: moment.model.buttons.length > 0
        Layout.fillWidth: true
        model: moment.model
    }
}
