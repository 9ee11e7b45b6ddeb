import QtQuick

// The island's Talk face: what the assistant is doing, and its buttons.
IslandShell {
    id: card
    required property var island
    left: [
        IslandMark { visible: card.look.hasMark === true; look: card.look.mark || ({ kind: 1, still: true, done: 0, steps: 0 }) },
        IslandWord { word: card.look.word || ""; color: IslandPalette.named(card.look.wordColor) }
    ]
    right: [
        KeyCaps { keys: card.look.keys || [] },
        IslandWord { word: card.look.label || "" },
        IslandWord { word: card.look.rightWord || "" },
        IslandSymbol {
            visible: (card.look.symbol || "").length > 0
            width: 14; height: 14
            name: card.look.symbol || ""
            color: IslandPalette.dimText
            Accessible.name: card.look.symbolLabel || ""
        },
        VoiceBars {
            visible: card.look.voiceBars !== undefined
            levels: card.look.voiceBars === "live" ? card.island.levels : null
            reduceMotion: card.island.reduceMotion
        },
        IslandDial {
            visible: card.look.dial !== undefined
            width: 18; height: 18
            done: card.look.dial ? card.look.dial.done : 0
            steps: card.look.dial ? card.look.dial.steps : 1
            tick: card.look.dial ? card.look.dial.tick : false
            Accessible.name: accessibleLabel
        },
        TargetApp { name: card.look.targetApp || "" },
        RoundButton {
            visible: card.look.closeButton === true
            glyph: "close"; size: 24; help: "Stop talking"
            onClicked: card.island.stopTalking()
        }
    ]
    body: [
        Caption {
            objectName: "talkCaption"
            visible: card.look.caption !== undefined
            dim: card.look.caption ? card.look.caption.dim : ""
            bright: card.look.caption ? card.look.caption.bright : ""
            lines: card.look.caption ? card.look.caption.lines : 1
        },
        Text {
            visible: card.look.body === "thinking"
            height: 18
            verticalAlignment: Text.AlignVCenter
            text: card.look.thinkingText || ""
            textFormat: Text.PlainText
            color: IslandPalette.dimText
            font.family: IslandPalette.family; font.pixelSize: 13
            maximumLineCount: 1
        },
        Loader {
            active: card.look.body === "guide"
            visible: active
            width: parent ? parent.width : 0
            sourceComponent: GuideBody { island: card.island; card: card.look.guide || ({}) }
        },
        Text {
            objectName: "askText"
            visible: card.look.body === "confirm" || card.look.body === "question"
            width: parent ? parent.width : 0
            height: Math.max(1, card.look.askLines || 1) * 21
            text: card.look.askText || ""
            textFormat: Text.PlainText
            color: IslandPalette.white
            font.family: IslandPalette.family; font.pixelSize: 15; font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: Math.max(1, card.look.askLines || 1)
            elide: Text.ElideRight
            lineHeightMode: Text.FixedHeight
            lineHeight: 21
        },
        Row {
            visible: card.look.body === "progress"
            height: 20
            spacing: 8
            Item {
                width: 14; height: 20
                IslandSymbol {
                    anchors.centerIn: parent
                    width: card.look.progressGlyph === "dot" ? 10 : 12
                    height: width
                    name: card.look.progressGlyph || ""
                    color: card.look.progressGlyph === "checkmark" ? IslandPalette.mint : IslandPalette.white
                    weight: 2
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: card.look.progressText || ""
                textFormat: Text.PlainText
                color: IslandPalette.white
                font.family: IslandPalette.family; font.pixelSize: 14; font.weight: Font.Medium
                maximumLineCount: 1
            }
        },
        Text {
            visible: card.look.body === "progress" && (card.look.jobLine || "").length > 0
            height: 16
            text: card.look.jobLine || ""
            textFormat: Text.PlainText
            color: IslandPalette.dimText
            font.family: IslandPalette.family; font.pixelSize: 12
            maximumLineCount: 1
        },
        AgentHandsOff {
            visible: card.look.body === "handsOff"
            onStop: card.island.stopEverything()
        },
        Item {
            visible: ["countdown", "confirm", "question", "failed"].indexOf(card.look.body) >= 0
            width: parent ? parent.width : 0
            height: 32
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.look.body === "countdown" ? "Then hands off the mouse until it is done."
                        : card.look.body === "confirm" ? "Paused until you choose."
                        : card.look.body === "failed" ? "Stays until you close it." : "Or hold"
                    color: IslandPalette.dimText
                    font.family: IslandPalette.family; font.pixelSize: 12
                }
                KeyCaps {
                    visible: card.look.body === "question"
                    anchors.verticalCenter: parent.verticalCenter
                    keys: card.look.hintKeys || []
                    capSpacing: 4
                }
                Text {
                    visible: card.look.body === "question"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.look.hintVerb ? "to answer, or " + card.look.hintVerb : "to answer, or type."
                    color: IslandPalette.dimText
                    font.family: IslandPalette.family; font.pixelSize: 12
                }
                KeyCaps {
                    visible: card.look.body === "question" && card.look.hintVerb !== undefined
                    anchors.verticalCenter: parent.verticalCenter
                    keys: card.look.hintTypeKeys || []
                    capSpacing: 4
                }
                Text {
                    visible: card.look.body === "question" && card.look.hintVerb !== undefined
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
                    visible: card.look.body === "countdown"
                    title: "Cancel"
                    onClicked: card.island.stopEverything()
                }
                IslandButton {
                    visible: card.look.body === "confirm" || card.look.body === "question"
                    title: "Stop"
                    onClicked: card.look.body === "confirm" ? card.island.answerConfirmation(false) : card.island.stopEverything()
                }
                IslandButton {
                    visible: card.look.body === "confirm"
                    title: "Allow"; kind: "primary"
                    onClicked: card.island.answerConfirmation(true)
                }
                IslandButton { visible: card.look.body === "failed"; title: "Close"; onClicked: card.island.closeFailed() }
                IslandButton {
                    visible: card.look.body === "failed"
                    title: "Retry"; kind: "primary"
                    onClicked: card.island.retryAgent()
                }
            }
        }
    ]
}
