#pragma once

#include "dictation/api/DictationController.h"

#include <QStringList>

namespace vimsel::test {

// A dictation controller whose published state the test sets; the
// setters emit the matching change signals.
class FakeDictationController final : public DictationController {
public:
    Phase phase() const override { return currentPhase; }
    bool handsFree() const override { return isHandsFree; }
    std::optional<QString> lastResult() const override { return std::nullopt; }
    DictationMode mode() const override { return currentMode; }
    QList<float> levels() const override { return currentLevels; }
    QString liveText() const override { return live; }
    bool inserted() const override { return isInserted; }
    std::optional<int> selectionSentences() const override { return sentences; }
    bool messageIsProblem() const override { return problem; }
    double takeSeconds() const override { return seconds; }
    std::optional<QString> targetAppName() const override { return targetApp; }
    void handle(const HotkeyMonitor::Event&) override {}
    void begin(DictationMode, bool) override {}
    void finish() override { calls << QStringLiteral("finish"); }
    void cancel(bool silently) override { calls << (silently ? QStringLiteral("cancel silently") : QStringLiteral("cancel")); }
    void pasteLast() override {}
    void showMessage(const QString&, bool) override {}

    void setPhase(Phase phase)
    {
        currentPhase = std::move(phase);
        Q_EMIT phaseChanged();
    }
    void setHandsFree(bool on)
    {
        isHandsFree = on;
        Q_EMIT handsFreeChanged();
    }
    void setInserted(bool on)
    {
        isInserted = on;
        Q_EMIT insertedChanged();
    }

    Phase currentPhase = Phase::idle();
    bool isHandsFree = false;
    DictationMode currentMode = DictationMode::dictation;
    QList<float> currentLevels;
    QString live;
    bool isInserted = false;
    std::optional<int> sentences;
    bool problem = false;
    double seconds = 0;
    std::optional<QString> targetApp;
    QStringList calls;
};

} // namespace vimsel::test
