import QtQuick
import Vimsel.Onboarding

// A small key cap.
KeyCap {
    fontSize: 12
    fontWeight: Font.DemiBold
    inset: 8
    minimumWidth: 34
    capHeight: 30
    corner: 8
    baseShift: 2
}
