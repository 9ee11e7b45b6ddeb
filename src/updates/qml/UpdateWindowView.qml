import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Updates

// The window's whole content: the moment's page, 26 points above and
// below, 30 at the sides.
Item {
    id: view
    required property UpdateWindowModel model

    implicitWidth: model.pageWidth
    implicitHeight: model.page === "none" ? 1 : page.implicitHeight + 52

    Loader {
        id: page
        x: 30
        y: 26
        width: view.model.pageWidth - 60
        active: view.model.page !== "none"
        sourceComponent: view.model.page === "release" ? releasePage : shortPage
    }

    Component {
        id: releasePage
        ReleaseBody {
            model: view.model
        }
    }
    Component {
        id: shortPage
        ShortMoment {
            model: view.model
        }
    }
}
