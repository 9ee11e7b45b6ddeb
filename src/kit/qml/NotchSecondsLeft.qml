import QtQuick
import Vimsel.Kit

// The seconds left of a card's life, in its header: "12 s".
Text {
    property QtObject life
    objectName: "secondsLeft"
    text: life ? life.secondsLeft + " s" : ""
    textFormat: Text.PlainText
    color: NotchKit.mutedText
    font.pixelSize: 11
    maximumLineCount: 1
}
