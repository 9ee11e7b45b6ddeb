import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// One skill: its switch, name (with "Built in"), summary and tag line, then
// Edit, export and share.
Item {
    id: row
    property var entry
    signal switched(bool value)
    signal editPressed()
    signal exportPressed()
    signal sharePressed()
    Layout.fillWidth: true
    implicitHeight: line.implicitHeight + 20
    objectName: "skill:" + entry.name

    SettingsHairline {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }
    RowLayout {
        id: line
        anchors.fill: parent
        anchors.margins: 10
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 12
        SettingsSwitch {
            objectName: "switch"
            Layout.alignment: Qt.AlignTop
            label: row.entry.name
            on: row.entry.enabled
            onToggled: value => row.switched(value)
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                // Its whole width while it fits, cut short when it does not.
                Text {
                    objectName: "name"
                    Layout.minimumWidth: 0
                    text: row.entry.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: WindowPalette.text
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                SettingsBadge {
                    visible: row.entry.builtIn
                    text: "Built in"
                    tone: "grey"
                    small: true
                }
            }
            Text {
                objectName: "summary"
                Layout.fillWidth: true
                text: row.entry.summary
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: WindowPalette.muted
                font.pixelSize: 12
            }
            // The tags, then the uses: they wrap onto a new line rather
            // than push the buttons off the row.
            Flow {
                id: tagLine
                objectName: "tagLine"
                Layout.fillWidth: true
                spacing: 4
                Repeater {
                    model: row.entry.apps
                    delegate: SettingsTag {
                        required property var modelData
                        text: modelData.name
                        implicitHeight: 22
                        leading: SettingsAppIcon {
                            appId: modelData.id
                            size: 13
                        }
                    }
                }
                Repeater {
                    model: row.entry.sites
                    delegate: SettingsTag {
                        required property string modelData
                        text: modelData
                        implicitHeight: 22
                    }
                }
                Text {
                    objectName: "tags"
                    width: Math.min(implicitWidth, tagLine.width)
                    height: 22
                    verticalAlignment: Text.AlignVCenter
                    text: row.entry.tagText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: WindowPalette.muted
                    font.pixelSize: 11
                }
            }
        }
        SettingsLinkButton {
            objectName: "edit"
            text: "Edit"
            onClicked: row.editPressed()
        }
        SettingsIconButton {
            objectName: "export"
            symbol: "square.and.arrow.down"
            help: "Export as Markdown"
            onClicked: row.exportPressed()
        }
        SettingsIconButton {
            objectName: "share"
            implicitWidth: 28
            implicitHeight: 28
            symbol: "square.and.arrow.up"
            help: "Share this skill"
            Accessible.name: "Share"
            onClicked: row.sharePressed()
        }
    }
}
