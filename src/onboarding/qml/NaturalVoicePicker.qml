import QtQuick
import QtQuick.Controls
import Vimsel.Onboarding

// The account's natural voices as a two-column grid of cards; a pick
// stores the voice and plays its sample. The settings' Assistant page
// shows it compact.
Item {
    id: picker
    property bool compact: true
    readonly property VoiceListModel model: voices
    signal pick()
    signal loaded(bool any)
    implicitHeight: voices.loading ? (compact ? 40 : 120)
                                   : (voices.voices.length > 0 ? grid.contentHeight + 4 : none.implicitHeight)

    VoiceListModel {
        id: voices
        onPicked: picker.pick()
        onLoaded: any => picker.loaded(any)
    }

    BusyIndicator {
        objectName: "voicesLoading"
        anchors.centerIn: parent
        visible: voices.loading
        running: visible
        width: 24
        height: 24
    }
    GridView {
        id: grid
        objectName: "voiceGrid"
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        visible: !voices.loading && voices.voices.length > 0
        clip: true
        readonly property real gap: picker.compact ? 6 : 10
        cellWidth: width / 2
        cellHeight: (picker.compact ? 44 : 56) + gap
        model: voices.voices
        ScrollBar.vertical: ScrollBar {}
        delegate: Item {
            required property var modelData
            width: grid.cellWidth
            height: grid.cellHeight
            VoiceCard {
                objectName: "voiceCard_" + parent.modelData.id
                anchors.fill: parent
                anchors.rightMargin: grid.gap / 2
                anchors.leftMargin: grid.gap / 2
                anchors.bottomMargin: grid.gap
                name: parent.modelData.name
                detail: parent.modelData.cardDetail
                chosen: parent.modelData.chosen
                compact: picker.compact
                onClicked: voices.pick(parent.modelData.id)
            }
        }
    }
    Text {
        id: none
        objectName: "voicesMissing"
        visible: !voices.loading && voices.voices.length === 0
        width: parent.width
        text: "Vimsel's voices aren't available right now. Try again in a moment."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: WelcomeLook.secondaryText
    }
}
