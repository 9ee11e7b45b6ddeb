import QtQuick
import Vimsel.Onboarding

// A large key cap with the key's name under it.
Column {
    id: named
    property string symbol
    spacing: 8
    StageKey {
        anchors.horizontalCenter: parent.horizontalCenter
        symbol: named.symbol
    }
    Text {
        objectName: "keyName"
        anchors.horizontalCenter: parent.horizontalCenter
        text: WelcomeLook.keyName(named.symbol)
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: WelcomeLook.stageKeyName
    }
}
