#pragma once

#include "onboarding/DriveDemo.h"
#include "onboarding/Interview.h"
#include "onboarding/StarterPlan.h"
#include "onboarding/WelcomeAccess.h"
#include "onboarding/WelcomeStep.h"
#include "onboarding/api/OnboardingFlow.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariantList>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vimsel {

class CloudService;
class Preferences;
class TourMusicPlayer;

// The welcome's state: the step shown, the steps done, the progress kept
// across launches, what leaving a step stops, and the end of the welcome.
// One per opened welcome window. Main thread.
class WelcomeFlow : public QObject, public OnboardingFlow {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(int step READ stepNumber NOTIFY stepChanged)
    Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY stepChanged)
    Q_PROPERTY(QUrl page READ page NOTIFY stepChanged)
    Q_PROPERTY(QVariantList progressMarks READ progressMarks NOTIFY stepChanged)
    Q_PROPERTY(QString progressLabel READ progressLabel NOTIFY stepChanged)
    Q_PROPERTY(bool showsResume READ showsResume NOTIFY stepChanged)
    Q_PROPERTY(QString resumeText READ resumeText NOTIFY stepChanged)
    Q_PROPERTY(bool finishRevealed READ finishRevealed WRITE setFinishRevealed NOTIFY stepChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY stepChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY stepChanged)
    Q_PROPERTY(bool continueShown READ continueShown NOTIFY stepChanged)
    Q_PROPERTY(bool continueEnabled READ continueEnabled NOTIFY stepChanged)
    Q_PROPERTY(bool continuePrimary READ continuePrimary NOTIFY stepChanged)
    Q_PROPERTY(bool finalButtonsShown READ finalButtonsShown NOTIFY stepChanged)
    Q_PROPERTY(bool backEnabled READ backEnabled NOTIFY stepChanged)
    Q_PROPERTY(bool skipSetupShown READ skipSetupShown NOTIFY stepChanged)
    Q_PROPERTY(bool musicMuted READ musicMuted NOTIFY musicChanged)
    Q_PROPERTY(QString musicText READ musicText NOTIFY musicChanged)
    Q_PROPERTY(QString musicIcon READ musicIcon NOTIFY musicChanged)
    Q_PROPERTY(QString musicTooltip READ musicTooltip NOTIFY musicChanged)
    Q_PROPERTY(Interview* interview READ interview CONSTANT)
    Q_PROPERTY(DriveDemo* drive READ drive CONSTANT)

