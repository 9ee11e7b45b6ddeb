import QtQuick

// The dotted paper behind a presented board or sketch, with the hint at
// the top right. A click anywhere ends the presentation.
Item {
    id: backdrop
    required property QtObject presenter
    implicitWidth: 800
    implicitHeight: 600

    // Without a compositor, what shows through is black: the paper is opaque.
    property bool blended: true
    readonly property color paper: Qt.rgba(251 / 255, 251 / 255, 248 / 255, blended ? 0.96 : 1)
    readonly property color dots: Qt.rgba(217 / 255, 217 / 255, 210 / 255, 1)
    readonly property color chipFill: "white"
    readonly property color chipBorder: Qt.rgba(231 / 255, 231 / 255, 225 / 255, 1)
    readonly property color hint: Qt.rgba(91 / 255, 91 / 255, 102 / 255, 1)
    readonly property color ink: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 1)

    Rectangle {
        objectName: "paper"
        anchors.fill: parent
        color: backdrop.paper
    }

    Canvas {
        id: dotPaper
        objectName: "dots"
        anchors.fill: parent
        readonly property real spacing: 28
        readonly property real dot: 1.2
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.fillStyle = backdrop.dots;
            for (let y = spacing / 2; y < height; y += spacing)
                for (let x = spacing / 2; x < width; x += spacing)
                    ctx.fillRect(x - dot / 2, y - dot / 2, dot, dot);
        }
    }

    MouseArea {
        anchors.fill: parent
        Accessible.role: Accessible.Button
        Accessible.name: "End the presentation"
        Accessible.onPressAction: backdrop.presenter.dismiss()
        onClicked: backdrop.presenter.dismiss()
    }

    Rectangle {
        id: chip
        objectName: "hintChip"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 48
        anchors.rightMargin: 24
        height: 32
        width: row.implicitWidth + 24
        radius: height / 2
        color: backdrop.chipFill
        border.color: backdrop.chipBorder
        border.width: 1

        Row {
            id: row
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(20, key.implicitWidth + 10)
                height: key.implicitHeight + 4
                radius: 4
                color: Qt.rgba(243 / 255, 243 / 255, 239 / 255, 1)
                border.color: backdrop.chipBorder
                Text {
                    id: key
                    anchors.centerIn: parent
                    text: "esc"
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: backdrop.ink
                }
            }
            Text {
                objectName: "hintText"
                anchors.verticalCenter: parent.verticalCenter
                text: "or click anywhere to finish"
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.Medium
                color: backdrop.hint
            }
        }
    }
}
