#pragma once

#include "library/api/GuideStep.h"
#include "library/api/Lesson.h"
#include "screen/api/ScreenElement.h"
#include "talk/api/GuideCard.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace vimsel {

// What the user did about the current step of a live guide.
struct GuideEvent {
    enum class Kind { clicked, wrongClick, switchedApp, hovered, typed, pressed, scrolled, continued, stuck, didIt,
                      skipped, back };
    Kind kind = Kind::continued;
    // The clicked control's text, of clicked, wrongClick and switchedApp.
    QString text;

    // "clicked", "wrongClick", …
    static QString name(Kind kind);
    bool operator==(const GuideEvent&) const = default;
};

inline QString GuideEvent::name(Kind kind)
{
    static const char* const names[] = {"clicked", "wrongClick", "switchedApp", "hovered", "typed", "pressed",
                                        "scrolled", "continued", "stuck", "didIt", "skipped", "back"};
    return QString::fromLatin1(names[int(kind)]);
}

// A live guide through a task in one app: its steps done, current and
// queued, the user watched for each. The assistant reads and sets the
// fields; the guide's own behaviour is virtual. Main thread.
class GuideSession : public QObject {
    Q_OBJECT
public:
    using Step = GuideStep;

    using QObject::QObject;

    QString task;
    std::optional<int> total;
    QStringList plan;
    int part = 0;
    QString appName;
    std::optional<QString> bundleID;
    QList<Step> done;
    std::optional<Step> current;
    // Appended to by the assistant.
    QList<Step> queued;
    bool finished = false;
    // The lesson being replayed.
    std::optional<Lesson> lesson;
    int lessonIndex = 0;
    std::optional<qint32> expectedPID;
    bool canAct = true;
    std::function<void(GuideEvent)> onEvent;
    int startOffset = 0;
    bool placesLost = false;

    virtual GuideCard card(bool busy, const std::optional<QString>& problem) const = 0;
    // Makes `step` the current one, marks it and watches the user for it.
    virtual void present(Step step) = 0;
    // The next queued step with its target found again, or none (the rest
    // of the queue is dropped).
    virtual std::optional<Step> takeQueued(const QList<ScreenElement>& elements) = 0;
    // While replaying: the lesson's step at lessonIndex (advancing it),
    // placed on screen when it could be; both none once the lesson is used up.
    virtual std::pair<std::optional<Step>, std::optional<LessonStep>>
    nextLessonStep(const QList<ScreenElement>& elements, const QList<ScreenElement>& windows) = 0;
    // An event from the island or a spoken command.
    virtual void handle(GuideEvent event) = 0;
    // Performs the current step, or refuses: the sentence to say, if any.
    virtual std::optional<QString> doIt(const QList<ScreenElement>& elements) = 0;
    virtual void pause() = 0;
    virtual void finish() = 0;
    virtual void losePlaces() = 0;
    virtual QString progressPrompt(GuideEvent event) const = 0;
    virtual Lesson makeLesson(const QString& name) const = 0;
};

} // namespace vimsel
