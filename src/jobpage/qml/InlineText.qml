import QtQuick
import Vimsel.JobPage

// Page text through the inline Markdown reader: emphasis and safe links;
// a link opens only through the page's link rule.
Text {
    id: root
    property string source
    property QtObject page
    property real points: 13
    property real extraSpacing: 0

    PageInlineText {
        id: reading
        source: root.source
    }
    text: reading.styled
    textFormat: Text.StyledText
    wrapMode: Text.Wrap
    font.family: PageKit.systemFamily
    font.pixelSize: points
    color: PageKit.inkSoft
    linkColor: PageKit.link
    lineHeightMode: Text.FixedHeight
    lineHeight: metrics.height + extraSpacing
    onLinkActivated: function (link) { if (root.page) root.page.openLink(link) }

    FontMetrics {
        id: metrics
        font: root.font
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: root.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
