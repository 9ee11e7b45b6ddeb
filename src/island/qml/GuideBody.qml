import QtQuick
import Vimsel.Island

// A live guide: header, plan, the step with its keys, a note and the buttons.
Column {
    id: guide
    required property var island
    property var card: ({})
    width: parent ? parent.width : implicitWidth
    spacing: 10
    Row {
        width: guide.width
        height: 24
        spacing: 8
        Rectangle {
            visible: guide.card.lessonBadge === true
            anchors.verticalCenter: parent.verticalCenter
            width: badge.implicitWidth + 16; height: 18; radius: 9
            color: IslandPalette.lessonFill
            Text {
                id: badge
                anchors.centerIn: parent
                text: "Lesson"
                color: IslandPalette.lessonInk
                font.family: IslandPalette.family; font.pixelSize: 11; font.weight: Font.DemiBold
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: guide.width - 24 - 8 - (guide.card.lessonBadge ? badge.implicitWidth + 24 : 0)
            text: guide.card.headline || ""
            textFormat: Text.PlainText
            color: IslandPalette.dimText
            font.family: IslandPalette.family; font.pixelSize: 12
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Item {
            objectName: "endGuide"
            width: 24; height: 24
            Accessible.role: Accessible.Button
            Accessible.name: "End the guide"
            Accessible.onPressAction: guide.island.guideAction(0)
            IslandSymbol { anchors.centerIn: parent; width: 10; height: 10; name: "xmark"; color: IslandPalette.dimText; weight: 2 }
            MouseArea { anchors.fill: parent; onClicked: guide.island.guideAction(0) }
        }
    }
    PlanStrip { visible: guide.card.planStrip === true; parts: guide.card.parts || [] }
    Caption {
        visible: guide.card.hasProblem === true
        bright: guide.card.problem || ""
        lines: guide.card.problemLines || 1
    }
    Text {
        visible: guide.card.busy === true && guide.card.hasProblem !== true
        height: 20
        verticalAlignment: Text.AlignVCenter
        text: "Looking at your screen…"
        color: IslandPalette.softText
        font.family: IslandPalette.family; font.pixelSize: 14; font.weight: Font.Medium
    }
    Row {
        visible: guide.card.busy !== true && guide.card.hasProblem !== true
        width: guide.width
        height: 21 * (guide.card.stepLines || 1)
        spacing: 14
        Text {
            objectName: "guideStep"
            anchors.verticalCenter: parent.verticalCenter
            width: guide.width - (caps.visible ? caps.width + 14 : 0)
            text: guide.card.stepText || ""
            textFormat: Text.PlainText
            color: IslandPalette.white
            font.family: IslandPalette.family; font.pixelSize: 15; font.weight: Font.Medium
            wrapMode: Text.Wrap
            maximumLineCount: guide.card.stepLines || 1
            elide: Text.ElideRight
            lineHeightMode: Text.FixedHeight
            lineHeight: 21
        }
        KeyCaps { id: caps; anchors.verticalCenter: parent.verticalCenter; keys: guide.card.keyCaps || []; capSpacing: 4 }
    }
    Text {
        visible: (guide.card.note || "").length > 0
        width: guide.width
        height: Math.max(implicitHeight, guide.card.noteHeight || 0)
        text: guide.card.note || ""
        textFormat: Text.PlainText
        color: IslandPalette.dimText
        font.family: IslandPalette.family; font.pixelSize: 12
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: 16
    }
    Item {
        width: guide.width
        height: 32
        readonly property var all: guide.card.buttons || []
        readonly property int split: guide.card.spacerIndex || 0
        Row {
            spacing: 6
            Repeater {
                model: parent.parent.all.slice(0, parent.parent.split)
                IslandButton {
                    objectName: "guideButton:" + modelData.title
                    title: modelData.title
                    kind: modelData.primary ? "primary" : "panel"
                    enabled: modelData.enabled
                    onClicked: guide.island.guideAction(modelData.action)
                }
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 6
            Repeater {
                model: parent.parent.all.slice(parent.parent.split)
                IslandButton {
                    objectName: "guideButton:" + modelData.title
                    title: modelData.title
                    kind: modelData.primary ? "primary" : "panel"
                    enabled: modelData.enabled
                    onClicked: guide.island.guideAction(modelData.action)
                }
            }
        }
    }
}
