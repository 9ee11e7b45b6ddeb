#include "onboarding/DeskObjectsModel.h"

#include "dictation/KeyCaps.h"
#include "dictation/TriggerKeyRules.h"
#include "store/Store.h"

#include <QColor>

namespace vimsel {

DeskObjectsModel::DeskObjectsModel(QObject* parent) : QObject(parent)
{
    connect(&Store::shared(), &Store::settingsChanged, this, &DeskObjectsModel::changed);
}

QString DeskObjectsModel::holdKeys(TriggerKey key)
{
    return triggerKeyCaps(reachableTrigger(key)).join(QLatin1Char(' '));
}

QVariantList DeskObjectsModel::cards() const
{
    struct Tone {
        const char* name;
        QColor fill;
        QColor tag;
        QColor text;
    };
    static const Tone butter{"butter", QColor(255, 232, 138), QColor(122, 91, 0), QColor(90, 74, 16)};
    static const Tone sky{"sky", QColor(220, 239, 251), QColor(31, 95, 143), QColor(42, 74, 98)};
    static const Tone peach{"peach", QColor(255, 217, 199), QColor(154, 63, 18), QColor(122, 58, 26)};
    static const Tone mint{"mint", QColor(207, 242, 221), QColor(24, 112, 63), QColor(47, 90, 66)};
    const QString keys = holdKeys(Store::shared().settings().triggerKey);
    const auto card = [](const Tone& tone, const char* tag, const char* title, const QString& text, double tilt,
                         double x, double y) {
        const bool isButter = &tone == &butter;
        return QVariantMap{
            {QStringLiteral("tone"), QString::fromLatin1(tone.name)},
            {QStringLiteral("tag"), QString::fromUtf8(tag)},
            {QStringLiteral("title"), QString::fromUtf8(title)},
            {QStringLiteral("text"), text},
            {QStringLiteral("tilt"), tilt},
            {QStringLiteral("x"), x},
            {QStringLiteral("y"), y},
            {QStringLiteral("width"), isButter ? 210 : 228},
            {QStringLiteral("radius"), isButter ? 6 : 16},
            {QStringLiteral("fill"), tone.fill},
            {QStringLiteral("tagColor"), tone.tag},
            {QStringLiteral("textColor"), tone.text},
            {QStringLiteral("butter"), isButter},
        };
    };
    return {
        card(butter, "Dictation", "Just talk.",
             QStringLiteral("Hold ") + keys + QStringLiteral(" and speak. Clean text lands where you type."), -5, 0, 18),
        card(sky, "Point", "Circle it.", QStringLiteral("Ring a chart, then ask about it."), 4, 40, 140),
        card(peach, "Jobs", "Hand it off.", QStringLiteral("A helper works on it while you carry on."), -3, 4, 258),
        card(mint, "Meetings", "Notes, no bot.", QStringLiteral("Every call written up. Nothing joins it."), 5, 40, 374),
    };
}

} // namespace vimsel
