import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Onboarding

// One natural voice in the grid: play or check symbol, name and detail.
Rectangle {
    id: card
    property string name
    property string detail
    property bool chosen: false
    property bool compact: false
    signal clicked()
    implicitHeight: row.implicitHeight + 2 * (compact ? 7 : 10)
    radius: 10
    color: chosen ? WelcomeLook.accentWash : Qt.rgba(WelcomeLook.secondaryText.r, WelcomeLook.secondaryText.g,
                                                     WelcomeLook.secondaryText.b, 0.06)
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.checked: chosen
    Accessible.onPressAction: card.clicked()

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: card.compact ? 7 : 10
        spacing: 8
        StrokeSymbol {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 16
            implicitHeight: 16
            name: card.chosen ? "checkmark.circle.fill" : "play.circle"
            color: card.chosen ? WelcomeLook.accentText : WelcomeLook.secondaryText
            pointSize: 16
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                objectName: "voiceName"
                Layout.fillWidth: true
                text: card.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: card.compact ? 12 : 13
                font.weight: Font.DemiBold
                color: WelcomeLook.ink
            }
            Text {
                objectName: "voiceDetail"
                Layout.fillWidth: true
                text: card.detail
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 11
                color: WelcomeLook.secondaryText
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: card.clicked()
    }
}
