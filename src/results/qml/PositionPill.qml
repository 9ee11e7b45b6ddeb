import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// The deck's place, "2 of 5", between the previous and next buttons.
Rectangle {
    id: pill
    property string text
    signal step(int delta)
    implicitWidth: row.implicitWidth + 6
    implicitHeight: 26
    radius: height / 2
    color: NotchKit.raisedFill

    component Chevron: Item {
        id: chevron
        property string symbol
        property string label
        property int delta
        Layout.preferredWidth: 22
        Layout.preferredHeight: 22
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: pill.step(chevron.delta)
        StrokeSymbol {
            anchors.centerIn: parent
            width: 10
            height: 10
            name: chevron.symbol
            pointSize: 14
            color: NotchKit.softText
        }
        MouseArea {
            objectName: chevron.label
            anchors.fill: parent
            onClicked: pill.step(chevron.delta)
        }
    }

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 2
        Chevron { symbol: "chevron.left"; label: "Previous result"; delta: -1 }
        Text {
            objectName: "pillText"
            text: pill.text
            color: NotchKit.softText
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
        Chevron { symbol: "chevron.right"; label: "Next result"; delta: 1 }
    }
}
