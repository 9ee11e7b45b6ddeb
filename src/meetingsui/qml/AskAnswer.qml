import QtQuick
import QtQuick.Controls.Basic
import Vimsel.MeetingsUi

// The answer to a question, with "Play from …" when it names a time and
// the video is still there.
Rectangle {
    id: box
    property MeetingPageModel page
    objectName: "askAnswer"
    implicitHeight: column.implicitHeight + 24
    radius: 14
    color: MeetingPalette.blueSoft

    Column {
        id: column
        x: 14
        y: 12
        width: box.width - 28
        spacing: 6
        NotesText {
            objectName: "answerText"
            width: parent.width
            markdown: box.page.answer
            textColor: MeetingPalette.blueText
            spacing: 2
            onLink: (address) => box.page.openLink(address)
        }
        AbstractButton {
            objectName: "playFrom"
            visible: box.page.playFromText.length > 0
            text: box.page.playFromText
            implicitWidth: playLabel.implicitWidth
            implicitHeight: playLabel.implicitHeight
            Accessible.name: text
            onClicked: box.page.playFromAnswer()
            contentItem: Text {
                id: playLabel
                text: box.page.playFromText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: MeetingPalette.blueInk
            }
            background: Item {}
        }
    }
}
