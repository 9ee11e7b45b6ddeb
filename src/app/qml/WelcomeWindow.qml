import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Vimsel.App
import Vimsel.Kit

// The welcome window of the first run; the tour comes with onboarding.
Window {
    id: window
    required property WindowLook look
    signal finished()
    title: "Welcome to Vimsel"
    width: 800
    height: 640
    minimumWidth: 800
    minimumHeight: 640
    maximumWidth: 800
    maximumHeight: 640
    color: look ? look.background : BrandColors.paper

    PlaceholderPage {
        anchors.fill: parent
        heading: "Welcome to Vimsel"
        text: "The welcome tour isn't available yet."
    }
    Button {
        objectName: "close"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        text: "Close"
        onClicked: window.finished()
    }
}
