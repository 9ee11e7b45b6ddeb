import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// The card at the top of a failed or stopped job: what went wrong and the
// one way on.
Rectangle {
    id: root
    required property QtObject model

    implicitHeight: column.implicitHeight + 32
    radius: 14
    color: PageKit.peachFill
    Accessible.role: Accessible.Grouping

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 8

        Row {
            spacing: 7
            StrokeSymbol {
                y: 2
                width: 13
                height: 13
                name: "exclamationmark.triangle"
                pointSize: 13
                color: PageKit.peachMark
                Accessible.role: Accessible.Graphic
                Accessible.name: "Problem"
            }
            PageText {
                objectName: "failureHeadline"
                width: column.width - 20
                text: root.model.failureHeadline
                points: 15
                weight: Font.Bold
                color: PageKit.peachInk
                wrapMode: Text.Wrap
            }
        }
        PageText {
            objectName: "failureText"
            width: column.width
            text: root.model.failureText
            color: PageKit.peachInk
            wrapMode: Text.Wrap
        }
        PageButton {
            objectName: "failureButton"
            kind: "primary"
            text: root.model.failureButton
            onClicked: root.model.takeFailureAction()
        }
    }
}
