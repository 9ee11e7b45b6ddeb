import QtQuick
import Vimsel.Onboarding

// The welcome's dotted paper: dots of 2.4 on a 28 grid from (14, 14).
Canvas {
    id: paper
    property color fill: WelcomeLook.paper
    property color dots: WelcomeLook.dots
    Accessible.ignored: true
    onFillChanged: requestPaint()
    onDotsChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.fillStyle = fill
        ctx.fillRect(0, 0, width, height)
        ctx.fillStyle = dots
        for (let y = 14; y < height; y += 28) {
            for (let x = 14; x < width; x += 28) {
                ctx.beginPath()
                ctx.arc(x, y, 1.2, 0, 2 * Math.PI)
                ctx.fill()
            }
        }
    }
}
