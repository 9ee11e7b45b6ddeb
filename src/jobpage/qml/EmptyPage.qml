import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// In place of the rows while the page has no blocks.
Column {
    id: root
    required property QtObject model
    spacing: 10

    PageText {
        objectName: "emptyTitle"
        width: root.width
        text: root.model.title
        font.family: PageKit.brandFamily
        points: 22
        weight: Font.Bold
        wrapMode: Text.Wrap
    }
    PageText {
        objectName: "emptySentence"
        visible: text.length > 0
        width: root.width
        text: root.model.emptySentence
        color: PageKit.inkMuted
        wrapMode: Text.Wrap
    }
    SelectableText {
        objectName: "emptySummary"
        visible: text.length > 0
        width: root.width
        text: root.model.emptySummary
        font.family: PageKit.systemFamily
        font.pixelSize: 13
        color: PageKit.inkSoft
        selectionColor: PageKit.accentTint
        selectedTextColor: PageKit.ink
    }
}
