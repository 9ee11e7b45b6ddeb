#pragma once

#include "screen/api/ScreenElement.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace vimsel {

// One captured display as a turn sends it.
struct ScreenShot {
    QByteArray jpeg;
    QRect displayBounds;  // global, top-left origin
    quint32 displayID = 0;
    QSize pixelSize;
    QDateTime taken;
};

// What a turn sees.
struct TalkContext {
    ScreenShot shot;
    QList<ScreenElement> elements;
    std::optional<QString> front;  // "Front app: …"
    double shotTime = 0;      // seconds
    double elementsTime = 0;  // seconds
};

} // namespace vimsel
