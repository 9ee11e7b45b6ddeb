#pragma once

#include "dictation/api/DictationController.h"
#include "island/CaptionFit.h"
#include "island/FlashLook.h"

#include <QList>
#include <QMarginsF>
#include <QStringList>

#include <optional>
#include <utility>

namespace vimsel {

struct Settings;

// The key caps the island shows for the user's shortcuts.
struct IslandKeys {
    QStringList trigger; // the dictation trigger
    QStringList command; // command mode
    QStringList talk;    // empty when there is no Talk shortcut
    std::optional<QStringList> paste;
    QStringList writeFromScreen; // empty when there is none
    // How the typed-question panel opens: a verb and its key caps.
    std::optional<std::pair<QString, QStringList>> typeHint;

    static IslandKeys of(const Settings& settings);
};

// The dictation face's layout for the controller's state: stage, width,
// key caps, caption and the heights of its body rows.
struct DictationLook {
    enum class Stage { message, listening, writing, inserted };

    // What the look reads of the dictation controller.
    struct Input {
        DictationController::Phase phase;
        DictationMode mode = DictationMode::dictation;
        bool handsFree = false;
        bool inserted = false;
        QString liveText;
        std::optional<int> selectionSentences;
        bool messageIsProblem = false;
        std::optional<QString> targetAppName;

        static Input of(const DictationController& controller);
    };

    Stage stage = Stage::writing;
    FlashLook flash; // of the message stage
    double width = 420;
    QStringList keys;
    std::optional<CaptionFit> caption;
    std::optional<QString> selectionLine;
    bool meetingRunning = false;
    int messageLines = 1;
    QList<double> rows;
    double gap = 8;
    QMarginsF insets{18, 6, 18, 16}; // left, top, right, bottom

    double bodyHeight() const;

    static DictationLook make(const Input& input, const IslandKeys& keys, bool handsFreeTurn, bool meetingRunning);
};

} // namespace vimsel
