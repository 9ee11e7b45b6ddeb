import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The account card: the monogram (or the person symbol) and the e-mail
// address, or "Sign in to Vimsel" and "Signed out". It opens Account.
AbstractButton {
    id: card
    required property SettingsSidebarModel model
    readonly property bool selected: model.selected === "account"
    objectName: "accountCard"
    implicitHeight: Math.max(44, line.implicitHeight + 8)
    hoverEnabled: true
    activeFocusOnTab: true
    Accessible.name: "Account"
    Keys.onReturnPressed: card.clicked()
    onClicked: model.pick("account")
    onHoveredChanged: hovered ? model.enter("account") : model.leave("account")

    background: Rectangle {
        objectName: "fill"
        radius: 10
        color: card.selected ? WindowPalette.accentWash
                             : (card.model.hovered === "account" ? WindowPalette.hover : "transparent")
        SettingsFocusRing {
            visible: card.visualFocus
            frameRadius: 10
        }
    }
    contentItem: RowLayout {
        id: line
        spacing: 9
        Rectangle {
            Layout.leftMargin: 8
            implicitWidth: 28
            implicitHeight: 28
            radius: 14
            readonly property bool monogram: card.model.avatarLetter.length > 0
            color: monogram ? WindowPalette.yellowFill : WindowPalette.card
            border.width: monogram ? 0 : 1
            border.color: WindowPalette.lineStrong
            Text {
                objectName: "monogram"
                visible: parent.monogram
                anchors.centerIn: parent
                text: card.model.avatarLetter
                textFormat: Text.PlainText
                color: WindowPalette.yellowInkDark
                font.pixelSize: 12
                font.weight: Font.Bold
            }
            StrokeSymbol {
                visible: !parent.monogram
                anchors.centerIn: parent
                width: 12
                height: 12
                name: "person"
                color: WindowPalette.text2
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.rightMargin: 8
            spacing: 2
            Text {
                objectName: "accountLine"
                Layout.fillWidth: true
                text: card.model.accountLine
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                color: card.selected ? WindowPalette.accentText : WindowPalette.text
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            Text {
                objectName: "accountDetail"
                visible: text.length > 0
                Layout.fillWidth: true
                text: card.model.accountDetail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                color: WindowPalette.muted
                font.pixelSize: 12
            }
        }
    }
}
