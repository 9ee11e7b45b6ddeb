import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Helpers

// A helper's task card: a one-line task, its newest runs and the footer.
// Escape closes it; Return or Start hands the task over.
Rectangle {
    id: view
    required property HelperCardModel card
    readonly property color inset: Qt.rgba(38 / 255, 38 / 255, 47 / 255, 1)
    readonly property color edge: Qt.rgba(58 / 255, 58 / 255, 70 / 255, 1)
    readonly property color secondary: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)
    readonly property color footerText: Qt.rgba(201 / 255, 201 / 255, 212 / 255, 1)

    radius: 18
    color: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 1)
    border.color: edge
    border.width: 1
    implicitWidth: 340
    implicitHeight: content.implicitHeight + 28

    function focusTask() {
        field.forceActiveFocus()
    }
    Component.onCompleted: focusTask()
    Connections {
        target: view.Window.window
        function onVisibleChanged() {
            if (view.Window.window.visible)
                view.focusTask()
            else
                field.text = ""
        }
        function onActiveChanged() {
            if (view.Window.window.active)
                view.focusTask()
        }
    }
    Shortcut {
        sequence: "Esc"
        onActivated: view.card.close()
    }

    ColumnLayout {
        id: content
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Item {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 36
                implicitHeight: 36
                HelperAvatar {
                    anchors.centerIn: parent
                    symbol: view.card.symbol
                    size: view.card.avatarSize
                    working: view.card.working
                    done: view.card.done
                    total: view.card.total
                    onDark: true
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 2
                Text {
                    objectName: "name"
                    Layout.fillWidth: true
                    text: view.card.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: "white"
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "subtitle"
                    Layout.fillWidth: true
                    text: view.card.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: view.secondary
                    font.pixelSize: 12
                }
            }
            Item {
                objectName: "close"
                Layout.alignment: Qt.AlignTop
                implicitWidth: 24
                implicitHeight: 24
                Accessible.role: Accessible.Button
                Accessible.name: "Close (Esc)"
                Accessible.onPressAction: view.card.close()
                StrokeSymbol {
                    anchors.centerIn: parent
                    width: 11
                    height: 11
                    name: "xmark"
                    color: "white"
                    pointSize: 11
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: view.card.close()
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 32
                radius: 10
                color: view.inset
                border.color: field.activeFocus ? Qt.rgba(232 / 255, 84 / 255, 26 / 255, 1) : view.edge
                border.width: field.activeFocus ? 2 : 1
                LineField {
                    id: field
                    objectName: "task"
                    anchors.fill: parent
                    leftPadding: 12
                    rightPadding: 12
                    verticalAlignment: TextInput.AlignVCenter
                    color: "white"
                    font.pixelSize: 13
                    placeholder: view.card.placeholder
                    placeholderColor: view.secondary
                    accessibleName: view.card.fieldTitle
                    onEdited: text => {
                        field.text = text
                        view.card.taskEdited()
                    }
                    onAccepted: view.start()
                }
            }
            NotchButton {
                objectName: "start"
                kind: "primary"
                text: "Start"
                help: "Return starts it"
                enabled: view.card.canStart(field.text)
                onClicked: view.start()
            }
        }

        Text {
            objectName: "refusal"
            visible: text.length > 0
            Layout.fillWidth: true
            text: view.card.refusal
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: view.footerText
            font.pixelSize: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        ColumnLayout {
            objectName: "recent"
            visible: view.card.recent.length > 0
            Layout.fillWidth: true
            spacing: 0
            Text {
                Layout.bottomMargin: 8
                text: "Recent"
                textFormat: Text.PlainText
                color: view.secondary
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
            Repeater {
                model: view.card.recent
                delegate: Item {
                    id: run
                    required property var modelData
                    objectName: "run-" + modelData.id
                    Layout.fillWidth: true
                    implicitHeight: runRow.implicitHeight + 12
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.title
                    Accessible.description: "Open its page"
                    Accessible.onPressAction: view.card.openRun(run.modelData.id)
                    RowLayout {
                        id: runRow
                        x: 4
                        y: 6
                        width: parent.width - 8
                        spacing: 10
                        JobDialGlyph {
                            implicitWidth: 18
                            implicitHeight: 16
                            steps: run.modelData.steps
                            done: run.modelData.done
                            failed: run.modelData.failed
                            ticks: true
                        }
                        Text {
                            Layout.fillWidth: true
                            text: run.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: "white"
                            font.pixelSize: 13
                        }
                        Text {
                            Layout.leftMargin: 8
                            text: run.modelData.when
                            textFormat: Text.PlainText
                            color: view.secondary
                            font.pixelSize: 12
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: view.card.openRun(run.modelData.id)
                    }
                }
            }
        }

        Rectangle {
            objectName: "firstTask"
            visible: view.card.recent.length === 0
            Layout.fillWidth: true
            implicitHeight: firstColumn.implicitHeight + 24
            radius: 12
            color: view.inset
            ColumnLayout {
                id: firstColumn
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 4
                Text {
                    text: "Nothing yet."
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                Text {
                    Layout.fillWidth: true
                    text: "It remembers what it learns from each task. Give it a first one above."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: view.footerText
                    font.pixelSize: 12
                }
            }
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight + 10
            Rectangle {
                width: parent.width
                height: 1
                color: view.edge
            }
            // The count stands at the row's end when the three fit on one
            // line, else under the buttons at the right.
            GridLayout {
                id: footer
                readonly property bool oneLine: openFolder.implicitWidth + editInSettings.implicitWidth
                                                + (remembers.visible ? remembers.implicitWidth + 4 : 0)
                                                + 2 * columnSpacing <= width
                y: 10
                width: parent.width
                columns: 4
                columnSpacing: 12
                rowSpacing: 4
                Text {
                    id: openFolder
                    objectName: "openFolder"
                    Layout.row: 0
                    Layout.column: 0
                    text: "Open folder"
                    textFormat: Text.PlainText
                    color: view.footerText
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.onPressAction: view.card.openFolder()
                    MouseArea {
                        anchors.fill: parent
                        onClicked: view.card.openFolder()
                    }
                }
                Text {
                    id: editInSettings
                    objectName: "editInSettings"
                    Layout.row: 0
                    Layout.column: 1
                    text: "Edit in Settings"
                    textFormat: Text.PlainText
                    color: view.footerText
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.onPressAction: view.card.openSettings()
                    MouseArea {
                        anchors.fill: parent
                        onClicked: view.card.openSettings()
                    }
                }
                Item {
                    Layout.row: 0
                    Layout.column: 2
                    Layout.fillWidth: true
                    Layout.minimumWidth: 4
                }
                Text {
                    id: remembers
                    objectName: "remembers"
                    Layout.row: footer.oneLine ? 0 : 1
                    Layout.column: footer.oneLine ? 3 : 0
                    Layout.columnSpan: footer.oneLine ? 1 : 4
                    Layout.alignment: Qt.AlignRight
                    visible: text.length > 0
                    text: view.card.remembersText
                    textFormat: Text.PlainText
                    color: view.secondary
                    font.pixelSize: 12
                }
            }
        }
    }

    function start() {
        if (view.card.start(field.text))
            field.text = ""
    }
}
