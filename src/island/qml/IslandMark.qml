import QtQuick
import Vimsel.Island
import Vimsel.Kit

// The product mark at island size: white, no accent ring, cropped.
Mark {
    property var look: ({ kind: 1, still: true, done: 0, steps: 0 })
    width: 18
    height: 18
    color: "white"
    state: look.kind
    still: look.still
    done: look.done
    steps: look.steps
    crop: Qt.rect(12, 12, 76, 76)
}
