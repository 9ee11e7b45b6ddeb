import QtQuick
import Vimsel.Onboarding

// An inline key cap.
KeyCap {
    fontSize: 11
    fontWeight: Font.DemiBold
    inset: 5
    minimumWidth: 20
    capHeight: 20
    corner: 5
    baseShift: 1
}
