import QtQuick
import Vimsel.Kit
import QtQuick.Controls.Basic
import Vimsel.JobPage

// The box at the foot of the page: words to the job.
Item {
    id: root
    required property QtObject model
    property real cornerRadius: 0

    readonly property bool lineShown: composer.problem || composer.sent.length > 0
    implicitHeight: (lineShown ? 10 : 12) + (lineShown ? line.height + 6 : 0) + 36 + 14

    JobComposerModel {
        id: composer
        page: root.model
    }

    // Rounded at the bottom only, with the panel's corners.
    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: PageKit.tile
    }
    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: root.cornerRadius
        color: PageKit.tile
    }
    Rectangle {
        width: parent.width
        height: 1
        color: PageKit.line
    }
    Item {
        id: line
        x: 16
        y: 10
        width: root.width - 32
        height: root.lineShown ? (composer.problem ? problem.implicitHeight : sent.implicitHeight) : 0
        ProblemLine {
            id: problem
            objectName: "composerProblem"
            visible: composer.problem
            width: parent.width
            text: "Couldn't reach the job just now. Your message is kept."
        }
        SentLine {
            id: sent
            objectName: "composerSent"
            visible: !composer.problem && composer.sent.length > 0
            width: parent.width
            text: composer.sent
        }
    }
    Item {
        x: 16
        y: root.height - 14 - height
        width: root.width - 32 - 34 - 8
        height: 36
        Rectangle {
            visible: field.activeFocus
            anchors.fill: parent
            anchors.margins: -3
            radius: 13
            color: "transparent"
            border.width: 2
            border.color: PageKit.link
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: PageKit.card
            border.width: 1
            border.color: PageKit.lineStrong
        }
        LineField {
            id: field
            objectName: "composerField"
            anchors.fill: parent
            leftPadding: 10
            rightPadding: 10
            verticalAlignment: TextInput.AlignVCenter
            text: composer.text
            placeholder: composer.placeholder
            placeholderColor: PageKit.inkMuted
            font.family: PageKit.systemFamily
            font.pixelSize: 13
            color: PageKit.ink
            accessibleName: "Message to the job"
            onEdited: text => composer.text = text
            onAccepted: composer.send()
        }
    }
    RowButton {
        id: sendButton
        objectName: "composerSend"
        x: root.width - 16 - 34
        y: root.height - 14 - 36 + 1
        enabled: composer.canSend
        onClicked: composer.send()
        label: composer.sendHelp
        Rectangle {
            width: 34
            height: 34
            radius: 17
            color: composer.canSend ? PageKit.ink : PageKit.lineStrong
            StrokeSymbol {
                anchors.centerIn: parent
                width: 13
                height: 13
                name: "arrow.up"
                pointSize: 13
                color: composer.canSend ? PageKit.paper : PageKit.inkMuted
            }
        }
    }
}
