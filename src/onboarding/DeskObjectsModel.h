#pragma once

#include "store/DictationEnums.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The four paper cards beside the sign-in column, one per thing Vimsel
// does; the dictation card names the hold keys of the trigger in use.
// Each card keeps its text to two lines: a card whose text needs more grows
// wider, as far as the desk allows, and when that is not enough the cards
// under it move down by the lines it adds, so that no card covers another
// one's text.
class DeskObjectsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Each: tone, tag, title, text, tilt, x, y, width, radius, fill,
    // tagColor, textColor, butter.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(double height READ height NOTIFY changed)

public:
    static constexpr double deskWidth = 272;
    static constexpr double deskHeight = 512;
    static constexpr int textLines = 2;
    static constexpr double textSize = 13;
    static constexpr double lineHeight = 1.15;

    explicit DeskObjectsModel(QObject* parent = nullptr);

    QVariantList cards() const;
    // The desk's height: taller by what the cards moved down.
    double height() const;
    // "Right Ctrl", in the names of the key the hotkey monitor watches.
    static QString holdKeys(TriggerKey key);

Q_SIGNALS:
    void changed();
};

} // namespace vimsel
