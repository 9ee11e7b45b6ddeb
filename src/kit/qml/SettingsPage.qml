import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit

// A whole page: the title row (title, lede and the trailing items), the
// jump bar when `jump` names sections, the content in a scrolling column,
// and a fixed footer when `footerShown`. A section a jump names carries
// that name as its `objectName`.
Item {
    id: page
    property string title
    property string lede
    property var jump: []
    property bool footerShown: false
    property alias trailing: header.trailing
    property alias footer: footerBox.data
    default property alias content: column.data
    // The last jump picked; empty while none was.
    property string jumped: ""
    readonly property string jumpSelection: SettingsKit.jumpSelection(jumped, jump)

    function jumpTo(name) {
        page.jumped = name
        const section = page.findSection(column, name)
        if (!section)
            return
        const top = section.mapToItem(column, 0, 0).y + column.y
        scrollAnimation.to = Math.max(0, Math.min(top, flick.contentHeight - flick.height))
        scrollAnimation.restart()
    }
    function findSection(item, name) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name)
                return child
            const deeper = page.findSection(child, name)
            if (deeper)
                return deeper
        }
        return null
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: flick
            objectName: "scroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 22 + 28
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            NumberAnimation on contentY {
                id: scrollAnimation
                running: false
                duration: 300
                easing.type: Easing.InOutQuad
            }

            ColumnLayout {
                id: column
                x: 28
                y: 22
                width: flick.width - 56
                spacing: 14

                SettingsPageHeader {
                    id: header
                    title: page.title
                    lede: page.lede
                }
                // Made only for a page that names sections.
                Loader {
                    objectName: "jumpBar"
                    active: page.jump.length > 0
                    visible: active
                    Layout.fillWidth: true
                    Layout.preferredHeight: active ? implicitHeight : 0
                    sourceComponent: Flickable {
                        implicitHeight: jumpSegments.implicitHeight
                        contentWidth: jumpSegments.implicitWidth
                        flickableDirection: Flickable.HorizontalFlick
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        SettingsSegmented {
                            id: jumpSegments
                            compact: SettingsKit.jumpCompact(page.jump.length)
                            options: page.jump.map(entry => ({ value: entry, title: entry }))
                            selection: page.jumpSelection
                            onPicked: value => page.jumpTo(value)
                        }
                    }
                }
            }
        }
        Rectangle {
            objectName: "footer"
            visible: page.footerShown
            Layout.fillWidth: true
            implicitHeight: footerBox.implicitHeight + 24
            color: WindowPalette.sunken
            SettingsHairline {}
            Item {
                id: footerBox
                x: 28
                y: 12
                width: parent.width - 56
                implicitHeight: childrenRect.height
            }
        }
    }
}
