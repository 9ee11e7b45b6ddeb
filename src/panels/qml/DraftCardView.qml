import QtQuick
import QtQuick.Controls
import Vimsel.Kit

// The draft card: title, the editable reply, tones, Copy and Insert.
Item {
    id: root
    required property QtObject draft
    signal dragStarted()

    implicitWidth: 536
    implicitHeight: 386

    Rectangle {
        x: 28
        y: 28
        width: 480
        height: 298 + 32
        radius: 18
        color: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 0.97)
        border.color: Qt.rgba(58 / 255, 58 / 255, 70 / 255, 1)

        MouseArea {
            anchors.fill: parent
            onPressed: root.dragStarted()
        }

        Column {
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            Row {
                width: parent.width
                spacing: 10
                Text { text: "✉"; color: Qt.rgba(143 / 255, 227 / 255, 245 / 255, 1); font.pixelSize: 13 }
                Text {
                    text: draft.title.toUpperCase()
                    textFormat: Text.PlainText
                    color: Qt.rgba(143 / 255, 227 / 255, 245 / 255, 1)
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
                Text {
                    visible: draft.busy
                    text: draft.status
                    color: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)
                    font.pixelSize: 11
                }
                Text {
                    text: "✕"
                    color: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)
                    MouseArea { anchors.fill: parent; onClicked: draft.close() }
                    ToolTip.text: "Close the draft"
                }
            }
            Text { text: "Your reply."; color: "white"; font.pixelSize: 17; font.bold: true; font.letterSpacing: -0.17 }
            Rectangle {
                width: parent.width
                height: 150
                radius: 8
                color: Qt.rgba(38 / 255, 38 / 255, 47 / 255, 1)
                border.color: Qt.rgba(58 / 255, 58 / 255, 70 / 255, 1)
                opacity: draft.busy ? 0.5 : 1
                Flickable {
                    anchors.fill: parent
                    anchors.margins: 6
                    contentHeight: editor.implicitHeight
                    clip: true
                    TextBox {
                        id: editor
                        objectName: "draftText"
                        width: parent.width
                        focus: true
                        readOnly: draft.busy
                        color: "white"
                        font.pixelSize: 14
                        longHeight: 100
                        text: draft.text
                        onEdited: text => draft.text = text
                        onKeyPressed: (event) => {
                            if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                    && (event.modifiers & Qt.ControlModifier)) {
                                if (draft.canInsert)
                                    draft.insert()
                                event.accepted = true
                            }
                        }
                    }
                }
            }
            Row {
                spacing: 6
                Repeater {
                    model: draft.toneTitles
                    delegate: Button {
                        required property string modelData
                        required property int index
                        text: modelData
                        enabled: !draft.busy
                        onClicked: draft.retoneAt(index)
                    }
                }
            }
            Row {
                spacing: 8
                Button { text: "Copy"; onClicked: draft.copy() }
                Button { text: draft.insertTitle; enabled: draft.canInsert; onClicked: draft.insert() }
                Text { text: "Ctrl ↩"; color: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1); font.pixelSize: 11 }
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: draft.hint
                textFormat: Text.PlainText
                color: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)
                font.pixelSize: 12
            }
        }
    }
}
