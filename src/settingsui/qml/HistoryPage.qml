import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The History page: search and "Clear all…" beside the title; the result
// line, the empty state, one group per day and the paging line.
SettingsListPage {
    id: page
    required property HistoryPageModel model
    title: "History."
    lede: "Every dictation and Command Mode result, kept on this computer."

    trailing: [
        Rectangle {
            objectName: "search"
            implicitWidth: 150
            implicitHeight: 30
            radius: 15
            color: WindowPalette.card
            border.width: 1
            border.color: WindowPalette.selected
            Accessible.name: "Search history"
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                spacing: 6
                StrokeSymbol {
                    implicitWidth: 11
                    implicitHeight: 11
                    name: "magnifyingglass"
                    color: WindowPalette.muted
                }
                SettingsInlineField {
                    objectName: "query"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    placeholder: "Search"
                    font.pixelSize: 13
                    text: page.model.query
                    onEdited: text => page.model.query = text
                }
            }
        },
        SettingsButton {
            objectName: "clearAll"
            text: "Clear all…"
            enabled: !page.model.empty
            onClicked: page.model.confirmClear = true
        }
    ]

    Text {
        objectName: "resultLine"
        visible: page.model.query.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 2
        Layout.rightMargin: 2
        text: page.model.resultLine
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: WindowPalette.muted
        font.pixelSize: 12
    }

    SettingsGroup {
        objectName: "emptyState"
        visible: page.model.empty
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: 4
            Text {
                text: "No dictations yet."
                textFormat: Text.PlainText
                color: WindowPalette.text
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            SettingsKeyLine {
                parts: [{ "word": "Hold" }].concat(page.model.triggerKeyCaps.map(cap => ({ "key": cap })))
                       .concat([{ "word": "and start talking. What you dictate shows up here, newest first." }])
            }
        }
    }

    rows: page.model.rows
    rowDelegate: SettingsGroupSlice {
        id: slice
        required property var item
        objectName: item.first ? "day " + item.day : ""
        first: item.first
        last: item.last
        title: item.day
        HistoryRow {
            entry: slice.item
            query: page.model.highlight
            onToggleRaw: page.model.toggleRaw(slice.item.id)
            onToggleWhole: page.model.toggleWhole(slice.item.id)
            onCopy: page.model.copy(slice.item.id)
            onRemove: page.model.remove(slice.item.id)
        }
    }

    after: [
        RowLayout {
            objectName: "paging"
            visible: page.model.pagingLine.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 2
            Layout.rightMargin: 2
            Text {
                text: page.model.pagingLine
                textFormat: Text.PlainText
                color: WindowPalette.muted
                font.pixelSize: 12
            }
            Item { Layout.fillWidth: true }
            SettingsButton {
                objectName: "showMore"
                text: page.model.moreButton
                onClicked: page.model.showMore()
            }
        },
        SettingsConfirm {
            objectName: "clearSheet"
            visible: page.model.confirmClear
            title: page.model.clearTitle
            message: "History on this computer is cleared. Meetings and your library stay. This can't be undone."
            confirm: page.model.clearButton
            cancel: "Cancel"
            onClosed: page.model.confirmClear = false
            onConfirmed: page.model.clearAll()
        }
    ]
}
