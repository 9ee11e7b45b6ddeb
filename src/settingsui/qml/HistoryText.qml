import QtQuick
import Vimsel.Kit
import Vimsel.SettingsUi

// Selectable plain text that wraps, with the query's occurrences marked.
TextEdit {
    id: edit
    property string query
    readOnly: true
    selectByMouse: true
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    QueryHighlighter {
        document: edit.textDocument
        query: edit.query
        color: WindowPalette.accentText
        background: WindowPalette.accentWash
    }
}
