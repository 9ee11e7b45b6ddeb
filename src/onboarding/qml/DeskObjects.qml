import QtQuick
import Vimsel.Onboarding

// Four tilted paper cards beside the sign-in column; each straightens and
// lifts under the pointer and shrinks a little while pressed.
Item {
    id: desk
    implicitWidth: 272
    implicitHeight: model.height
    Accessible.ignored: true

    DeskObjectsModel {
        id: model
    }

    Repeater {
        model: model.cards
        delegate: DeskCard {
            required property var modelData
            objectName: "deskCard_" + modelData.tone
            card: modelData
            x: modelData.x
            y: modelData.y - motion.lift
            width: modelData.width
            rotation: motion.rotation
            scale: motion.scale
        }
    }
}
