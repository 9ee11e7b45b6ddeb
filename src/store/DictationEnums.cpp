#include "store/DictationEnums.h"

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

QString title(TriggerKey key)
{
    switch (key) {
    case TriggerKey::fn:
        return QStringLiteral("fn (Right Ctrl)");
    case TriggerKey::fnControl:
        return QStringLiteral("fn + Ctrl");
    case TriggerKey::rightOption:
        return QStringLiteral("Right Alt");
    case TriggerKey::rightCommand:
        return QStringLiteral("Right Super");
    case TriggerKey::rightControl:
        return QStringLiteral("Right Ctrl");
    }
    return {};
}

QString title(CleanupEngineKind engine)
{
    switch (engine) {
    case CleanupEngineKind::apple:
        return QStringLiteral("On-device AI");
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
