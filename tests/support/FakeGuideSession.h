#pragma once

#include "library/api/GuideSession.h"
#include "library/api/LessonStore.h"

#include <QList>

namespace vimsel::test {

// A guide that records what the assistant asks of it and keeps the field
// rules of a real one: handled events move or drop the current step and
// are reported through onEvent at once.
class FakeGuideSession final : public GuideSession {
public:
    QList<Step> presented;
    QList<GuideEvent> handled;
    QList<QList<ScreenElement>> doItLists;
    std::optional<QString> doItSentence;
    // takeQueued finds the queued step again.
    bool queuedFound = true;
    // nextLessonStep places the lesson's steps on screen.
    bool placeLessonSteps = true;
    int pauses = 0;

    GuideCard card(bool busy, const std::optional<QString>& problem) const override
    {
        GuideCard out;
        out.task = task;
        out.number = startOffset + int(done.size()) + (current ? 1 : 0);
        out.total = total;
        out.text = current ? current->text : QString();
        out.busy = busy;
        out.finished = finished;
        out.replaying = lesson.has_value();
        out.problem = problem;
        out.canAct = canAct;
        out.plan = plan;
        out.part = part;
        return out;
    }
    void present(Step step) override
    {
        presented << step;
        current = std::move(step);
    }
    std::optional<Step> takeQueued(const QList<ScreenElement>&) override
    {
        if (queued.isEmpty() || !queuedFound) {
            queued.clear();
            return std::nullopt;
        }
        return queued.takeFirst();
    }
    std::pair<std::optional<Step>, std::optional<LessonStep>> nextLessonStep(const QList<ScreenElement>&,
                                                                             const QList<ScreenElement>&) override
    {
        if (!lesson || lessonIndex >= lesson->steps.size())
            return {std::nullopt, std::nullopt};
        const LessonStep from = lesson->steps[lessonIndex++];
        if (!placeLessonSteps)
            return {std::nullopt, from};
        Step step;
        step.kind = from.kind;
        step.text = from.text;
        step.label = from.label;
        return {step, from};
    }
    void handle(GuideEvent event) override
    {
        handled << event;
        using Kind = GuideEvent::Kind;
        if (event.kind == Kind::back || event.kind == Kind::stuck) {
            queued.clear();
        } else if (current && event.kind != Kind::wrongClick && event.kind != Kind::switchedApp
                   && event.kind != Kind::skipped) {
            done << *current;
        }
        current.reset();
        if (onEvent)
            onEvent(event);
    }
    std::optional<QString> doIt(const QList<ScreenElement>& elements) override
    {
        doItLists << elements;
        return doItSentence;
    }
    void pause() override
    {
        ++pauses;
        queued.clear();
    }
    void finish() override
    {
        current.reset();
        queued.clear();
        finished = true;
    }
    void losePlaces() override { placesLost = true; }
    QString progressPrompt(GuideEvent event) const override
    {
        return QStringLiteral("next after ") + GuideEvent::name(event.kind);
    }
    Lesson makeLesson(const QString& name) const override
    {
        Lesson out;
        out.name = name;
        out.appName = appName;
        out.bundleID = bundleID;
        out.task = task;
        for (const Step& step : done) {
            LessonStep kept;
            kept.kind = step.kind;
            kept.text = step.text;
            kept.label = step.label;
            out.steps << kept;
        }
        return out;
    }
};

// A lesson store in memory that can be told its file write fails.
class FakeLessonStore final : public LessonStore {
public:
    struct Staged {
        QByteArray jpeg;
        int step = 0;
        QRectF crop;
    };
    QList<Lesson> kept;
    QList<Staged> staged;
    bool writeFails = false;
    int cleared = 0;
    std::optional<int> attachedFrom;

    std::optional<Lesson> find(const QString& spokenName) const override
    {
        for (const Lesson& lesson : kept)
            if (lesson.name.compare(spokenName, Qt::CaseInsensitive) == 0)
                return lesson;
        return std::nullopt;
    }
    bool save(const Lesson& lesson) override
    {
        kept.removeIf([&](const Lesson& old) { return old.name.compare(lesson.name, Qt::CaseInsensitive) == 0; });
        kept << lesson;
        return !writeFails;
    }
    void stagePicture(const QByteArray& jpeg, int step, const QRectF& crop) override
    {
        staged.append({jpeg, step, crop});
    }
    QList<Lesson> lessons() const override { return kept; }
    void clearStaged() override
    {
        ++cleared;
        staged.clear();
    }
    Lesson attachPictures(const Lesson& lesson, int firstStep) override
    {
        attachedFrom = firstStep;
        staged.clear();
        return lesson.sanitized();
    }
};

} // namespace vimsel::test
