import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Updates

// The what's-new card: the version's new things with "Got it", or the
// bug-fix line with its countdown.
Item {
    id: root
    required property WhatsNew model

    implicitWidth: 400
    implicitHeight: card.implicitHeight

    NotchCard {
        id: card
        cardWidth: 400
        kind: root.model.kind
        kindColor: NotchKit.sky
        spacing: root.model.hasItems ? 14 : 12
        closable: true
        closeLabel: "Close"
        onCloseClicked: root.model.dismiss()
        accessory: root.model.life !== null ? leavesIn : null

        NotchCardTitle {
            objectName: "title"
            text: root.model.title
            lines: 1
        }
        ColumnLayout {
            visible: root.model.hasItems
            Layout.fillWidth: true
            spacing: 10
            Repeater {
                model: root.model.items
                RowLayout {
                    id: row
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 12
                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 28
                        implicitHeight: 28
                        radius: 9
                        color: NotchKit.raisedFill
                        Accessible.ignored: true
                        StrokeSymbol {
                            anchors.centerIn: parent
                            width: 14
                            height: 13
                            name: "mark"
                            color: NotchKit.sky
                        }
                    }
                    NotchCardText {
                        objectName: "item"
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 4
                        text: row.modelData.text
                        color: NotchKit.softText
                    }
                }
            }
        }
        NotchButton {
            objectName: "gotIt"
            visible: root.model.hasItems
            kind: "primary"
            text: "Got it"
            onClicked: root.model.dismiss()
        }
        NotchCardText {
            objectName: "text"
            visible: !root.model.hasItems
            text: root.model.text
            lines: 2
            color: NotchKit.softText
        }
    }

    Component {
        id: leavesIn
        Text {
            objectName: "leavesIn"
            text: root.model.life ? root.model.leavesIn(root.model.life.secondsLeft) : ""
            textFormat: Text.PlainText
            color: NotchKit.mutedText
            font.pixelSize: 11
        }
    }
}
