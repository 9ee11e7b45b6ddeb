import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Results

// The home panel's card of a finished job, or of the jobs a restart
// interrupted.
Rectangle {
    id: card
    property CompactResultCardLook look
    readonly property bool grouped: look !== null && look.interrupted

    implicitWidth: 368
    implicitHeight: column.implicitHeight + 24
    radius: 16
    color: NotchKit.cardFill
    border.color: NotchKit.edge
    border.width: 1

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 9

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            NotchCardMarkView {
                mark: card.look ? card.look.mark : ({ kind: "state" })
                Layout.preferredWidth: 18
                Layout.preferredHeight: 16
                Accessible.ignored: true
            }
            Text {
                objectName: "title"
                text: card.look ? card.look.title : ""
                textFormat: Text.PlainText
                color: NotchKit.mutedText
                font.pixelSize: 12
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
            Item {
                objectName: "close"
                implicitWidth: 24
                implicitHeight: 24
                Accessible.role: Accessible.Button
                Accessible.name: "Put this away"
                Accessible.onPressAction: card.look.putAway()
                StrokeSymbol {
                    anchors.centerIn: parent
                    name: "xmark"
                    width: 10
                    height: 10
                    color: NotchKit.mutedText
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: card.look.putAway()
                }
            }
        }

        RowLayout {
            visible: !card.grouped
            Layout.fillWidth: true
            spacing: 12
            Text {
                objectName: "headline"
                text: card.look ? card.look.headline : ""
                textFormat: Text.PlainText
                color: NotchKit.white
                font.pixelSize: 15
                font.weight: Font.DemiBold
                lineHeightMode: Text.FixedHeight
                lineHeight: headlineMetrics.height + 3
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                FontMetrics { id: headlineMetrics; font.pixelSize: 15; font.weight: Font.DemiBold }
            }
            ResultThumbnail {
                objectName: "thumbnail"
                visible: card.look !== null && card.look.showsThumbnail
                look: card.look
                side: 44
                radius: 8
                Layout.alignment: Qt.AlignTop
            }
        }
        NotchFlow {
            objectName: "answers"
            visible: !card.grouped && card.look !== null && card.look.answers.length > 0
            spacing: 6
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? implicitHeight : 0
            Repeater {
                model: card.look ? card.look.answers : []
                NotchButton {
                    required property string modelData
                    objectName: "answer:" + modelData
                    kind: "panel"
                    text: modelData
                    onClicked: card.look.sendAnswer(modelData)
                }
            }
            NotchButton {
                objectName: "button:Reply"
                kind: "panel"
                text: "Reply"
                onClicked: card.look.act("reply")
            }
        }
        ResultButtons {
            objectName: "actions"
            visible: !card.grouped && card.look !== null && card.look.answers.length === 0
            look: card.look
        }

        Text {
            visible: card.grouped
            text: card.look ? card.look.groupTitle : ""
            textFormat: Text.PlainText
            color: NotchKit.white
            font.pixelSize: 15
            font.weight: Font.DemiBold
            lineHeightMode: Text.FixedHeight
            lineHeight: headlineMetrics.height + 3
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        NotchCardSmall {
            objectName: "titles"
            visible: card.grouped
            text: card.look ? card.look.groupTitles : ""
            size: 12
        }
        NotchCardActions {
            visible: card.grouped
            NotchButton {
                objectName: "button:Not now"
                kind: "panel"
                text: "Not now"
                onClicked: card.look.putAway()
            }
            NotchButton {
                objectName: "button:Run"
                kind: "primary"
                text: card.look ? card.look.runTitle : ""
                onClicked: card.look.runAll()
            }
        }
    }
}
