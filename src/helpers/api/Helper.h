#pragma once

#include <QString>
#include <QUuid>

namespace vimsel {

// One of the user's named helpers, as jobs see it.
struct Helper {
    QUuid id;
    QString name;
    QString role;
    QString instructions;
    // The saved memory; empty when there is none yet.
    QString memory;
    // The helper's own folder; its runs live in "runs/" under it.
    QString folder;
};

} // namespace vimsel
