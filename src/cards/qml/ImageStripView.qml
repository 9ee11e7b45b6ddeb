import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Cards

// The pageable row of photo thumbnails.
Loader {
    id: view
    property ImageStrip strip: null
    active: strip !== null
    sourceComponent: ColumnLayout {
        spacing: 12

        Item {
            Layout.preferredWidth: 444
            implicitHeight: 112
            clip: true
            Row {
                spacing: 8
                Repeater {
                    model: view.strip.shown
                    delegate: Rectangle {
                        id: thumb
                        required property var modelData
                        readonly property int index: modelData
                        property int state: view.strip.thumbnailState(index)
                        width: 140
                        height: 112
                        radius: 12
                        color: TalkKit.raisedFill
                        clip: true
                        Accessible.role: Accessible.Button
                        Accessible.name: view.strip.title(index)
                        Accessible.onPressAction: view.strip.open(thumb.index)
                        ToolTip.text: view.strip.title(index)
                        ToolTip.visible: hit.containsMouse && ToolTip.text.length > 0
                        Connections {
                            target: view.strip
                            function onThumbnailChanged(changed) {
                                if (changed === thumb.index) {
                                    thumb.state = view.strip.thumbnailState(thumb.index)
                                    picture.image = view.strip.thumbnail(thumb.index)
                                }
                            }
                        }
                        ThumbnailItem {
                            id: picture
                            anchors.fill: parent
                            visible: thumb.state === ImageStrip.Loaded
                            Component.onCompleted: image = view.strip.thumbnail(thumb.index)
                        }
                        StrokeSymbol {
                            anchors.centerIn: parent
                            visible: thumb.state === ImageStrip.Loading
                            name: "mark"
                            width: 22
                            height: 20
                            color: "white"
                            opacity: 0.6
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: thumb.state === ImageStrip.Failed
                            text: "\u25A8"
                            color: TalkKit.closeGrey
                            font.pixelSize: 20
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 12
                            color: "transparent"
                            border.width: view.strip.hovered === thumb.index ? 2 : 0
                            border.color: TalkKit.accentOrange
                        }
                        MouseArea {
                            id: hit
                            objectName: "photo"
                            anchors.fill: parent
                            hoverEnabled: true
                            onEntered: view.strip.enter(thumb.index)
                            onExited: view.strip.leave(thumb.index)
                            onClicked: view.strip.open(thumb.index)
                        }
                    }
                }
            }
        }
        Text {
            objectName: "stripCaption"
            text: view.strip.caption
            textFormat: Text.PlainText
            color: TalkKit.closeGrey
            font.pixelSize: 12
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        RowLayout {
            objectName: "pager"
            visible: view.strip.showsPager
            Layout.fillWidth: true
            Text {
                objectName: "counter"
                text: view.strip.counter
                color: TalkKit.closeGrey
                font.pixelSize: 12
            }
            Item { Layout.fillWidth: true }
            Repeater {
                model: [{ label: "Previous photos", symbol: "chevron.left", back: true }, { label: "Next photos", symbol: "chevron.right", back: false }]
                delegate: Rectangle {
                    required property var modelData
                    readonly property bool on: modelData.back ? view.strip.canGoBack : view.strip.canGoForward
                    width: 28; height: 28; radius: 14
                    color: TalkKit.raisedFill
                    border.width: 1
                    border.color: TalkKit.raisedEdge
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label
                    Accessible.onPressAction: if (on) modelData.back ? view.strip.back() : view.strip.forward()
                    StrokeSymbol {
                        anchors.centerIn: parent
                        width: 10
                        height: 10
                        name: parent.modelData.symbol
                        pointSize: 11
                        color: parent.on ? TalkKit.white : TalkKit.closeGrey
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: parent.on
                        onClicked: parent.modelData.back ? view.strip.back() : view.strip.forward()
                    }
                }
            }
        }
    }
}
