import QtQuick
import Vimsel.Cards

Rectangle {
    property real caretHeight: 18
    implicitWidth: 2.5
    implicitHeight: caretHeight
    radius: 1.25
    color: TalkKit.caretOrange
}
