#include "talk/ContextGathering.h"

#include "kit/OffMainThread.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace vimsel {

ContextGathering::ContextGathering(Services services)
    : m_services(std::move(services))
{
}

QCoro::Task<ContextGathering::Elements> ContextGathering::readElements(Reading reading, std::function<double()> steady,
                                                                       std::optional<qint64> pid, QRectF rect,
                                                                       double budget)
{
    const double start = steady ? steady() : 0;
    std::function<Elements()> job = [reading, pid, rect, budget] {
        Elements out;
        if (reading.windowEntries)
            out.elements = reading.windowEntries(windowLimit, rect);
        if (pid && reading.read)
            out.elements += reading.read(*pid, rect, budget, elementLimit);
        for (qsizetype i = 0; i < out.elements.size(); ++i)
            out.elements[i].id = i + 1;
        return out;
    };
    Elements elements = co_await offMainThread<Elements>(std::move(job));
    if (reading.frontLine)
        elements.front = co_await reading.frontLine(pid);
    if (steady)
        elements.seconds = steady() - start;
    co_return elements;
}

QCoro::Task<TalkContext> ContextGathering::gather(std::optional<App> app, std::optional<QRect> display, bool early,
                                                  bool appNamed)
{
    // The services are copied: this gathering may be gone when an await resumes.
    const Services services = m_services;
    const auto now = [steady = services.steady] { return steady ? steady() : 0.0; };
    const double start = now();
    QList<Stroke> strokes;
    if (early && services.currentStrokes)
        strokes = services.currentStrokes();
    else if (!early && services.strokesForQuestion)
        strokes = services.strokesForQuestion();
    const QRect rect = display ? *display : services.screenshot->displayBoundsUnderMouse();

    std::optional<App> chosen = app;
    if (!appNamed && services.windows) {
        const ScreenTargets::Own own = services.own ? services.own() : ScreenTargets::Own{};
        chosen = ScreenTargets::targetAppOnDisplay(app, rect, services.windows->onScreen(), own);
    }
    const std::optional<qint64> pid = chosen ? std::optional<qint64>(chosen->pid) : std::nullopt;
    const bool recognises
        = services.reading.recognisesText ? services.reading.recognisesText(chosen) : !chosen.has_value();

    // Both readers start now and run beside the capture.
    QCoro::Task<Elements> elementTask
        = readElements(services.reading, services.steady, pid, QRectF(rect), elementBudget(recognises));
    std::optional<quint32> displayID;
    if (services.displays)
        for (const auto& candidate : services.displays->displays())
            if (candidate.bounds.contains(rect.center())) {
                displayID = candidate.id;
                break;
            }
    std::optional<QCoro::Task<QList<ScreenElement>>> recognition;
    if (displayID && recognises && services.reading.recognise)
        recognition.emplace(
            services.reading.recognise(*displayID, QRectF(rect), TalkScreenshot::recognitionBudget(rect)));

    TalkContext context;
    context.shot = co_await services.screenshot->capture(rect, TalkScreenshot::longestSide(rect), strokes);
    context.shotTime = now() - start;
    Elements elements = co_await std::move(elementTask);
    QList<ScreenElement> recognised;
    if (recognition)
        recognised = co_await std::move(*recognition);
    context.elements = elements.elements;
    if (!recognised.isEmpty() && services.reading.merge)
        context.elements = services.reading.merge(elements.elements, recognised, mergeLimit, QRectF(rect));
    context.front = elements.front;
    context.elementsTime = elements.seconds;
    co_return context;
}

TalkContext ContextGathering::placeholderContext() const
{
    QImage black(32, 32, QImage::Format_RGB32);
    black.fill(Qt::black);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(black);
    TalkContext context;
    context.shot.jpeg = jpeg;
    context.shot.displayBounds = m_services.screenshot ? m_services.screenshot->displayBoundsUnderMouse() : QRect();
    const std::vector<platform::DisplayList::Display> displays =
        m_services.displays ? m_services.displays->displays() : std::vector<platform::DisplayList::Display>();
    for (const auto& display : displays)
        if (display.main)
            context.shot.displayID = display.id;
    context.shot.pixelSize = QSize(32, 32);
    context.shot.taken = QDateTime::currentDateTime();
    return context;
}

} // namespace vimsel
