import QtQuick
import Vimsel.Kit
import Vimsel.MeetingsUi

// The question box under every tab, and the answer.
Column {
    id: section
    property MeetingPageModel page
    objectName: "askSection"
    spacing: 14

    Row {
        objectName: "askLocked"
        visible: !section.page.canUseAI
        spacing: 8
        StrokeSymbol {
            id: lock
            anchors.verticalCenter: parent.verticalCenter
            width: 11
            height: 11
            name: "lock"
            color: MeetingPalette.inkTertiary
        }
        Text {
            width: section.width - lock.width - 8
            wrapMode: Text.Wrap
            text: "Asking needs Vimsel's AI: sign in under Settings › Account."
            font.pixelSize: 12
            color: MeetingPalette.inkTertiary
        }
    }
    Item {
        visible: section.page.canUseAI
        width: section.width
        height: field.height
        SettingsField {
            id: field
            objectName: "askField"
            anchors.left: parent.left
            anchors.right: askButton.left
            anchors.rightMargin: 8
            placeholder: "Ask about this meeting…"
            text: section.page.question
            onEdited: (text) => section.page.question = text
            Keys.onReturnPressed: section.page.ask()
            Keys.onEnterPressed: section.page.ask()
        }
        SettingsButton {
            id: askButton
            objectName: "askButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            small: true
            text: section.page.asking ? "Asking…" : "Ask"
            enabled: section.page.canAsk
            onClicked: section.page.ask()
        }
    }
    AskAnswer {
        width: section.width
        visible: section.page.canUseAI && section.page.hasAnswer
        page: section.page
    }
}
