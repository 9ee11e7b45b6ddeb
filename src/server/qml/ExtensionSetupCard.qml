import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Server

// The extension set-up card: the steps with the folder tile, the problem,
// or the green confirmation. What it shows comes from ExtensionSetupCard.
Rectangle {
    id: root
    objectName: "extensionSetupCard"

    required property ExtensionSetup setup
    readonly property ExtensionSetupCard card: ExtensionSetupCard { setup: root.setup }

    readonly property color boxColor: Qt.rgba(38 / 255, 38 / 255, 47 / 255, 1)
    readonly property color bodyColor: Qt.rgba(201 / 255, 201 / 255, 212 / 255, 1)
    readonly property color fineColor: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)
    readonly property color accent: Qt.rgba(143 / 255, 227 / 255, 245 / 255, 1)
    readonly property color problemColor: Qt.rgba(255 / 255, 217 / 255, 199 / 255, 1)
    readonly property color doneDisc: Qt.rgba(207 / 255, 242 / 255, 221 / 255, 1)
    readonly property color doneCheck: Qt.rgba(24 / 255, 112 / 255, 63 / 255, 1)

    implicitWidth: 340
    implicitHeight: column.implicitHeight + 32
    radius: 22
    color: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 1)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.08)

    component PanelButton: Rectangle {
        id: button
        property alias text: label.text
        signal clicked()
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: button.clicked()
        implicitWidth: label.implicitWidth + 28
        implicitHeight: 30
        radius: 15
        color: area.pressed ? Qt.rgba(1, 1, 1, 0.22) : area.containsMouse ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.1)
        Text {
            id: label
            anchors.centerIn: parent
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: "white"
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.clicked()
        }
    }

    component Box: Rectangle {
        default property alias content: inner.data
        Layout.fillWidth: true
        implicitHeight: inner.implicitHeight + 20
        radius: 12
        color: root.boxColor
        RowLayout {
            id: inner
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 10
        }
    }

    ColumnLayout {
        id: column
        x: 18
        y: 16
        width: parent.width - 36
        spacing: 12

        RowLayout {
            objectName: "header"
            Layout.fillWidth: true
            Layout.minimumHeight: 22
            spacing: 10
            Rectangle {
                objectName: "connectedCheck"
                visible: root.setup.connected
                implicitWidth: 22
                implicitHeight: 22
                radius: 11
                color: Qt.rgba(52 / 255, 199 / 255, 89 / 255, 1)
                StrokeSymbol {
                    anchors.centerIn: parent
                    width: 12
                    height: 12
                    name: "checkmark"
                    color: "white"
                    pointSize: 11
                }
            }
            StrokeSymbol {
                visible: !root.setup.connected
                implicitWidth: 14
                implicitHeight: 14
                name: "puzzlepiece.extension"
                color: root.accent
                pointSize: 14
            }
            Text {
                text: "BROWSER"
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 1.1
                color: root.accent
            }
            Item { Layout.fillWidth: true }
            Item {
                objectName: "close"
                visible: !root.setup.connected
                implicitWidth: 24
                implicitHeight: 24
                Accessible.name: "Close"
                Accessible.role: Accessible.Button
                Accessible.onPressAction: root.setup.close()
                StrokeSymbol {
                    anchors.centerIn: parent
                    width: 11
                    height: 11
                    name: "xmark"
                    color: root.fineColor
                    pointSize: 11
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.setup.close()
                }
            }
        }

        Text {
            objectName: "title"
            Layout.fillWidth: true
            text: root.card.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: SettingsKit.brandFamily
            font.pixelSize: 17
            font.bold: true
            color: "white"
        }

        Text {
            objectName: "connectedText"
            visible: root.card.body === "connected"
            Layout.fillWidth: true
            text: "Connected. Vimsel can now work inside your browser."
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: root.bodyColor
        }

        Box {
            objectName: "problem"
            visible: root.card.body === "problem"
            StrokeSymbol {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 1
                implicitWidth: 14
                implicitHeight: 14
                name: "exclamationmark.triangle"
                color: root.problemColor
                pointSize: 14
            }
            Text {
                Layout.fillWidth: true
                text: root.setup.problem
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: 18
                font.pixelSize: 13
                color: root.problemColor
            }
        }

        Box {
            objectName: "note"
            visible: root.card.body === "steps" && root.card.note !== ""
            Text {
                Layout.fillWidth: true
                text: root.card.note
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: 17
                font.pixelSize: 12
                color: root.bodyColor
            }
        }

        ColumnLayout {
            objectName: "steps"
            visible: root.card.body === "steps"
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                model: root.card.steps
                delegate: ColumnLayout {
                    id: step
                    required property var modelData
                    objectName: "step" + modelData.number
                    Layout.fillWidth: true
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Rectangle {
                            Layout.alignment: Qt.AlignTop
                            implicitWidth: 20
                            implicitHeight: 20
                            radius: 10
                            color: step.modelData.state === "done" ? root.doneDisc
                                 : step.modelData.state === "current" ? root.accent : root.boxColor
                            StrokeSymbol {
                                visible: step.modelData.state === "done"
                                anchors.centerIn: parent
                                width: 9
                                height: 9
                                name: "checkmark"
                                color: root.doneCheck
                                pointSize: 9
                            }
                            Text {
                                visible: step.modelData.state !== "done"
                                anchors.centerIn: parent
                                text: step.modelData.number
                                font.pixelSize: 11
                                font.bold: true
                                color: step.modelData.state === "current" ? root.color : "white"
                            }
                        }
                        Text {
                            objectName: "stepText"
                            Layout.fillWidth: true
                            Layout.topMargin: 1
                            text: step.modelData.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            font.weight: step.modelData.state === "current" ? Font.DemiBold : Font.Normal
                            color: step.modelData.state === "done" ? root.fineColor
                                 : step.modelData.state === "current" ? "white" : root.bodyColor
                        }
                    }
                    Item {
                        visible: step.modelData.drag
                        Layout.leftMargin: 30
                        Layout.fillWidth: true
                        implicitHeight: 72

                        // The folder sliding toward the browser.
                        StrokeSymbol {
                            id: hint
                            visible: !root.setup.dragged
                            y: 16
                            width: 40
                            height: 40
                            name: "folder"
                            color: root.accent
                            pointSize: 40
                            opacity: 0
                            SequentialAnimation on x {
                                running: hint.visible
                                loops: Animation.Infinite
                                NumberAnimation {
                                    from: 14
                                    to: root.setup.towardLeft ? -30 : 58
                                    duration: 1400
                                    easing.type: Easing.InOutQuad
                                }
                                PauseAnimation { duration: 600 }
                            }
                            SequentialAnimation on opacity {
                                running: hint.visible
                                loops: Animation.Infinite
                                NumberAnimation { from: 0.45; to: 0; duration: 1400 }
                                PauseAnimation { duration: 600 }
                            }
                        }

                        Rectangle {
                            objectName: "tile"
                            anchors.fill: parent
                            radius: 12
                            color: root.boxColor
                            // A dashed accent edge: 5 px dashes, 4 px gaps.
                            Canvas {
                                anchors.fill: parent
                                onWidthChanged: requestPaint()
                                onHeightChanged: requestPaint()
                                onPaint: {
                                    const g = getContext("2d");
                                    g.reset();
                                    g.strokeStyle = root.accent;
                                    g.lineWidth = 1.5;
                                    g.setLineDash([5 / 1.5, 4 / 1.5]);
                                    g.beginPath();
                                    g.roundedRect(0.75, 0.75, width - 1.5, height - 1.5, 11.25, 11.25);
                                    g.stroke();
                                }
                            }
                            RowLayout {
                                x: 14
                                width: parent.width - 28
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 12
                                StrokeSymbol {
                                    implicitWidth: 40
                                    implicitHeight: 40
                                    name: "folder"
                                    color: root.accent
                                    pointSize: 40
                                }
                                ColumnLayout {
                                    spacing: 2
                                    Text {
                                        text: "Vimsel extension"
                                        font.pixelSize: 13
                                        font.weight: Font.DemiBold
                                        color: "white"
                                    }
                                    Text {
                                        objectName: "version"
                                        text: root.card.version
                                        textFormat: Text.PlainText
                                        font.pixelSize: 12
                                        color: root.fineColor
                                    }
                                }
                                Item { Layout.fillWidth: true }
                            }
                            HoverHandler { id: tileHover }
                            ToolTip.visible: tileHover.hovered
                            ToolTip.delay: 600
                            ToolTip.text: "Drag onto the Extensions page"
                            FolderDrag {
                                objectName: "folderDrag"
                                anchors.fill: parent
                                folder: root.setup.folder
                                onStarted: root.setup.markDragged()
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            objectName: "waiting"
            visible: root.card.body === "steps" && root.card.waiting !== ""
            spacing: 8
            Item {
                implicitWidth: 18
                implicitHeight: 18
                Mark {
                    anchors.centerIn: parent
                    width: 15
                    height: 13
                    state: Mark.Thinking
                    color: "white"
                    crop: Qt.rect(18, 22, 62, 56)
                }
            }
            Text {
                text: root.card.waiting
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: root.fineColor
            }
        }

        Text {
            objectName: "finePrint"
            visible: root.card.body === "steps" && !root.setup.dragged
            Layout.fillWidth: true
            text: "Already added an older copy? Remove it on that page first. From now on it updates itself with Vimsel."
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: 17
            font.pixelSize: 12
            color: root.fineColor
        }

        PanelButton {
            objectName: "guide"
            visible: root.card.body === "problem" || (root.card.body === "steps" && !root.setup.dragged)
            text: "Show me click by click"
            onClicked: root.setup.askGuide()
        }
    }
}
