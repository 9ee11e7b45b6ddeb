#pragma once

#include "island/IslandText.h"
#include "island/ProgressLine.h"
#include "talk/api/AssistantController.h"

#include <QList>

#include <optional>

namespace vimsel {

// The assistant card's layout for a state: width, body row heights and
// spacing, measured before anything is drawn.
struct TalkLook {
    // Settings and states beyond the assistant's that change the look.
    struct Context {
        bool speakAnswers = true;
        bool stayQuiet = false;        // the quiet rule for calls and Focus holds
        bool captionsAtBottom = false; // the "captionsAtBottom" preference
        bool companionCursor = false;  // the companion cursor is on
    };

    double width = 420;
    QList<double> rows;
    double gap = 8;
    std::optional<TalkNote> note;
    std::optional<ProgressLine> progress;
    bool voiceOff = false;
    int captionLines = 1;

    // 0 without rows, else 6 + rows + gaps + 16.
    double bodyHeight() const;

    static TalkLook make(const AssistantController::State& state, const QString& caption, const QList<JobSnapshot>& jobs,
                         const Context& context);
    bool operator==(const TalkLook&) const = default;
};

// The body height of the island's Talk card for a state: 0 when idle, 42
// while listening; what the notch stack leaves room for.
double talkCardHeight(const AssistantController::State& state, const QString& caption, const QList<JobSnapshot>& jobs,
                      const TalkLook::Context& context);

} // namespace vimsel
