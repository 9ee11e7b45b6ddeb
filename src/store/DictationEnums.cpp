#include "store/DictationEnums.h"

#include "kit/KeyNames.h"

namespace vimsel {

QString title(WritingStyle style)
{
    switch (style) {
    case WritingStyle::formal:
        return QStringLiteral("Formal");
    case WritingStyle::casual:
        return QStringLiteral("Casual");
    case WritingStyle::veryCasual:
        return QStringLiteral("Very casual");
    }
    return {};
}

qint64 triggerKeyCode(TriggerKey key)
{
    switch (key) {
    case TriggerKey::fn:
    case TriggerKey::fnControl:
        return modifierKey::function;
    case TriggerKey::rightOption:
        return modifierKey::rightOption;
    case TriggerKey::rightCommand:
        return modifierKey::rightCommand;
    case TriggerKey::rightControl:
        break;
    }
    return modifierKey::rightControl;
}

QString title(TriggerKey key)
{
    return modifierKeyName(triggerKeyCode(key));
}

QString title(CleanupEngineKind engine)
{
    switch (engine) {
    case CleanupEngineKind::apple:
        return QStringLiteral("Apple on-device AI");
    case CleanupEngineKind::vimsel:
        return QStringLiteral("Vimsel AI");
    case CleanupEngineKind::basic:
        return QStringLiteral("Basic (no AI)");
    }
    return {};
}

bool usesFnKey(TriggerKey key)
{
    return key == TriggerKey::fn || key == TriggerKey::fnControl;
}

QList<CleanupEngineKind> availableCleanupEngines(bool onDeviceModelAvailable)
{
    if (onDeviceModelAvailable)
        return {CleanupEngineKind::apple, CleanupEngineKind::vimsel, CleanupEngineKind::basic};
    return {CleanupEngineKind::vimsel, CleanupEngineKind::basic};
}

CleanupEngineKind defaultCleanupEngine(bool onDeviceModelAvailable)
{
    return onDeviceModelAvailable ? CleanupEngineKind::apple : CleanupEngineKind::basic;
}

CleanupEngineKind defaultCommandEngine(bool onDeviceModelAvailable)
{
    return onDeviceModelAvailable ? CleanupEngineKind::apple : CleanupEngineKind::vimsel;
}

} // namespace vimsel
