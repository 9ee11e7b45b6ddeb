#pragma once

#include "library/api/GuideSession.h"
#include "library/guide/GuideServices.h"
#include "platform/Clock.h"
#include "platform/FrontApps.h"

#include <memory>
#include <optional>

namespace vimsel {

class GuideDoIt;
class GuideWatch;

// The live guide: its steps done, current and queued, the watch of the
// user for the current step, "Do it", the progress prompt and the card.
// Each ended step reaches `onEvent` once, after a short settle; every timer
// and watch dies with the guide. Main thread.
class LiveGuide final : public GuideSession {
    Q_OBJECT
public:
    using App = platform::FrontApps::App;

    LiveGuide(QString task, std::optional<int> total, std::optional<Lesson> lesson, std::optional<App> app,
              GuideServices services, QObject* parent = nullptr);
    ~LiveGuide() override;

    GuideCard card(bool busy, const std::optional<QString>& problem) const override;
    void present(Step step) override;
    std::optional<Step> takeQueued(const QList<ScreenElement>& elements) override;
    std::pair<std::optional<Step>, std::optional<LessonStep>>
    nextLessonStep(const QList<ScreenElement>& elements, const QList<ScreenElement>& windows) override;
    void handle(GuideEvent event) override;
    std::optional<QString> doIt(const QList<ScreenElement>& elements) override;
    void pause() override;
    void finish() override;
    void losePlaces() override;
    QString progressPrompt(GuideEvent event) const override;
    Lesson makeLesson(const QString& name) const override;

    // Ends the current step with an event of the watch or of "Do it",
    // told `delay` seconds later.
    void report(GuideEvent event, double delay);

    const std::optional<Step>& interrupted() const { return m_interrupted; }
    int lessonFrom() const { return m_lessonFrom; }
    // A report, the scroll quiet time or an app-switch check is pending.
    bool settling() const { return bool(m_settle); }
    bool acting() const { return bool(m_pendingAction); }
    bool watching() const;

    // The step without a place it can no longer trust after a desktop change.
    static Step forgetPlace(Step step);

private:
    friend class GuideDoIt;
    friend class GuideWatch;

    void cancelAction()
    {
        m_pendingAction.reset();
        ++m_actionRun;
    }
    // Runs `work` on the guide `seconds` from now, unless it is gone or the
    // timer is dropped first.
    std::unique_ptr<platform::Clock::Timer> later(double seconds, std::function<void(LiveGuide&)> work);

    GuideServices m_services;
    int m_lessonFrom = 0;
    mutable std::optional<Step> m_interrupted;
    std::unique_ptr<platform::Clock::Timer> m_settle;
    std::unique_ptr<platform::Clock::Timer> m_pendingAction;
    // Counts cancelled actions: a press that answers after one is dropped.
    quint64 m_actionRun = 0;
    std::unique_ptr<GuideWatch> m_watch;
    std::unique_ptr<GuideDoIt> m_doIt;
};

} // namespace vimsel
