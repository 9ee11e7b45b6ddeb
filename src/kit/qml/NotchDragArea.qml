import QtQuick

// Pressing here lets the card's owner take the card over, then the card's
// panel follows the pointer until the button is released. Panels that
// bypass the window manager are moved here rather than by it.
MouseArea {
    id: area
    signal started()
    property point grab
    Accessible.role: Accessible.Grip
    Accessible.name: "Move the card"

    onPressed: function(mouse) {
        area.started()
        grab = area.mapToGlobal(mouse.x, mouse.y)
    }
    onPositionChanged: function(mouse) {
        const now = area.mapToGlobal(mouse.x, mouse.y)
        const window = area.Window.window
        if (window) {
            window.x += now.x - grab.x
            window.y += now.y - grab.y
        }
        grab = now
    }
}
