pragma Singleton
import QtQuick

// The island's colours; two values are the light and the dark appearance.
QtObject {
    readonly property bool dark: Qt.styleHints.colorScheme === Qt.Dark
    readonly property color orange: Qt.rgba(255 / 255, 106 / 255, 43 / 255, 1)
    readonly property color white: "#ffffff"
    readonly property color ink: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 1)
    readonly property color keyFace: dark ? Qt.rgba(52 / 255, 52 / 255, 63 / 255, 1) : Qt.rgba(38 / 255, 38 / 255, 47 / 255, 1)
    readonly property color keyEdge: dark ? Qt.rgba(74 / 255, 74 / 255, 88 / 255, 1) : Qt.rgba(58 / 255, 58 / 255, 70 / 255, 1)
    readonly property color softText: Qt.rgba(201 / 255, 201 / 255, 212 / 255, 1)
    readonly property color dimText: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)
    readonly property color cyan: Qt.rgba(143 / 255, 227 / 255, 245 / 255, 1)
    readonly property color mint: Qt.rgba(207 / 255, 242 / 255, 221 / 255, 1)
    readonly property color butter: Qt.rgba(255 / 255, 232 / 255, 138 / 255, 1)
    readonly property color peach: Qt.rgba(255 / 255, 217 / 255, 199 / 255, 1)
    readonly property color rust: Qt.rgba(154 / 255, 63 / 255, 18 / 255, 1)
    readonly property color ember: dark ? Qt.rgba(255 / 255, 122 / 255, 69 / 255, 1) : Qt.rgba(232 / 255, 84 / 255, 26 / 255, 1)
    readonly property color lessonFill: Qt.rgba(221 / 255, 245 / 255, 234 / 255, 1)
    readonly property color lessonInk: Qt.rgba(24 / 255, 112 / 255, 63 / 255, 1)
    readonly property color discInk: dark ? Qt.rgba(38 / 255, 38 / 255, 47 / 255, 1) : Qt.rgba(22 / 255, 22 / 255, 29 / 255, 1)
    readonly property string family: "Inter"

    // A palette colour by the name the island's looks use.
    function named(name) {
        switch (name) {
        case "white": return white
        case "mint": return mint
        case "butter": return butter
        case "orange": return orange
        case "softText": return softText
        default: return dimText
        }
    }
}
