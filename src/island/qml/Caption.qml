import QtQuick
import Vimsel.Island

// Dim words then bright words as one text, at most `lines` lines of 20.
Text {
    property string dim
    property string bright
    property int lines: 1
    // Each part is escaped: outside words are never markup.
    function escaped(s) { return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;") }
    width: parent ? parent.width : implicitWidth
    height: lines * 20
    // Only the live words of a take have a dim part; every other text is plain.
    text: dim.length > 0 ? "<span style=\"color:" + IslandPalette.dimText + "\">" + escaped(dim) + "</span>" + escaped(bright) : bright
    textFormat: dim.length > 0 ? Text.StyledText : Text.PlainText
    color: IslandPalette.white
    font.family: IslandPalette.family
    font.pixelSize: 14
    font.weight: Font.Medium
    wrapMode: Text.Wrap
    maximumLineCount: Math.max(lines, 1)
    elide: Text.ElideRight
    lineHeightMode: Text.FixedHeight
    lineHeight: 20
}
