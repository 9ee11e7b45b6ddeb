import QtQuick
import QtQuick.Layouts
import Vimsel.Cards

// One item of the answer card.
Rectangle {
    id: rowItem
    property var row: ({})
    signal open()
    readonly property int pad: row.compact ? 7 : 12
    implicitHeight: content.implicitHeight + 2 * pad
    radius: 10
    color: row.saying ? "#ffffff" : "transparent"
    Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.OutQuad } }

    RowLayout {
        id: content
        x: 10
        y: rowItem.pad
        width: parent.width - 20
        spacing: 12
        TalkKitNumberDisc { number: rowItem.row.number }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "head"
                Layout.fillWidth: true
                text: rowItem.row.head
                textFormat: Text.PlainText
                color: TalkKit.ink
                font.pixelSize: 14
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                objectName: "detail"
                visible: rowItem.row.hasDetail
                Layout.fillWidth: true
                text: rowItem.row.detail
                textFormat: Text.PlainText
                color: rowItem.row.saying ? Qt.rgba(63 / 255, 63 / 255, 73 / 255, 1) : Qt.rgba(42 / 255, 74 / 255, 98 / 255, 1)
                font.pixelSize: 13
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                objectName: "linkLabel"
                visible: rowItem.row.hasLink
                Layout.fillWidth: true
                text: rowItem.row.linkLabel
                textFormat: Text.PlainText
                color: Qt.rgba(31 / 255, 95 / 255, 143 / 255, 1)
                font.pixelSize: 12
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
        TalkKitButton {
            objectName: "openButton"
            visible: rowItem.row.hasLink
            text: "Open"
            style: TalkKit.Paper
            help: rowItem.row.link
            onClicked: rowItem.open()
        }
    }
}
