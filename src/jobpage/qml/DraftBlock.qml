import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// A message the job drafted: copy it, or open it in the mail app.
BlockCard {
    id: root
    required property var block
    property QtObject page

    Column {
        width: root.contentWidth
        spacing: 8
        Row {
            spacing: 6
            StrokeSymbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                name: "envelope"
                pointSize: 12
                color: PageKit.inkMuted
            }
            PageText {
                objectName: "draftTo"
                text: "Draft to " + (root.block.to.length ? root.block.to : "\u2026")
                points: 12
                weight: Font.DemiBold
                color: PageKit.inkMuted
            }
        }
        PageText {
            visible: root.block.subject.length > 0
            width: parent.width
            text: root.block.subject
            points: 14
            weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        SelectableText {
            objectName: "draftBody"
            width: parent.width
            text: root.block.body
            font.family: PageKit.systemFamily
            font.pixelSize: 13
            color: PageKit.inkSoft
            selectionColor: PageKit.accentTint
            selectedTextColor: PageKit.ink
        }
        Item {
            width: parent.width
            height: Math.max(notice.implicitHeight, openButton.implicitHeight) + 4
            PageText {
                id: notice
                y: 4 + (openButton.implicitHeight - implicitHeight) / 2
                width: copyButton.x - 8
                text: "Vimsel never sends a draft. You do, from your mail app."
                points: 12
                color: PageKit.inkMuted
                wrapMode: Text.Wrap
            }
            PageButton {
                id: copyButton
                objectName: "draftCopy"
                y: 4
                x: openButton.x - width - 8
                kind: "ghost"
                text: "Copy"
                onClicked: if (root.page) root.page.actions.copy(root.block.body)
            }
            PageButton {
                id: openButton
                objectName: "draftOpen"
                y: 4
                x: parent.width - width
                kind: "primary"
                text: "Open in mail app"
                onClicked: if (root.page) root.page.actions.openMailDraft(root.block.to, root.block.subject, root.block.body)
            }
        }
    }
}
