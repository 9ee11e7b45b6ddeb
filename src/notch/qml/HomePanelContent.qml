import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Notch

// The home panel's content at its open size: the header beside the notch,
// then quick settings or the home page in one or two columns.
ColumnLayout {
    id: content
    required property HomeView view
    required property HomeMorphState state
    required property QuickSettingsModel quick
    required property real contentWidth
    width: contentWidth
    spacing: 0

    // Each side keeps its buttons whole: the left ones from the left edge,
    // the right ones from the right, the notch between them.
    Item {
        Layout.preferredHeight: content.view.headerHeight
        Layout.preferredWidth: content.contentWidth - 24
        Layout.leftMargin: 12
        Layout.rightMargin: 12

        Row {
            objectName: "headerStart"
            anchors.left: parent.left
            height: parent.height
            spacing: 8

            Rectangle {
                visible: content.state.settingsPage
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: back.implicitWidth + 16
                implicitHeight: content.view.pillHeight
                radius: height / 2
                color: NotchKit.raisedFill
                Accessible.role: Accessible.Button
                Accessible.name: "Back to Home"
                Accessible.onPressAction: content.view.showHome()
                Row {
                    id: back
                    anchors.verticalCenter: parent.verticalCenter
                    x: 6
                    spacing: 4
                    StrokeSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 9
                        height: 9
                        name: "chevron.left"
                        pointSize: 12
                        color: NotchKit.white
                    }
                    Text { text: "Home"; color: NotchKit.white; font.pixelSize: 12; font.weight: Font.DemiBold }
                }
                MouseArea { anchors.fill: parent; onClicked: content.view.showHome() }
            }
            IconPill {
                objectName: "typeQuestion"
                visible: !content.state.settingsPage
                anchors.verticalCenter: parent.verticalCenter
                symbol: "keyboard"
                help: "Type a question"
                implicitWidth: 32
                implicitHeight: content.view.pillHeight
                onClicked: content.view.typeQuestion()
            }
        }
        Row {
            objectName: "headerEnd"
            anchors.right: parent.right
            height: parent.height
            spacing: 8

            IconPill {
                visible: content.state.settingsPage
                anchors.verticalCenter: parent.verticalCenter
                symbol: "xmark"
                help: "Close"
                implicitWidth: 24
                implicitHeight: 24
                onClicked: content.view.close()
            }
            IconPill {
                objectName: "quickSettingsButton"
                visible: !content.state.settingsPage
                anchors.verticalCenter: parent.verticalCenter
                symbol: "gearshape"
                help: "Quick settings"
                implicitWidth: 32
                implicitHeight: content.view.pillHeight
                onClicked: content.view.showQuickSettings()
            }
            IconPill {
                visible: !content.state.settingsPage && content.state.pinned
                anchors.verticalCenter: parent.verticalCenter
                symbol: "xmark"
                help: "Close Home"
                implicitWidth: 24
                implicitHeight: 24
                onClicked: content.view.close()
            }
        }
    }

    QuickSettingsPage {
        visible: content.state.settingsPage
        model: content.quick
        pageWidth: content.contentWidth - 44
        Layout.topMargin: 16
        Layout.leftMargin: 22
        Layout.bottomMargin: 22
    }

    HomeColumn {
        visible: !content.state.settingsPage && !content.view.wide
        view: content.view
        state: content.state
        columnWidth: content.contentWidth - 48
        Layout.topMargin: 16
        Layout.leftMargin: 24
        Layout.bottomMargin: 22
    }

    RowLayout {
        visible: !content.state.settingsPage && content.view.wide
        spacing: 20
        Layout.topMargin: 16
        Layout.leftMargin: 22
        Layout.bottomMargin: 22
        Layout.alignment: Qt.AlignTop

        ColumnLayout {
            spacing: 16
            Layout.preferredWidth: 368
            Layout.alignment: Qt.AlignTop
            HomeHeading {
                view: content.view
                headingWidth: 368
                line: content.view.wideSubtitle
                size: 22
            }
            MorningBrief {
                visible: content.state.morning.length > 0
                view: content.view
                state: content.state
                briefWidth: 368
            }
            WorkingSection {
                visible: content.view.deckCount > 0 && content.view.working.length > 0
                view: content.view
                sectionWidth: 368
            }
            EarlierSection {
                visible: content.view.earlier.length > 0
                view: content.view
                sectionWidth: 368
            }
        }
        ColumnLayout {
            spacing: 10
            Layout.preferredWidth: 368
            Layout.alignment: Qt.AlignTop
            ResultSection {
                visible: content.view.deckCount > 0
                view: content.view
            }
            WorkingSection {
                visible: content.view.deckCount === 0 && content.view.working.length > 0
                view: content.view
                sectionWidth: 368
            }
        }
    }
}
