import QtQuick
import Vimsel.Island
import Vimsel.Kit

// The island's Talk face: what the assistant is doing, and its buttons.
IslandShell {
    id: talkCard
    required property var island
    leftItems: [
        IslandMark { visible: talkCard.look.hasMark === true; look: talkCard.look.mark || ({ kind: 1, still: true, done: 0, steps: 0 }) },
        IslandWord { word: talkCard.look.word || ""; color: IslandPalette.named(talkCard.look.wordColor) }
    ]
    rightItems: [
        KeyCaps { keys: talkCard.look.keys || [] },
        IslandWord { word: talkCard.look.label || "" },
        IslandWord { word: talkCard.look.rightWord || "" },
        IslandSymbol {
            visible: (talkCard.look.symbol || "").length > 0
            width: 14; height: 14
            name: talkCard.look.symbol || ""
            color: IslandPalette.dimText
            Accessible.name: talkCard.look.symbolLabel || ""
        },
        VoiceBars {
            visible: talkCard.look.voiceBars !== undefined
            levels: talkCard.look.voiceBars === "live" ? talkCard.island.levels : null
            reduceMotion: talkCard.island.reduceMotion
        },
        IslandDial {
            visible: talkCard.look.dial !== undefined
            width: 18; height: 18
            done: talkCard.look.dial ? talkCard.look.dial.done : 0
            steps: talkCard.look.dial ? talkCard.look.dial.steps : 1
            tick: talkCard.look.dial ? talkCard.look.dial.tick : false
            Accessible.name: accessibleLabel
        },
        TargetApp { name: talkCard.look.targetApp || "" },
        RoundButton {
            objectName: "stopTalking"
            visible: talkCard.look.closeButton === true
            glyph: "close"; size: 24; help: "Stop talking"
            onClicked: talkCard.island.stopTalking()
        }
    ]
    bodyItems: [
        Caption {
            objectName: "talkCaption"
            visible: talkCard.look.caption !== undefined
            dim: talkCard.look.caption ? talkCard.look.caption.dim : ""
            bright: talkCard.look.caption ? talkCard.look.caption.bright : ""
            lines: talkCard.look.caption ? talkCard.look.caption.lines : 1
        },
        Text {
            visible: talkCard.look.body === "thinking"
            height: 18
            verticalAlignment: Text.AlignVCenter
            text: talkCard.look.thinkingText || ""
            textFormat: Text.PlainText
            color: IslandPalette.dimText
            font.family: IslandPalette.family; font.pixelSize: 13
            maximumLineCount: 1
        },
        Loader {
            active: talkCard.look.body === "guide"
            visible: active
            width: parent ? parent.width : 0
            sourceComponent: GuideBody { island: talkCard.island; card: talkCard.look.guide || ({}) }
        },
        Text {
            objectName: "askText"
            visible: talkCard.look.body === "confirm" || talkCard.look.body === "question"
            width: parent ? parent.width : 0
            height: Math.max(1, talkCard.look.askLines || 1) * 21
            text: talkCard.look.askText || ""
            textFormat: Text.PlainText
            color: IslandPalette.white
            font.family: IslandPalette.family; font.pixelSize: 15; font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: Math.max(1, talkCard.look.askLines || 1)
            elide: Text.ElideRight
            lineHeightMode: Text.FixedHeight
            lineHeight: 21
        },
        Row {
            visible: talkCard.look.body === "progress"
            height: 20
            spacing: 8
            Item {
                width: 14; height: 20
                IslandSymbol {
                    anchors.centerIn: parent
                    width: talkCard.look.progressGlyph === "dot" ? 10 : 12
                    height: width
                    name: talkCard.look.progressGlyph || ""
                    color: talkCard.look.progressGlyph === "checkmark" ? IslandPalette.mint : IslandPalette.white
                    weight: 2
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: talkCard.look.progressText || ""
                textFormat: Text.PlainText
                color: IslandPalette.white
                font.family: IslandPalette.family; font.pixelSize: 14; font.weight: Font.Medium
                maximumLineCount: 1
            }
        },
        Text {
            visible: talkCard.look.body === "progress" && (talkCard.look.jobLine || "").length > 0
            height: 16
            text: talkCard.look.jobLine || ""
            textFormat: Text.PlainText
            color: IslandPalette.dimText
            font.family: IslandPalette.family; font.pixelSize: 12
            maximumLineCount: 1
        },
        AgentHandsOff {
            visible: talkCard.look.body === "handsOff"
            onStop: talkCard.island.stopEverything()
        },
        Item {
            visible: ["countdown", "confirm", "question", "failed"].indexOf(talkCard.look.body) >= 0
            width: parent ? parent.width : 0
            height: 32
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: talkCard.look.body === "countdown" ? "Then hands off the mouse until it is done."
                        : talkCard.look.body === "confirm" ? "Paused until you choose."
                        : talkCard.look.body === "failed" ? "Stays until you close it." : "Or hold"
                    color: IslandPalette.dimText
                    font.family: IslandPalette.family; font.pixelSize: 12
                }
                KeyCaps {
                    visible: talkCard.look.body === "question"
                    anchors.verticalCenter: parent.verticalCenter
                    keys: talkCard.look.hintKeys || []
                    capSpacing: 4
                }
                Text {
                    visible: talkCard.look.body === "question"
                    anchors.verticalCenter: parent.verticalCenter
                    text: talkCard.look.hintVerb ? "to answer, or " + talkCard.look.hintVerb : "to answer, or type."
                    color: IslandPalette.dimText
                    font.family: IslandPalette.family; font.pixelSize: 12
                }
                KeyCaps {
                    visible: talkCard.look.body === "question" && talkCard.look.hintVerb !== undefined
                    anchors.verticalCenter: parent.verticalCenter
                    keys: talkCard.look.hintTypeKeys || []
                    capSpacing: 4
                }
                Text {
                    visible: talkCard.look.body === "question" && talkCard.look.hintVerb !== undefined
                    anchors.verticalCenter: parent.verticalCenter
                    text: "to type."
                    color: IslandPalette.dimText
                    font.family: IslandPalette.family; font.pixelSize: 12
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                IslandButton {
                    visible: talkCard.look.body === "countdown"
                    title: "Cancel"
                    onClicked: talkCard.island.stopEverything()
                }
                IslandButton {
                    objectName: "stopAgent"
                    visible: talkCard.look.body === "confirm" || talkCard.look.body === "question"
                    title: "Stop"
                    onClicked: talkCard.look.body === "confirm" ? talkCard.island.answerConfirmation(false) : talkCard.island.stopEverything()
                }
                IslandButton {
                    objectName: "allowStep"
                    visible: talkCard.look.body === "confirm"
                    title: "Allow"; kind: "primary"
                    onClicked: talkCard.island.answerConfirmation(true)
                }
                IslandButton {
                    objectName: "closeFailed"
                    visible: talkCard.look.body === "failed"
                    title: "Close"
                    onClicked: talkCard.island.closeFailed()
                }
                IslandButton {
                    objectName: "retryAgent"
                    visible: talkCard.look.body === "failed"
                    title: "Retry"; kind: "primary"
                    onClicked: talkCard.island.retryAgent()
                }
            }
        }
    ]
}
