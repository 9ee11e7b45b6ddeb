#pragma once

#include "platform/DisplayList.h"
#include "platform/WindowList.h"
#include "talk/ScreenTargets.h"
#include "talk/TalkContext.h"
#include "talk/TalkScreenshot.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace vimsel {

// What a turn sees, gathered while the Talk key is still held: the
// screenshot of the display the question is about, beside it the numbered
// elements (windows, then the chosen application's) and, for browsers and
// the like, text recognised on the screen, each within its own budget.
class ContextGathering {
public:
    using App = ScreenTargets::App;
    using Stroke = TalkScreenshot::Stroke;

    // The screen-reading services; each may be missing (then it reads nothing).
    struct Reading {
        // Window entries of the display (any thread).
        std::function<QList<ScreenElement>(int limit, QRectF rect)> windowEntries;
        // An application's numbered elements within a budget (any thread; blocks).
        std::function<QList<ScreenElement>(qint64 pid, QRectF rect, double budget, int limit)> read;
        // The front application's line, awaited.
        std::function<QCoro::Task<std::optional<QString>>(std::optional<qint64> pid)> frontLine;
        std::function<QCoro::Task<QList<ScreenElement>>(quint32 display, QRectF rect, double budget)> recognise;
        std::function<QList<ScreenElement>(QList<ScreenElement> elements, QList<ScreenElement> recognised, int limit,
                                           QRectF rect)>
            merge;
        // Whether an application's screen text is also recognised (none: no application).
        std::function<bool(const std::optional<App>&)> recognisesText;
    };

    struct Services {
        TalkScreenshot* screenshot = nullptr;
        platform::WindowList* windows = nullptr;
        platform::DisplayList* displays = nullptr;
        std::function<ScreenTargets::Own()> own;
        Reading reading;
        // The drawing board: the strokes so far, or those going with the question.
        std::function<QList<Stroke>()> currentStrokes;
        std::function<QList<Stroke>()> strokesForQuestion;
        std::function<double()> steady;  // seconds
    };

    static constexpr int windowLimit = 8;
    static constexpr int elementLimit = 200;
    static constexpr int mergeLimit = 80;

    explicit ContextGathering(Services services);
    const Services& services() const { return m_services; }

    static double elementBudget(bool recognisesText) { return recognisesText ? 0.3 : 0.9; }

    // Throws the capture's error.
    QCoro::Task<TalkContext> gather(std::optional<App> app, std::optional<QRect> display, bool early, bool appNamed);

    struct Elements {
        QList<ScreenElement> elements;
        std::optional<QString> front;
        double seconds = 0;
    };
    // Off the main thread; never fails.
    static QCoro::Task<Elements> readElements(Reading reading, std::function<double()> steady,
                                              std::optional<qint64> pid, QRectF rect, double budget);

    // A turn with no screen to look at: a black 32 × 32 picture.
    TalkContext placeholderContext() const;

private:
    Services m_services;
};

} // namespace vimsel
