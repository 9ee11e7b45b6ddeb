import QtQuick
import Vimsel.Kit

// The line on a timed card that shrinks as its life runs out.
NotchLifeBar {
    property NotchLife life
    fraction: life && life.total > 0 ? Math.max(0, Math.min(1, life.remaining / life.total)) : 0
}
