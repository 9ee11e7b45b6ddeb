import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Helpers

// The rail's tab and its list, flush with the window's right edge. The
// whole window reports hover; the list keeps 8 free pixels by the edge.
Item {
    id: view
    required property HelperRailModel rail
    readonly property color panelFill: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 1)
    readonly property color edge: Qt.rgba(58 / 255, 58 / 255, 70 / 255, 1)

    HoverHandler {
        id: hover
        onHoveredChanged: view.rail.hover(hovered)
    }

    Item {
        id: tab
        objectName: "tab"
        visible: view.rail.mode === "tab"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 26
        height: dots.implicitHeight + 24
        clip: true
        Accessible.role: Accessible.Button
        Accessible.name: view.rail.tabLabel
        Accessible.onPressAction: view.rail.hover(true)

        // Rounded on the left only: the right half of the shape lies past the clip.
        Rectangle {
            width: parent.width + 13
            height: parent.height
            radius: 13
            color: view.panelFill
            border.color: view.edge
            border.width: 1
        }
        Column {
            id: dots
            anchors.centerIn: parent
            Repeater {
                model: view.rail.rows
                delegate: Item {
                    required property var modelData
                    width: 26
                    height: 28
                    HelperRing {
                        visible: parent.modelData.working
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        diameter: 190 / 11
                        lineWidth: 25 / 11
                        done: parent.modelData.done
                        total: parent.modelData.total
                        onDark: true
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        width: 12
                        height: 12
                        radius: 6
                        color: parent.modelData.dot
                    }
                }
            }
        }
    }

    Rectangle {
        id: list
        objectName: "list"
        visible: view.rail.mode === "list"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 252
        height: column.implicitHeight + 20
        radius: 18
        color: view.panelFill
        border.color: view.edge
        border.width: 1

        Column {
            id: column
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 4

            Text {
                width: parent.width
                height: 26
                leftPadding: 8
                rightPadding: 8
                verticalAlignment: Text.AlignVCenter
                text: "HELPERS"
                textFormat: Text.PlainText
                color: Qt.rgba(143 / 255, 227 / 255, 245 / 255, 1)
                font.pixelSize: 12
                font.weight: Font.DemiBold
                font.letterSpacing: 1.2
            }
            Repeater {
                model: view.rail.rows
                delegate: Rectangle {
                    id: row
                    required property var modelData
                    objectName: "row-" + modelData.id
                    width: column.width
                    height: 56
                    radius: 12
                    color: rowMouse.containsMouse ? Qt.rgba(38 / 255, 38 / 255, 47 / 255, 1) : "transparent"
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.name
                    Accessible.description: modelData.role
                    Accessible.onPressAction: view.rail.select(row.modelData.id)
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        spacing: 10
                        Item {
                            implicitWidth: 44
                            implicitHeight: 44
                            HelperAvatar {
                                anchors.centerIn: parent
                                symbol: row.modelData.symbol
                                size: 32
                                working: row.modelData.working
                                done: row.modelData.done
                                total: row.modelData.total
                                onDark: true
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 1
                            Text {
                                Layout.fillWidth: true
                                text: row.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: "white"
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                            }
                            Text {
                                Layout.fillWidth: true
                                text: row.modelData.status
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)
                                font.pixelSize: 12
                            }
                        }
                    }
                    MouseArea {
                        id: rowMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: view.rail.select(row.modelData.id)
                    }
                }
            }
            Item {
                objectName: "editInSettings"
                width: parent.width
                height: 30
                Accessible.role: Accessible.Button
                Accessible.name: "Edit helpers in Settings"
                Accessible.onPressAction: view.rail.editInSettings()
                Rectangle {
                    width: parent.width
                    height: 1
                    color: view.edge
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 8
                    text: "Edit helpers in Settings"
                    textFormat: Text.PlainText
                    color: Qt.rgba(201 / 255, 201 / 255, 212 / 255, 1)
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: view.rail.editInSettings()
                }
            }
        }
    }
}
