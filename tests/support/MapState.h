#pragma once

#include "XServer.h"

#include <QByteArray>
#include <QString>
#include <QWindow>

namespace vimsel::test {

// The window's map state as the X server has it: "IsViewable",
// "IsUnviewable" or "IsUnMapped".
inline QByteArray mapState(const XServer& server, const QWindow& window)
{
    const QByteArray info = server.run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window.winId())});
    const qsizetype at = info.indexOf("Map State: ");
    return at < 0 ? QByteArray() : info.mid(at + 11, info.indexOf('\n', at) - at - 11);
}

} // namespace vimsel::test
