import QtQuick
import Vimsel.Kit
import Vimsel.SettingsUi

// Selectable plain text that wraps, with the query's occurrences marked.
SelectableText {
    id: shown
    property string query
    QueryHighlighter {
        document: shown.textDocument
        query: shown.query
        color: WindowPalette.accentText
        background: WindowPalette.accentWash
    }
}
