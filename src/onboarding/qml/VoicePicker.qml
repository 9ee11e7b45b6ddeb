import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vimsel.Onboarding

// The voice switch's popover: the natural voices, the speed and a note.
ColumnLayout {
    id: picker
    required property VoiceListModel voices
    width: 300
    spacing: 8

    Text {
        text: "My voice"
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: WelcomeLook.ink
    }
    WelcomeMicroLabel {
        visible: picker.voices.area === "voices" || picker.voices.area === "openai"
        text: "Natural"
        tint: WelcomeLook.secondaryText
    }
    Repeater {
        model: picker.voices.area === "voices" ? picker.voices.voices : []
        delegate: VoiceRow {
            required property var modelData
            objectName: "voiceRow_" + modelData.id
            Layout.fillWidth: true
            name: modelData.name
            detail: modelData.detail
            chosen: modelData.chosen
            onClicked: picker.voices.pick(modelData.id)
        }
    }
    VoiceRow {
        objectName: "vimselVoiceRow"
        visible: picker.voices.area === "openai"
        Layout.fillWidth: true
        name: "Vimsel's voice"
        detail: "Natural"
        chosen: true
        onClicked: picker.voices.stopSample()
    }
    Text {
        objectName: "voicesNote"
        visible: picker.voices.area === "loading" || picker.voices.area === "signedOut"
        Layout.fillWidth: true
        text: picker.voices.area === "loading" ? "Vimsel's voices are loading…"
                                                : "Vimsel's natural voices arrive once you sign in."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: WelcomeLook.secondaryText
    }
    RowLayout {
        Layout.topMargin: 4
        spacing: 10
        Text {
            Layout.preferredWidth: 42
            text: "Speed"
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: WelcomeLook.secondaryText
        }
        Slider {
            objectName: "speed"
            Layout.preferredWidth: 150
            from: 0.7
            to: 1.3
            value: picker.voices.speed
            onMoved: picker.voices.speed = value
        }
        Text {
            objectName: "speedText"
            text: picker.voices.speedText
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: WelcomeLook.ink
        }
    }
    Text {
        Layout.fillWidth: true
        text: "Each choice plays a short sample. You can change it later in Settings › Voice."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: WelcomeLook.secondaryText
    }
}
