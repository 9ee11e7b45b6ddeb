#pragma once

#include "store/DictationEnums.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The four paper cards beside the sign-in column, one per thing Vimsel
// does; the dictation card names the hold keys of the trigger in use.
class DeskObjectsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Each: tone, tag, title, text, tilt, x, y, width, radius, fill,
    // tagColor, textColor, butter.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)

public:
    explicit DeskObjectsModel(QObject* parent = nullptr);

    QVariantList cards() const;
    // "Right Ctrl", in the names of the key the hotkey monitor watches.
    static QString holdKeys(TriggerKey key);

Q_SIGNALS:
    void changed();
};

} // namespace vimsel
