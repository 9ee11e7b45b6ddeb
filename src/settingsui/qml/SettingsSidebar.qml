import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The sidebar: the search field, the pages under their group headings (or
// "Nothing called …"), and the account card at the bottom.
Rectangle {
    id: bar
    required property SettingsSidebarModel model
    color: WindowPalette.sunken

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: WindowPalette.line
    }
    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 10
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.bottomMargin: 8
        spacing: 0

        SidebarSearch {
            Layout.fillWidth: true
            Layout.leftMargin: 2
            Layout.rightMargin: 2
            Layout.bottomMargin: 4
            model: bar.model
        }
        Flickable {
            objectName: "pages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            contentHeight: list.implicitHeight
            clip: true
            boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
            ColumnLayout {
                id: list
                width: parent.width
                spacing: 0
                Repeater {
                    model: bar.model.results
                    ColumnLayout {
                        id: group
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 0
                        Item {
                            visible: group.modelData.label.length > 0
                            Layout.fillWidth: true
                            implicitHeight: 24
                            Text {
                                objectName: "groupHeading"
                                anchors.bottom: parent.bottom
                                anchors.bottomMargin: 1
                                x: 8
                                text: group.modelData.label
                                textFormat: Text.PlainText
                                color: WindowPalette.muted
                                font.pixelSize: 11
                                font.weight: Font.DemiBold
                                font.letterSpacing: 0.9
                            }
                        }
                        Repeater {
                            model: group.modelData.pages
                            SidebarRow {
                                required property var modelData
                                Layout.fillWidth: true
                                sidebar: bar.model
                                tab: modelData.tab
                                title: modelData.title
                                symbol: modelData.symbol
                            }
                        }
                    }
                }
                Text {
                    objectName: "nothing"
                    visible: bar.model.nothing.length > 0
                    Layout.fillWidth: true
                    Layout.margins: 8
                    text: bar.model.nothing
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: WindowPalette.muted
                    font.pixelSize: 12
                }
            }
        }
        Item {
            Layout.preferredHeight: 4
        }
        SidebarAccountCard {
            Layout.fillWidth: true
            model: bar.model
        }
    }
}
