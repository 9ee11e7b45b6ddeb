import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Notch

// The morning brief: its suggestions, up to two results waiting, the note.
ColumnLayout {
    id: brief
    required property HomeView view
    required property HomeMorphState state
    required property real briefWidth
    spacing: brief.state.morning.length > 0 && !brief.view.wide ? 16 : 16

    ColumnLayout {
        spacing: 8
        IslandLabel { text: "This morning" }
        NotchFlow {
            spacing: 6
            width: brief.briefWidth
            Layout.preferredWidth: brief.briefWidth
            Repeater {
                model: brief.state.morning
                HoverChip {
                    required property string modelData
                    text: modelData
                    onPressed: brief.view.askMorning(modelData)
                }
            }
        }
    }
    ColumnLayout {
        visible: brief.view.deckCount > 0
        spacing: 8
        IslandLabel { text: "Waiting for you" }
        NotchFlow {
            spacing: 6
            width: brief.briefWidth
            Layout.preferredWidth: brief.briefWidth
            Repeater {
                model: brief.view.waitingChips
                HoverChip {
                    required property var modelData
                    text: modelData.text
                    dot: modelData.dot === "mint" ? NotchKit.mint : NotchKit.peach
                    onPressed: brief.view.openResult(modelData.id)
                }
            }
        }
    }
    WrapText {
        lineWidth: brief.briefWidth
        text: "Once a day, the first wake after 05:00. Closes in 9 s unless you come near."
    }
}
