import QtQuick
import Vimsel.Kit
import QtQuick.Layouts
import Vimsel.Cards

// The answer card: draws what its model says.
Item {
    id: root
    required property AnswerCard card
    implicitWidth: 30 + 480 + 30
    implicitHeight: 20 + paper.implicitHeight + 48

    readonly property color paperColor: "#ffffff"
    readonly property color rim: Qt.rgba(231 / 255, 231 / 255, 225 / 255, 1)
    readonly property color answerInk: TalkKit.ink
    readonly property color muted: Qt.rgba(91 / 255, 91 / 255, 102 / 255, 1)
    readonly property color kickerOrange: Qt.rgba(184 / 255, 58 / 255, 6 / 255, 1)
    readonly property color closeDisc: Qt.rgba(244 / 255, 244 / 255, 239 / 255, 1)
    readonly property color listBlue: Qt.rgba(220 / 255, 239 / 255, 251 / 255, 1)
    readonly property color listLine: Qt.rgba(197 / 255, 226 / 255, 245 / 255, 1)
    readonly property color linkBlue: Qt.rgba(31 / 255, 95 / 255, 143 / 255, 1)
    readonly property color spokenDetail: Qt.rgba(63 / 255, 63 / 255, 73 / 255, 1)
    readonly property color detailSlate: Qt.rgba(42 / 255, 74 / 255, 98 / 255, 1)

    Rectangle {
        id: paper
        objectName: "answerPaper"
        x: 30
        y: 20
        width: 480
        implicitHeight: column.implicitHeight + 40
        height: implicitHeight
        radius: 18
        color: root.paperColor
        border.width: 1
        border.color: root.rim

        ColumnLayout {
            id: column
            x: 22
            y: 20
            width: 480 - 44
            spacing: 14

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Text {
                    objectName: "kicker"
                    text: TalkKit.kindText(root.card.kicker)
                    color: root.kickerOrange
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 1.1
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
                Rectangle {
                    objectName: "closeButton"
                    width: 28; height: 28; radius: 14
                    color: root.closeDisc
                    Accessible.role: Accessible.Button
                    Accessible.name: "Close"
                    Accessible.onPressAction: root.card.close()
                    StrokeSymbol {
                        anchors.centerIn: parent
                        width: 10
                        height: 10
                        name: "xmark"
                        pointSize: 11
                        color: root.muted
                    }
                    MouseArea { anchors.fill: parent; onClicked: root.card.close() }
                }
            }
            Text {
                objectName: "title"
                Layout.fillWidth: true
                text: root.card.title
                textFormat: Text.PlainText
                color: root.answerInk
                font.pixelSize: 22
                font.weight: Font.Black
                font.letterSpacing: -0.4
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: list.implicitHeight + 12
                radius: 14
                color: root.listBlue
                ColumnLayout {
                    id: list
                    x: 6
                    y: 6
                    width: parent.width - 12
                    spacing: 0
                    Text {
                        objectName: "earlierLine"
                        visible: root.card.earlierLine.length > 0
                        Layout.fillWidth: true
                        topPadding: 6; leftPadding: 10; bottomPadding: 8; rightPadding: 10
                        text: root.card.earlierLine
                        textFormat: Text.PlainText
                        color: root.linkBlue
                        font.pixelSize: 12
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: root.listLine }
                    }
                    RowLayout {
                        objectName: "waitingRow"
                        visible: root.card.waiting
                        Layout.fillWidth: true
                        Layout.margins: 10
                        Layout.topMargin: 12
                        Layout.bottomMargin: 12
                        spacing: 12
                        Rectangle {
                            width: 26; height: 26; radius: 13
                            color: "transparent"
                            border.width: 2
                            border.color: TalkKit.ink
                            Text { anchors.centerIn: parent; text: "1"; color: TalkKit.ink; font.pixelSize: 13; font.weight: Font.Bold }
                        }
                        Item {
                            id: lines
                            Layout.fillWidth: true
                            implicitHeight: 36
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                Row {
                                    spacing: 2
                                    Rectangle { width: lines.width * 0.7; height: 10; radius: 5; color: root.listLine; anchors.verticalCenter: parent.verticalCenter }
                                    TalkKitCaret { caretHeight: 18 }
                                }
                                Rectangle { width: lines.width * 0.45; height: 10; radius: 5; color: root.listLine }
                            }
                        }
                    }
                    Repeater {
                        model: root.card.rows
                        delegate: AnswerRow {
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            row: modelData
                            onOpen: root.card.openLink(index)
                        }
                    }
                }
            }
            Text {
                objectName: "footer"
                text: root.card.footer
                color: root.muted
                font.pixelSize: 12
            }
        }
    }
}
