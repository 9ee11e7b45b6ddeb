#pragma once

#include "cloud/CloudResult.h"
#include "cloud/CompletionRequest.h"
#include "cloud/PromptTemplates.h"
#include "store/Settings.h"
#include "talk/api/AssistantController.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace vimsel {

class TakeOver;

// What an agent run reaches of the assistant, the cloud and the take-over
// watch. Every ending names its run; a run that is no longer the current
// one ends silently. Main thread.
struct AgentHost {
    std::function<Settings()> settings;
    std::function<void(AssistantController::State)> setState;
    std::function<void(QString)> announce;
    std::function<QCoro::Task<>(double seconds)> sleep;

    std::function<bool()> canUseAI;
    std::function<QCoro::Task<CloudResult<QString>>(CompletionRequest)> complete;
    std::function<QString(QString id, PromptVariables variables)> render;
    // The extra context blocks of a request of that kind.
    std::function<QCoro::Task<QString>(int kind)> promptExtras;

    // The run is current and nobody stopped it.
    std::function<bool(int run)> isLive;
    // The run is current (maybe stopped).
    std::function<bool(int run)> isCurrent;
    std::function<void(int run)> cancel;
    std::function<bool()> mustConfirmRisky;
    std::function<void(int run, QString line)> finish;
    std::function<void(int run, QString message)> fail;
    // The Esc action.
    std::function<void()> stopEverything;
    // The words of the user's next question, or none.
    std::function<void(std::function<void(std::optional<QString>)>)> awaitAnswer;
    std::function<void(std::function<void(bool)>)> awaitConfirmation;

    TakeOver* watch = nullptr;
};

} // namespace vimsel
