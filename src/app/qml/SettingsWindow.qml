import QtQuick
import QtQuick.Window
import Vimsel.App
import Vimsel.Kit

// The settings window; its pages come with the settings views.
Window {
    id: window
    required property WindowLook look
    title: "Settings"
    width: 820
    height: 640
    minimumWidth: 780
    minimumHeight: 480
    color: look ? look.background : BrandColors.paper

    PlaceholderPage {
        anchors.fill: parent
        heading: window.look ? window.look.heading : ""
        text: window.look ? window.look.placeholder : ""
    }
}
