import QtQuick
import Vimsel.Kit
import Vimsel.Boards

// A photo pinned to the board: the picture, or what it is looking for, or
// why there is none; the caption and the credit under it.
Item {
    id: root
    property PhotoItemLook look: null
    property real time: 0
    readonly property real s: look ? look.scale : 1

    Item {
        objectName: "photoCard"
        anchors.fill: parent
        rotation: -1.5
        antialiasing: true
        Rectangle {
            x: root.look ? root.look.card.x : 0
            y: root.look ? root.look.card.y : 0
            width: root.look ? root.look.card.width : 0
            height: root.look ? root.look.card.height : 0
            radius: 6
            color: "white"
            border.color: "#E7E7E1"
            border.width: 1
        }
        Rectangle {
            visible: root.look && root.look.state !== "picture"
            x: root.look ? root.look.area.x : 0
            y: root.look ? root.look.area.y : 0
            width: root.look ? root.look.area.width : 0
            height: root.look ? root.look.area.height : 0
            radius: 3
            color: "#F4F4EF"
            Column {
                objectName: "photoLoading"
                visible: root.look && root.look.state === "loading"
                anchors.centerIn: parent
                spacing: 10 * root.s
                Mark {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 30 * root.s
                    height: 30 * root.s
                    state: Mark.Thinking
                    color: "#5B5B66"
                    crop: Qt.rect(18, 22, 62, 56)
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.look ? root.look.lookingFor : ""
                    textFormat: Text.PlainText
                    font: root.look ? root.look.smallFont : Qt.font({})
                    color: "#5B5B66"
                }
            }
            Column {
                objectName: "photoFailure"
                visible: root.look && root.look.state === "failure"
                anchors.centerIn: parent
                width: parent.width - 48 * root.s
                spacing: 8 * root.s
                BoardSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 22 * root.s
                    height: 22 * root.s
                    name: "photo"
                    weight: 1.4 * root.s
                    color: "#5B5B66"
                    Accessible.ignored: true
                }
                Text {
                    objectName: "photoHeadline"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: root.look ? root.look.headline : ""
                    textFormat: Text.PlainText
                    font: root.look ? root.look.headlineFont : Qt.font({})
                    color: "#16161D"
                }
                Text {
                    objectName: "photoReason"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: root.look ? root.look.reason : ""
                    textFormat: Text.PlainText
                    font: root.look ? root.look.smallFont : Qt.font({})
                    color: "#5B5B66"
                }
            }
        }
        LookView {
            objectName: "photoPicture"
            look: root.look
            width: root.width
            height: root.height
            opacity: root.look ? root.look.imageOpacity(root.time) : 0
        }
        Item {
            x: (root.look ? root.look.area.x : 0) - 6 * root.s
            y: root.look ? root.look.area.bottom + 10 * root.s : 0
            width: (root.look ? root.look.area.width : 0) + 12 * root.s
            height: captionText.height
            Text {
                id: captionText
                objectName: "photoCaption"
                x: 4 * root.s
                width: parent.width - 8 * root.s - (credit.visible ? credit.width + 8 : 0)
                text: root.look ? root.look.caption : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: root.look ? root.look.captionFont : Qt.font({})
                color: "#16161D"
            }
            Text {
                id: credit
                objectName: "photoCredit"
                visible: text.length > 0
                anchors.right: parent.right
                anchors.rightMargin: 4 * root.s
                anchors.baseline: captionText.baseline
                text: root.look ? root.look.credit : ""
                font: root.look ? root.look.smallFont : Qt.font({})
                color: "#5B5B66"
            }
        }
    }
}
