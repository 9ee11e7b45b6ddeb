import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// A card under the notch: the header (mark, kind, trailing text, accessory,
// close) and the card's content rows.
Rectangle {
    id: card
    // { kind: "state" | "dial" | "dialWithoutTick" | "warning", done, steps, failed }
    property var mark: ({ kind: "state" })
    property string kind
    property color kindColor: NotchKit.sky
    property string trailing
    property real cardWidth: 400
    property real spacing: 12
    property bool closable: false
    property string closeLabel: "Close"
    property Component accessory: null
    property Component icon: null
    // Set when the card's owner can take the card away from the notch.
    property bool draggable: false
    signal closeClicked()
    signal dragOut()
    default property alias content: body.data

    width: cardWidth
    implicitWidth: cardWidth
    implicitHeight: column.implicitHeight + 32
    radius: 22
    color: NotchKit.cardFill
    border.color: NotchKit.cardBorder
    border.width: 1
    Accessible.role: Accessible.Grouping
    Accessible.name: kind

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        spacing: card.spacing

        RowLayout {
            id: header
            Layout.fillWidth: true
            Layout.minimumHeight: 22
            spacing: 10

            Item {
                id: leading
                Layout.fillWidth: true
                Layout.minimumWidth: leadingRow.implicitWidth + 8
                implicitHeight: leadingRow.implicitHeight

                NotchDragArea {
                    anchors.fill: parent
                    enabled: card.draggable
                    onStarted: card.dragOut()
                }
                RowLayout {
                    id: leadingRow
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    Loader {
                        active: card.icon !== null
                        visible: active
                        sourceComponent: card.icon
                    }
                    NotchCardMarkView {
                        visible: card.icon === null
                        mark: card.mark
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 18
                        Accessible.ignored: true
                    }
                    Text {
                        objectName: "kind"
                        text: card.kind.toUpperCase()
                        textFormat: Text.PlainText
                        color: card.kindColor
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        font.letterSpacing: 1.1
                        wrapMode: Text.NoWrap
                        Layout.minimumWidth: implicitWidth
                    }
                }
            }
            Text {
                objectName: "trailing"
                visible: card.trailing.length > 0
                text: card.trailing
                textFormat: Text.PlainText
                color: NotchKit.mutedText
                font.pixelSize: 11
            }
            Loader {
                active: card.accessory !== null
                visible: active
                sourceComponent: card.accessory
            }
            Item {
                objectName: "close"
                visible: card.closable
                implicitWidth: 24
                implicitHeight: 24
                Accessible.role: Accessible.Button
                Accessible.name: card.closeLabel
                Accessible.onPressAction: card.closeClicked()
                StrokeSymbol {
                    anchors.centerIn: parent
                    name: "xmark"
                    pointSize: 11
                    width: 10
                    height: 10
                    color: NotchKit.mutedText
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: card.closeClicked()
                }
            }
        }
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: card.spacing
        }
    }
}
