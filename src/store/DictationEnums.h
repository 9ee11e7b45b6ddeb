#pragma once

#include "store/EnumCoding.h"

#include <array>

namespace vimsel {

enum class WritingStyle { formal, casual, veryCasual };

enum class DictationMode { dictation, command };

// The key held to dictate.
enum class TriggerKey { fn, fnControl, rightOption, rightCommand, rightControl };

// The engine that cleans up dictated text or carries out a command.
enum class CleanupEngineKind { apple, vimsel, basic };

enum class TranscriptionEngine { apple, cloudWhisper };

enum class SoundLevel { essential, all, off };

template <>
struct EnumCases<WritingStyle> {
    static constexpr std::array<EnumCase<WritingStyle>, 3> cases{{
        {WritingStyle::formal, "formal"},
        {WritingStyle::casual, "casual"},
        {WritingStyle::veryCasual, "veryCasual"},
    }};
};

template <>
struct EnumCases<DictationMode> {
    static constexpr std::array<EnumCase<DictationMode>, 2> cases{{
        {DictationMode::dictation, "dictation"},
        {DictationMode::command, "command"},
    }};
};

template <>
struct EnumCases<TriggerKey> {
    static constexpr std::array<EnumCase<TriggerKey>, 5> cases{{
        {TriggerKey::fn, "fn"},
        {TriggerKey::fnControl, "fnControl"},
        {TriggerKey::rightOption, "rightOption"},
        {TriggerKey::rightCommand, "rightCommand"},
        {TriggerKey::rightControl, "rightControl"},
    }};
};

template <>
struct EnumCases<CleanupEngineKind> {
    static constexpr std::array<EnumCase<CleanupEngineKind>, 3> cases{{
        {CleanupEngineKind::apple, "apple"},
        {CleanupEngineKind::vimsel, "vimsel"},
        {CleanupEngineKind::basic, "basic"},
    }};
};

template <>
struct EnumCases<TranscriptionEngine> {
    static constexpr std::array<EnumCase<TranscriptionEngine>, 2> cases{{
        {TranscriptionEngine::apple, "apple"},
        {TranscriptionEngine::cloudWhisper, "cloudWhisper"},
    }};
};

template <>
struct EnumCases<SoundLevel> {
    static constexpr std::array<EnumCase<SoundLevel>, 3> cases{{
        {SoundLevel::essential, "essential"},
        {SoundLevel::all, "all"},
        {SoundLevel::off, "off"},
    }};
};

// "Formal", "Casual", "Very casual".
QString title(WritingStyle style);
// "fn (Right Ctrl)", "fn + Ctrl", "Right Alt", ...
QString title(TriggerKey key);
// "On-device AI", "Vimsel AI", "Basic (no AI)".
QString title(CleanupEngineKind engine);

// True for the keys whose press involves the fn key.
bool usesFnKey(TriggerKey key);

// The clean-up engines usable here, in menu order. `apple` needs the
// on-device language model, which the platform may not offer.
QList<CleanupEngineKind> availableCleanupEngines(bool onDeviceModelAvailable);
// `apple` when available, else `basic`.
CleanupEngineKind defaultCleanupEngine(bool onDeviceModelAvailable);
// `apple` when available, else `vimsel`.
CleanupEngineKind defaultCommandEngine(bool onDeviceModelAvailable);

} // namespace vimsel
