import QtQuick

// A small capital label.
Text {
    property string label
    text: label.toUpperCase()
    textFormat: Text.PlainText
    font.pixelSize: 11
    font.weight: Font.DemiBold
    font.letterSpacing: 0.9
}
