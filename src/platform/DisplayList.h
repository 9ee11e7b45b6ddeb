#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace vimsel::platform {

// The displays and the pointer. Main thread.
class DisplayList {
public:
    struct Display {
        quint32 id = 0;     // at least 1; stable while the display stays connected
        QString name;       // the output's name (eDP-1, HDMI-1, …)
        QRect bounds;       // global pixels, top-left origin
        bool builtIn = false;  // a laptop's own panel (eDP, LVDS, DSI)
        bool main = false;     // the primary display

        bool operator==(const Display&) const = default;
    };

    virtual ~DisplayList() = default;
    // The main display first.
    virtual std::vector<Display> displays() = 0;
    // None when the pointer cannot be located.
    virtual std::optional<QPoint> pointer() = 0;

    // True for the output names of a laptop's own panel.
    static bool isBuiltInName(const QString& name)
    {
        return name.startsWith(QLatin1String("eDP"), Qt::CaseInsensitive)
            || name.startsWith(QLatin1String("LVDS"), Qt::CaseInsensitive)
            || name.startsWith(QLatin1String("DSI"), Qt::CaseInsensitive);
    }
};

} // namespace vimsel::platform
