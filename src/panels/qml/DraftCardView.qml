import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit

// The draft card: title, the editable reply, tones, Copy and Insert, all
// inside the card; the editor takes the height the rest leaves.
Item {
    id: root
    required property QtObject draft
    signal dragStarted()
    readonly property color accent: Qt.rgba(143 / 255, 227 / 255, 245 / 255, 1)
    readonly property color secondary: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)

    implicitWidth: 536
    implicitHeight: 386

    Rectangle {
        objectName: "card"
        x: 28
        y: 28
        width: 480
        height: 298 + 32
        radius: 18
        color: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 0.97)
        border.color: Qt.rgba(58 / 255, 58 / 255, 70 / 255, 1)

        MouseArea {
            anchors.fill: parent
            Accessible.role: Accessible.Grip
            Accessible.name: "Move the draft"
            onPressed: root.dragStarted()
        }

        ColumnLayout {
            x: 16
            y: 16
            width: parent.width - 32
            height: 298
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                Layout.minimumHeight: 22
                spacing: 10
                StrokeSymbol {
                    implicitWidth: 16
                    implicitHeight: 16
                    name: "envelope"
                    color: root.accent
                    pointSize: 13
                }
                Text {
                    objectName: "title"
                    Layout.fillWidth: true
                    text: draft.title.toUpperCase()
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: root.accent
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "status"
                    visible: draft.busy
                    text: draft.status
                    textFormat: Text.PlainText
                    color: root.secondary
                    font.pixelSize: 11
                }
                Item {
                    implicitWidth: 24
                    implicitHeight: 24
                    StrokeSymbol {
                        anchors.centerIn: parent
                        width: 11
                        height: 11
                        name: "xmark"
                        color: root.secondary
                        pointSize: 11
                    }
                    ToolTipArea {
                        objectName: "close"
                        text: "Close the draft"
                        onActivated: draft.close()
                    }
                }
            }
            Text {
                text: "Your reply."
                textFormat: Text.PlainText
                color: "white"
                font.family: NotchKit.titleFamily
                font.pixelSize: 17
                font.bold: true
                font.letterSpacing: -0.17
            }
            Rectangle {
                objectName: "editorBox"
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: 8
                color: Qt.rgba(38 / 255, 38 / 255, 47 / 255, 1)
                border.color: Qt.rgba(58 / 255, 58 / 255, 70 / 255, 1)
                opacity: draft.busy ? 0.5 : 1
                Flickable {
                    id: scroller
                    anchors.fill: parent
                    anchors.margins: 6
                    contentHeight: editor.implicitHeight
                    clip: true
                    TextBox {
                        id: editor
                        objectName: "draftText"
                        width: scroller.width
                        focus: true
                        readOnly: draft.busy
                        color: "white"
                        font.pixelSize: 14
                        longHeight: 100
                        text: draft.text
                        accessibleName: "Your reply"
                        onEdited: text => draft.text = text
                        Connections {
                            target: editor.input
                            function onCursorRectangleChanged() {
                                const caret = editor.input.cursorRectangle
                                if (caret.y < scroller.contentY)
                                    scroller.contentY = caret.y
                                else if (caret.y + caret.height > scroller.contentY + scroller.height)
                                    scroller.contentY = caret.y + caret.height - scroller.height
                            }
                        }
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
            RowLayout {
                spacing: 6
                Repeater {
                    model: draft.toneTitles
                    delegate: NotchButton {
                        required property string modelData
                        required property int index
                        objectName: "tone-" + modelData
                        kind: "panel"
                        text: modelData
                        enabled: !draft.busy
                        onClicked: draft.retoneAt(index)
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Item { Layout.fillWidth: true }
                NotchButton {
                    objectName: "copy"
                    kind: "panel"
                    text: "Copy"
                    onClicked: draft.copy()
                }
                NotchButton {
                    objectName: "insert"
                    kind: "primary"
                    text: draft.insertTitle
                    help: draft.insertKeys
                    enabled: draft.canInsert
                    onClicked: draft.insert()
                }
                NotchKeycap {
                    text: draft.insertKeys
                }
            }
            Text {
                objectName: "hint"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: draft.hint
                textFormat: Text.PlainText
                color: root.secondary
                font.pixelSize: 12
            }
        }
    }
}
