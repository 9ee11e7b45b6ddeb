import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Notch

// The greeting and one line under it: the given line, else the hold-to-talk hint.
ColumnLayout {
    id: heading
    required property HomeView view
    required property real headingWidth
    property string line
    property real size: 24
    spacing: view.wide ? 4 : 6

    Text {
        text: heading.view.greeting
        textFormat: Text.PlainText
        color: NotchKit.white
        font.family: NotchKit.titleFamily
        font.pixelSize: heading.size
        font.bold: true
        maximumLineCount: 1
        elide: Text.ElideRight
        Layout.maximumWidth: heading.headingWidth
    }
    WrapText {
        visible: heading.line !== ""
        lineWidth: heading.headingWidth
        text: heading.line
        color: NotchKit.softText
        font.pixelSize: 13
        lineHeight: 1.2
    }
    RowLayout {
        visible: heading.line === ""
        spacing: 4
        Text { text: "Hold"; color: NotchKit.softText; font.pixelSize: 13 }
        // In a positioner: a Qt 6.4 layout moved before its polish reads freed delegates.
        Row {
            spacing: 4
            Repeater {
                model: heading.view.holdCaps
                NotchKeycap {
                    required property string modelData
                    text: modelData
                    fill: NotchKit.raisedFill
                }
            }
        }
        Text {
            text: "and ask about anything on your screen."
            color: NotchKit.softText
            font.pixelSize: 13
            maximumLineCount: 1
        }
    }
}
