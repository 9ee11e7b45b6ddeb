#include "actions/guides/LessonPlayer.h"

#include "kit/ClockWait.h"
#include "actions/guides/GuideControl.h"
#include "kit/OutsideText.h"
#include "library/api/LessonStore.h"
#include "platform/AppIds.h"
#include "platform/AppLauncher.h"
#include "platform/LogText.h"
#include "store/DiagnosticLog.h"

#include <QPointer>

#include <algorithm>

namespace vimsel {

LessonPlayer::LessonPlayer(GuideControl& control, Services services, QObject* parent)
    : QObject(parent), m_control(control), m_services(std::move(services))
{
}

void LessonPlayer::say(const QString& text) const
{
    if (hookFilled(bool(m_services.speakLine), "actions: lesson player", "speak line"))
        m_services.speakLine(text);
}

void LessonPlayer::saveLesson(const std::optional<QString>& name)
{
    GuideSession* guide = m_control.guide();
    if (!guide) {
        say(QStringLiteral("There's no guide to save yet."));
        return;
    }
    if (GuideControl::stepNumber(*guide) <= 0 && !guide->finished) {
        say(QStringLiteral("There's no guide to save yet."));
        return;
    }
    const QString lessonName = name && !name->isEmpty() ? *name : guide->task;
    const Lesson lesson = guide->makeLesson(lessonName);
    if (lesson.steps.isEmpty()) {
        say(QStringLiteral("There are no finished steps to save yet."));
        return;
    }
    if (!m_services.lessons || !m_services.lessons->save(lesson)) {
        say(QStringLiteral("I couldn't save that lesson to disk. It's kept until Vimsel quits."));
        return;
    }
    if (hookFilled(bool(m_services.showBubble), "actions: lesson player", "show bubble"))
        m_services.showBubble(QStringLiteral("Saved lesson: ") + OutsideText::isolated(lesson.name));
    say(QStringLiteral("Saved. Ask me to replay ") + OutsideText::isolated(lesson.name) + QStringLiteral(" any time."));
    diagnosticLog(QStringLiteral("guide: saved lesson \"") + platform::LogText::escaped(lesson.name)
                  + QStringLiteral("\" with %1 steps").arg(lesson.steps.size()));
}

void LessonPlayer::replay(const Lesson& lesson, int from)
{
    m_control.stopGuide();
    replayLessonSteps(lesson, from);
}

void LessonPlayer::replayNamed(const QString& name)
{
    const std::optional<Lesson> lesson = m_services.lessons ? m_services.lessons->find(name) : std::nullopt;
    if (!lesson) {
        say(QStringLiteral("I couldn't find a lesson called ") + OutsideText::isolated(name) + QStringLiteral("."));
        return;
    }
    replay(*lesson, 0);
}

QCoro::Task<> LessonPlayer::replayLessonSteps(Lesson lesson, int from)
{
    QPointer<LessonPlayer> self(this);
    if (lesson.bundleID) {
        const QString& bundleID = *lesson.bundleID;
        std::optional<App> running;
        if (hookFilled(bool(m_services.runningApps), "actions: lesson player", "running apps"))
            for (const App& app : m_services.runningApps())
                if (GuideControl::sameApp(app.appID, bundleID)) {
                    running = app;
                    break;
                }
        if (running) {
            if (hookFilled(bool(m_services.activate), "actions: lesson player", "activate"))
                m_services.activate(*running); // not waited for: the front is checked below
        } else {
            QStringList candidates{bundleID};
            candidates += platform::AppIds::linuxIDs(bundleID);
            std::optional<QString> installed;
            for (const QString& id : candidates)
                if (m_services.launcher && m_services.launcher->isInstalled(id)) {
                    installed = id;
                    break;
                }
            if (!installed) {
                say(OutsideText::isolated(lesson.appName) + QStringLiteral(" isn't installed on this computer."));
                co_return;
            }
            co_await m_services.launcher->launch(*installed);
            if (!self)
                co_return;
        }
        bool inFront = false;
        for (int check = 0; check < frontChecks; ++check) {
            const std::optional<App> front = self->m_services.frontmost ? self->m_services.frontmost() : std::nullopt;
            if (front && GuideControl::sameApp(front->appID, bundleID)) {
                inFront = true;
                break;
            }
            if (!hookFilled(bool(self->m_services.clock), "actions: lesson player", "clock"))
                break;
            co_await waitOn(*self->m_services.clock, frontCheckPause);
            if (!self)
                co_return;
        }
        if (!inFront) {
            self->say(QStringLiteral("Open ") + OutsideText::isolated(lesson.appName)
                      + QStringLiteral(", then ask me to replay ") + OutsideText::isolated(lesson.name)
                      + QStringLiteral(" again."));
            co_return;
        }
    }
    if (!self)
        co_return;
    if (hookFilled(bool(m_services.setTargetApp), "actions: lesson player", "set target app"))
        m_services.setTargetApp(m_services.frontmost ? m_services.frontmost() : std::nullopt);

    m_control.startGuide(lesson.task, int(lesson.steps.size()), lesson);
    QString sentence;
    if (from < 1) {
        sentence = QStringLiteral("Let's do ") + OutsideText::isolated(lesson.name) + QStringLiteral(".");
    } else {
        const int start = std::min(from, std::max(int(lesson.steps.size()) - 1, 0));
        if (GuideSession* guide = m_control.guide()) {
            guide->lessonIndex = start;
            guide->startOffset = start;
        }
        sentence = QStringLiteral("Let's pick up ") + OutsideText::isolated(lesson.name)
                   + QStringLiteral(" at step %1.").arg(start + 1);
    }
    say(sentence);
    m_control.handleGuideEvent(GuideEvent{GuideEvent::Kind::continued, {}});
}

} // namespace vimsel
