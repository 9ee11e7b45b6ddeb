import QtQuick
import Vimsel.Island
import Vimsel.Kit

// Listening, writing, inserted, or one of dictation's short messages.
IslandShell {
    id: face
    required property var island
    leftItems: [
        RoundButton {
            objectName: "cancelDictation"
            visible: face.look.cancelButton === true
            glyph: "close"; size: 24; help: "Cancel dictation"
            onClicked: face.island.cancelDictation()
        },
        RecordingDot { visible: face.look.recordingDot === true },
        WarningGlyph { visible: face.look.warning === true },
        IslandMark {
            visible: face.look.stage === "listening" || (face.look.recordingDot !== true && face.look.warning !== true)
            look: face.look.mark || ({ kind: 1, still: true, done: 0, steps: 0 })
        },
        IslandWord { word: face.look.word || ""; color: IslandPalette.named(face.look.wordColor) }
    ]
    rightItems: [
        IslandSymbol {
            visible: face.look.soundLowered === true
            width: 14; height: 14; name: "speaker.wave.1"; color: IslandPalette.dimText
            Accessible.name: "Other sound lowered to 12 percent"
        },
        Text {
            visible: (face.look.clock || "").length > 0
            text: face.look.clock || ""
            textFormat: Text.PlainText
            color: IslandPalette.softText
            font.family: IslandPalette.family; font.pixelSize: 12; font.weight: Font.DemiBold
        },
        IslandMark { visible: face.look.rightMark === true; look: ({ kind: 1, still: true, done: 0, steps: 0 }) },
        KeyCaps { objectName: "dictationKeys"; keys: face.look.keys || [] },
        IslandWord { word: face.look.label || ""; color: IslandPalette.dimText },
        VoiceBars {
            visible: face.look.voiceBars === true
            levels: face.island.levels
            reduceMotion: face.island.reduceMotion
        },
        RoundButton {
            visible: face.look.finishButton === true
            objectName: "finishButton"
            glyph: "stop"; size: 24; fill: IslandPalette.orange; ink: IslandPalette.ink; help: "Finish and insert"
            onClicked: face.island.finishDictation()
        },
        TargetApp { name: face.look.targetApp || "" }
    ]
    bodyItems: [
        Row {
            visible: (face.look.selectionLine || "").length > 0
            height: 16
            spacing: 8
            Rectangle { width: 3; height: 14; radius: 1.5; color: IslandPalette.ember; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: face.look.selectionLine || ""
                textFormat: Text.PlainText
                color: IslandPalette.dimText
                font.family: IslandPalette.family; font.pixelSize: 12
                maximumLineCount: 1
            }
        },
        Caption {
            objectName: "dictationCaption"
            visible: face.look.caption !== undefined
            dim: face.look.caption ? face.look.caption.dim : ""
            bright: face.look.caption ? face.look.caption.bright : ""
            lines: face.look.caption ? face.look.caption.lines : 1
        },
        IslandWord {
            visible: (face.look.notesLine || "").length > 0
            height: 16
            word: face.look.notesLine || ""
        },
        KeyedSentence {
            visible: face.look.pieces !== undefined
            pieces: face.look.pieces || []
            fallback: face.look.text || ""
        },
        Text {
            visible: face.look.meeting === true
            height: 18
            text: face.look.text || ""
            textFormat: Text.PlainText
            color: IslandPalette.white
            font.family: IslandPalette.family; font.pixelSize: 13; font.weight: Font.DemiBold
            maximumLineCount: 1
        },
        Text {
            visible: face.look.meeting === true && (face.look.detail || "").length > 0
            height: 16
            text: face.look.detail || ""
            textFormat: Text.PlainText
            color: IslandPalette.dimText
            font.family: IslandPalette.family; font.pixelSize: 12
            maximumLineCount: 1
        }
    ]
}
