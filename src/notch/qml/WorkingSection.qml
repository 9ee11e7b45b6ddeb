import QtQuick
import QtQuick.Layouts
import Vimsel.Notch

// The running jobs: a label and one row each.
ColumnLayout {
    id: section
    required property HomeView view
    required property real sectionWidth
    spacing: 8

    IslandLabel { text: section.view.workingLabel }
    // In a positioner: a Qt 6.4 layout moved before its polish reads freed delegates.
    Column {
        spacing: 8
        Repeater {
            model: section.view.working
            WorkingRow {
                required property var modelData
                job: modelData
                view: section.view
                rowWidth: section.sectionWidth
            }
        }
    }
}