public:
    static constexpr const char* closedOnStepKey = "welcome.closedOnStep";
    static constexpr const char* doneStepsKey = "welcome.doneSteps";
    // The interview's questions and answers, and the plan made of them, so
    // that a welcome opened again has what it said it saved.
    static constexpr const char* interviewAnswersKey = "welcome.interviewAnswers";
    static constexpr const char* starterPlanKey = "welcome.starterPlan";

    struct Services {
        Preferences* preferences = nullptr;
        // The account and its stored token decide whether the welcome may go on.
        CloudService* cloud = nullptr;
        TourMusicPlayer* music = nullptr;
        Interview::Services interview;
        std::function<void()> markOnboardingDone;
        // The starter plan's helper and its skills' research; false when
        // one could not start.
        std::function<bool(const StarterPlan::NewHelper&)> addHelper;
        std::function<bool(const QString& skill)> researchSkill;
        // The drive step's demo, which lives as long as the flow.
        DriveDemo::Services drive;
        // The spoken tour of the notch, after "Show me around first".
        std::function<void()> runNotchTour;
        // What the practice pages ask of the desktop.
        WelcomeAccess access;
        // The page of each step; a step without one shows the placeholder.
        QHash<WelcomeStep, QUrl> pages;
        // The model a step's page draws, owned by the page.
        QHash<WelcomeStep, std::function<QObject*(WelcomeFlow&, QObject* page)>> pageModels;
    };

    explicit WelcomeFlow(Services services, QObject* parent = nullptr);
    ~WelcomeFlow() override;

    // OnboardingFlow
    void startAtWelcome() override;
    void restoreProgress() override;
    void setPersists(bool persists) override { m_persists = persists; }
    void setWindow(QWindow* window) override { m_window = window; }
    QWindow* window() const { return m_window; }
    void clearMovedForStep() override { m_lowered = false; }
    QObject* model() override { return this; }

    const Services& services() const { return m_services; }
    WelcomeStep step() const { return m_step; }
    const QSet<WelcomeStep>& completed() const { return m_completed; }
    // The steps the progress row draws done: the completed ones, the
    // account once signed in, and the interview once answered.
    QSet<WelcomeStep> doneSteps() const;
    std::optional<WelcomeStep> resumedOn() const { return m_resumedOn; }
    bool persists() const { return m_persists; }
    // A practice page slid the window down to keep the top of the screen free.
    void setWindowLowered(bool lowered) { m_lowered = lowered; }
    bool windowLowered() const { return m_lowered; }
    // Slides the window down to `loweredMargin` above the screen's usable
    // bottom, once per step; nothing without a window on a screen.
    void lowerWindow();
    static constexpr int loweredMargin = 16;
    DriveDemo* drive() const { return m_drive; }

    void markCompleted(WelcomeStep step);
    void go(WelcomeStep to);
    void leave(WelcomeStep step);
    QStringList adoptStarterPlan();
    void finish();

    Q_INVOKABLE void goBack();
    Q_INVOKABLE void goNext();
    // Return: Continue, or "Start using Vimsel" on the finish page.
    Q_INVOKABLE void pressReturn();
    Q_INVOKABLE void skipSetup() { finish(); }
    Q_INVOKABLE void startUsing();
    Q_INVOKABLE void showAroundFirst();
    Q_INVOKABLE void startMusic();
    Q_INVOKABLE void toggleMusic();
    // The window closed without finishing.
    Q_INVOKABLE void windowClosed() { leave(m_step); }
    Q_INVOKABLE void markStepCompleted(int raw);
    // The Talk shortcut's key caps, for the pages' hints.
    Q_INVOKABLE QStringList talkKeyCaps() const;
    // The shown step's page model, or null for a page without one.
    Q_INVOKABLE QObject* makePageModel(QObject* page);

    int stepNumber() const { return int(m_step); }
    QString stepTitle() const { return welcomeStepTitle(m_step); }
    QUrl page() const;
    QVariantList progressMarks() const;
    QString progressLabel() const;
    bool showsResume() const { return m_resumedOn == m_step; }
    QString resumeText() const;
    bool finishRevealed() const { return m_finishRevealed; }
    void setFinishRevealed(bool revealed);
    // A finish page's hand-over runs, and goes on after the page is gone.
    bool handingOver() const { return m_handingOver; }
    void setHandingOver(bool running) { m_handingOver = running; }
    bool canContinue() const;
    QString hint() const;
    bool continueShown() const { return m_step != WelcomeStep::finish; }
    bool continueEnabled() const { return m_step != WelcomeStep::welcome || canContinue(); }
    bool continuePrimary() const;
    bool finalButtonsShown() const { return m_step == WelcomeStep::finish && m_finishRevealed; }
    bool backEnabled() const { return m_step != WelcomeStep::welcome; }
    bool skipSetupShown() const;
    bool musicMuted() const;
    QString musicText() const;
    QString musicIcon() const;
    QString musicTooltip() const;
    Interview* interview() const { return m_interview; }

    static QUrl placeholderPage();

Q_SIGNALS:
    void stepChanged();
    void musicChanged();
    // The welcome ended: the window closes.
    void finished();

private:
    void setStep(WelcomeStep step);
    void save();

    Services m_services;
    HeardWordsSlot m_heard;
    Interview* m_interview;
    DriveDemo* m_drive;
    QPointer<QWindow> m_window;
    WelcomeStep m_step = WelcomeStep::welcome;
    QSet<WelcomeStep> m_completed;
    std::optional<WelcomeStep> m_resumedOn;
    // A saved step waits for the keyring's answer about the token.
    bool m_restoreWaitsForToken = false;
    bool m_finishRevealed = false;
    bool m_handingOver = false;
    bool m_persists = false;
    bool m_lowered = false;
};

} // namespace vimsel
