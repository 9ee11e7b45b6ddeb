import QtQuick
import QtQuick.Controls.Basic

// The speaking speed: 0.5 to 1.5 in steps of 0.1, 140 wide; each move
// hands its value on at once.
Slider {
    id: slider
    implicitWidth: 140
    from: 0.5
    to: 1.5
    stepSize: 0.1
    snapMode: Slider.SnapAlways
    Accessible.name: "Speed"
}
