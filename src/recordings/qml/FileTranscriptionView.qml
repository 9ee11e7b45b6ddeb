import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Recordings

// The "Transcribe a file" window's content: the engine choice, the drop
// zone, the status area, the transcript editor and the actions.
Rectangle {
    id: view
    required property FileTranscriptionModel model
    readonly property color paper: Qt.rgba(251 / 255, 251 / 255, 248 / 255, 1)
    readonly property color ink: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 1)
    readonly property color mutedInk: Qt.rgba(91 / 255, 91 / 255, 102 / 255, 1)
    readonly property color secondaryInk: Qt.rgba(63 / 255, 63 / 255, 73 / 255, 1)
    readonly property color card: "white"
    readonly property color hairline: Qt.rgba(217 / 255, 217 / 255, 210 / 255, 1)
    readonly property color accent: Qt.rgba(232 / 255, 84 / 255, 26 / 255, 1)
    readonly property color deepAccent: Qt.rgba(184 / 255, 58 / 255, 6 / 255, 1)
    readonly property color accentWash: Qt.rgba(255 / 255, 232 / 255, 220 / 255, 1)
    readonly property color green: Qt.rgba(24 / 255, 112 / 255, 63 / 255, 1)
    readonly property color butter: Qt.rgba(255 / 255, 244 / 255, 194 / 255, 1)
    readonly property color ochre: Qt.rgba(122 / 255, 91 / 255, 0, 1)
    color: paper
    implicitWidth: 680
    implicitHeight: 560

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 22
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Text {
                Layout.fillWidth: true
                text: "Transcribe a file."
                textFormat: Text.PlainText
                color: view.ink
                font.pixelSize: 24
                font.weight: Font.Black
            }
            SettingsSegmented {
                objectName: "engine"
                enabled: !view.model.busy
                options: [{value: false, title: "On this computer"}, {value: true, title: "Vimsel Cloud"}]
                selection: view.model.engineChoice
                onPicked: value => view.model.engineChoice = value
            }
        }

        // The drop zone: targeted, holding a file, or resting.
        Item {
            id: zone
            objectName: "dropZone"
            Layout.fillWidth: true
            Layout.preferredHeight: view.model.dropTargeted || view.model.fileName !== "" ? 90 : 112

            Canvas {
                id: border
                anchors.fill: parent
                readonly property bool targeted: view.model.dropTargeted
                onTargetedChanged: requestPaint()
                onWidthChanged: requestPaint()
                onHeightChanged: requestPaint()
                onPaint: {
                    const c = getContext("2d");
                    c.reset();
                    const w = targeted ? 2 : 1.5;
                    const r = 14;
                    const x = w / 2, y = w / 2, wd = width - w, ht = height - w;
                    c.beginPath();
                    c.moveTo(x + r, y);
                    c.arcTo(x + wd, y, x + wd, y + ht, r);
                    c.arcTo(x + wd, y + ht, x, y + ht, r);
                    c.arcTo(x, y + ht, x, y, r);
                    c.arcTo(x, y, x + wd, y, r);
                    c.closePath();
                    c.fillStyle = targeted ? view.accentWash : view.card;
                    c.fill();
                    c.setLineDash([6 / w, 4 / w]);
                    c.lineWidth = w;
                    c.strokeStyle = targeted ? view.accent : view.hairline;
                    c.stroke();
                }
            }

            ColumnLayout {
                anchors.centerIn: parent
                width: parent.width - 32
                visible: view.model.dropTargeted
                spacing: 8
                StrokeSymbol {
                    Layout.alignment: Qt.AlignHCenter
                    pointSize: 18
                    name: "arrow.down.to.line"
                    color: view.deepAccent
                }
                Text {
                    objectName: "dropText"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: view.model.dropText
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    color: view.deepAccent
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 18
                anchors.rightMargin: 18
                visible: !view.model.dropTargeted && view.model.fileName !== ""
                spacing: 14
                Rectangle {
                    implicitWidth: 44
                    implicitHeight: 44
                    radius: 12
                    color: view.butter
                    StrokeSymbol {
                        anchors.centerIn: parent
                        pointSize: 18
                        name: "waveform"
                        color: view.ochre
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "fileName"
                        Layout.fillWidth: true
                        text: view.model.fileName
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        color: view.ink
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "fileInfo"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: view.model.fileInfo
                        textFormat: Text.PlainText
                        color: view.mutedInk
                        font.pixelSize: 12
                    }
                }
                SettingsButton {
                    objectName: "chooseAnother"
                    small: true
                    text: "Choose another\u2026"
                    enabled: !view.model.busy
                    onClicked: view.model.chooseFile()
                }
            }

            ColumnLayout {
                anchors.centerIn: parent
                visible: !view.model.dropTargeted && view.model.fileName === ""
                spacing: 8
                StrokeSymbol {
                    Layout.alignment: Qt.AlignHCenter
                    pointSize: 18
                    name: "waveform"
                    color: view.mutedInk
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Drop an audio or video file here, or"
                    textFormat: Text.PlainText
                    color: view.secondaryInk
                    font.pixelSize: 13
                }
                SettingsButton {
                    objectName: "chooseFile"
                    Layout.alignment: Qt.AlignHCenter
                    small: true
                    text: "Choose file\u2026"
                    onClicked: view.model.chooseFile()
                }
            }

            DropArea {
                anchors.fill: parent
                onEntered: drag => {
                    if (!drag.hasUrls) {
                        drag.accepted = false;
                        return;
                    }
                    view.model.dragEntered(drag.urls);
                }
                onExited: view.model.dragExited()
                onDropped: drop => {
                    if (view.model.dropped(drop.urls))
                        drop.acceptProposedAction();
                    else
                        drop.accepted = false;
                }
            }
        }

        // The status area.
        Item {
            objectName: "statusArea"
            readonly property string face: view.model.face
            Layout.fillWidth: true
            implicitHeight: statusRows.implicitHeight
            visible: face !== ""
            ColumnLayout {
                id: statusRows
                width: parent.width
                RowLayout {
                    visible: view.model.face === "busy"
                    spacing: 8
                    Mark {
                        Layout.preferredWidth: 16
                        Layout.preferredHeight: 15
                        state: Mark.Thinking
                        color: view.ink
                    }
                    Text {
                        objectName: "progress"
                        Layout.fillWidth: true
                        text: view.model.status !== "" ? view.model.status : "Transcribing\u2026"
                        textFormat: Text.PlainText
                        color: view.ink
                        font.pixelSize: 13
                    }
                    SettingsButton {
                        objectName: "cancel"
                        small: true
                        text: "Cancel"
                        onClicked: view.model.cancel()
                    }
                }
                ColumnLayout {
                    visible: view.model.face === "tooBig"
                    spacing: 8
                    SettingsWarning {
                        objectName: "tooBig"
                        Layout.fillWidth: true
                        text: view.model.tooBigText
                    }
                    BrandProminentButton {
                        objectName: "retryHere"
                        text: "Transcribe on this computer"
                        onClicked: view.model.retryOnThisComputer()
                    }
                }
                RowLayout {
                    visible: view.model.face === "cleaned" || view.model.face === "done"
                    spacing: 8
                    StrokeSymbol {
                        name: "checkmark"
                        color: view.green
                    }
                    Text {
                        objectName: "doneText"
                        text: view.model.face === "cleaned" ? view.model.cleanedText : view.model.status
                        textFormat: Text.PlainText
                        color: view.ink
                        font.pixelSize: 13
                    }
                    SettingsLinkButton {
                        objectName: "undo"
                        visible: view.model.face === "cleaned" && view.model.canUndo
                        text: "Undo"
                        onClicked: view.model.undoCleanup()
                    }
                }
                SettingsWarning {
                    objectName: "warning"
                    Layout.fillWidth: true
                    visible: view.model.face === "warning"
                    text: view.model.status
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 6
            Text {
                text: "Transcript"
                textFormat: Text.PlainText
                color: view.mutedInk
                font.pixelSize: 12
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 200
                radius: 8
                color: view.card
                border.width: 1
                border.color: view.hairline
                ScrollView {
                    id: transcriptScroll
                    anchors.fill: parent
                    anchors.leftMargin: 5
                    anchors.rightMargin: 5
                    anchors.topMargin: 6
                    anchors.bottomMargin: 6
                    TextBox {
                        objectName: "transcript"
                        width: transcriptScroll.availableWidth
                        text: view.model.text
                        color: view.secondaryInk
                        font.pixelSize: 13
                        longHeight: Math.max(100, transcriptScroll.height - 40)
                        onEdited: text => view.model.text = text
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            SettingsButton {
                objectName: "copy"
                small: true
                text: "Copy"
                enabled: view.model.text !== ""
                onClicked: view.model.copyTranscript()
            }
            SettingsButton {
                objectName: "saveText"
                small: true
                text: "Save text\u2026"
                enabled: view.model.text !== ""
                onClicked: view.model.saveText()
            }
            SettingsButton {
                objectName: "saveSubtitles"
                small: true
                visible: view.model.hasSegments
                text: "Save subtitles (.srt)\u2026"
                onClicked: view.model.saveSubtitles()
            }
            Item { Layout.fillWidth: true }
            BrandProminentButton {
                objectName: "cleanUp"
                text: "Clean up text"
                enabled: view.model.text !== "" && !view.model.busy
                onClicked: view.model.cleanUp()
            }
        }
    }
}
