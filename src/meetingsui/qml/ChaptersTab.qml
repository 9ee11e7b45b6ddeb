import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit
import Vimsel.MeetingsUi

// The chapters with their start times; a playable one opens the watch page
// there.
MeetingGroupBox {
    id: tab
    property MeetingPageModel page
    objectName: "chaptersTab"
    padding: 0
    spacing: 0

    Text {
        objectName: "chaptersEmpty"
        visible: tab.page.chapters.length === 0
        width: tab.width
        padding: 16
        text: tab.page.chaptersEmptyText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: MeetingPalette.inkTertiary
    }
    Repeater {
        model: tab.page.chapters
        delegate: AbstractButton {
            id: chapter
            required property var modelData
            required property int index
            objectName: "chapter" + index
            width: tab.width
            implicitHeight: Math.max(title.implicitHeight, 16) + 20
            enabled: modelData.playable
            hoverEnabled: true
            Accessible.name: modelData.title
            ToolTip.visible: hovered && modelData.help.length > 0
            ToolTip.text: modelData.help
            ToolTip.delay: 600
            onClicked: tab.page.play(modelData.start)
            background: Rectangle {
                color: "transparent"
                Rectangle {
                    visible: chapter.index > 0
                    width: parent.width
                    height: 1
                    color: MeetingPalette.hairline
                }
            }
            contentItem: Item {
                Text {
                    objectName: "chapterTime"
                    x: 14
                    width: 48
                    anchors.verticalCenter: parent.verticalCenter
                    text: chapter.modelData.time
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: chapter.modelData.playable ? MeetingPalette.accentText : MeetingPalette.inkTertiary
                }
                Text {
                    id: title
                    x: 74
                    width: parent.width - x - 36
                    anchors.verticalCenter: parent.verticalCenter
                    text: chapter.modelData.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    color: MeetingPalette.ink
                }
                StrokeSymbol {
                    visible: chapter.modelData.playable
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 9
                    height: 9
                    name: "play.fill"
                    color: MeetingPalette.inkTertiary
                }
            }
        }
    }
}
