import QtQuick
import Vimsel.JobPage

// The page title: the masthead on a morning paper, else the title writing
// itself in (plain with Reduce Motion).
Loader {
    id: root
    property string text
    property QtObject page

    sourceComponent: page && page.isMorningPaper ? masthead : PageKit.reduceMotion() ? plain : writing

    Component { id: masthead; Masthead { width: root.width; text: root.text; kicker: root.page.mastheadKicker() } }
    Component {
        id: plain
        PageText {
            objectName: "plainTitle"
            width: root.width
            text: root.text
            font.family: PageKit.brandFamily
            points: 24
            weight: Font.Bold
            wrapMode: Text.Wrap
        }
    }
    Component {
        id: writing
        WritingTitle {
            objectName: "writingTitle"
            width: root.width
            text: root.text
            color: PageKit.ink
        }
    }
}
