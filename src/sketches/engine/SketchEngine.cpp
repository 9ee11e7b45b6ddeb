#include "sketches/engine/SketchEngine.h"

#include "kit/Graphemes.h"
#include "sketches/engine/SketchPrelude.h"
#include "sketches/engine/SketchWatchdog.h"
#include "store/DiagnosticLog.h"

#include <QJSEngine>

namespace vimsel {

QJSValue SketchNatives::shape(const QString& kind, const QJSValue& options)
{
    return m_engine.shapeCall(kind, options);
}

void SketchNatives::label(const QJSValue& part, const QString& text)
{
    m_engine.labelCall(part, text);
}

void SketchNatives::title(const QString& text)
{
    m_engine.titleCall(text);
}

void SketchNatives::spin(bool enabled)
{
    m_engine.spinCall(enabled);
}

void SketchNatives::animate(const QJSValue& function)
{
    m_engine.animateCall(function);
}

SketchEngine::SketchEngine(Output output, SketchClock& clock)
    : m_output(std::move(output)),
      m_clock(clock),
      m_reader({[this](const QString& text) { warn(text); },
                [this](int id) { return m_parts.count(id) != 0; },
                &m_primitiveCount})
{
    setUp();
}

SketchEngine::~SketchEngine()
{
    stopClock();
}

void SketchEngine::setUp()
{
    m_js = std::make_unique<QJSEngine>();
    m_watchdog = std::make_unique<SketchWatchdog>(*m_js);
    m_natives = std::make_unique<SketchNatives>(*this);
    QJSEngine::setObjectOwnership(m_natives.get(), QJSEngine::CppOwnership);
    const QJSValue natives = m_js->newQObject(m_natives.get());
    QJSValue global = m_js->globalObject();
    global.setProperty(QStringLiteral("__vimselShape"), natives.property(QStringLiteral("shape")));
    global.setProperty(QStringLiteral("__vimselLabel"), natives.property(QStringLiteral("label")));
    global.setProperty(QStringLiteral("__vimselTitle"), natives.property(QStringLiteral("title")));
    global.setProperty(QStringLiteral("__vimselSpin"), natives.property(QStringLiteral("spin")));
    global.setProperty(QStringLiteral("__vimselAnimate"), natives.property(QStringLiteral("animate")));
    const Evaluation prelude = evaluate(sketchPrelude(), statementLimit);
    if (prelude.thrown) {
        warn(QStringLiteral("Sketch sandbox setup failed: ") + prelude.message);
        m_js.reset();
        return;
    }
    m_callAnimation = prelude.value.property(0);
    m_readPoses = prelude.value.property(1);
}

QString SketchEngine::cleanedError(const QString& message)
{
    const QStringList lines = message.split(u'\n', Qt::SkipEmptyParts);
    return Graphemes::left(lines.isEmpty() ? QString() : lines.first(), 240);
}

void SketchEngine::warn(const QString& text)
{
    if (hookFilled(bool(m_output.event), "sketches: sketch engine", "event"))
        m_output.event(SketchEvent{SketchEvent::Warning{text}});
}

SketchEngine::Evaluation SketchEngine::evaluate(const QString& script, std::chrono::nanoseconds limit)
{
    Evaluation result;
    QStringList trace;
    m_watchdog->arm(limit);
    result.value = m_js->evaluate(script, QString(), 1, &trace);
    // An interrupt leaves no stack trace; a throw of any value does.
    const SketchWatchdog::Outcome outcome = m_watchdog->disarm();
    result.stopped = outcome.stopped;
    result.thrown = !trace.isEmpty() || outcome.stopped;
    // A stopped statement's garbage is collected here, outside any deadline,
    // not inside the next statement's.
    if (outcome.stopped && !outcome.forMemory)
        m_js->collectGarbage();
    if (outcome.forMemory && m_watchdog->overBudget()) {
        m_js->collectGarbage();
        m_outOfMemory = m_watchdog->overBudget();
    }
    if (result.thrown) {
        // The thrown value's text may run the program's code: under a limit too.
        m_watchdog->arm(limit);
        const QString text = result.value.toString();
        const bool stoppedAgain = m_watchdog->disarm().stopped;
        result.message = cleanedError(stoppedAgain || text.isEmpty() ? QStringLiteral("JavaScript error") : text);
    }
    return result;
}

SketchEngine::Evaluation SketchEngine::call(const QJSValue& function, const QJSValueList& arguments,
                                            std::chrono::nanoseconds limit)
{
    Evaluation result;
    m_watchdog->arm(limit);
    QJSValueList wrapped{function};
    wrapped.append(arguments);
    const QJSValue caught = m_callAnimation.call(wrapped);
    const SketchWatchdog::Outcome outcome = m_watchdog->disarm();
    result.stopped = outcome.stopped;
    result.thrown = outcome.stopped || caught.isArray();
    if (result.thrown) {
        m_watchdog->arm(limit);
        const QString text = outcome.stopped ? caught.toString() : caught.property(0).toString();
        const bool stoppedAgain = m_watchdog->disarm().stopped;
        result.message = stoppedAgain || text.isEmpty() ? QStringLiteral("animation error") : text;
    }
    return result;
}

void SketchEngine::run(const QString& statement)
{
    if (m_stopped)
        return;
    if (!m_js) {
        warn(QStringLiteral("Skipped a sketch statement: JavaScript context is unavailable."));
        return;
    }
    const Evaluation result = evaluate(m_rewriter.rewrite(statement), statementLimit);
    // Out of memory, the runner ends and its owner gives the budget warning.
    if (result.thrown && !m_outOfMemory)
        warn(QStringLiteral("Skipped a sketch statement: ") + result.message);
}

void SketchEngine::finish()
{
    m_finished = true;
}

void SketchEngine::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    stopClock();
    m_animations.clear();
    m_parts.clear();
    m_callAnimation = QJSValue();
    m_readPoses = QJSValue();
    m_js.reset();
}

QJSValue SketchEngine::placeholder()
{
    QJSValue handle = m_js->newObject();
    handle.setProperty(QStringLiteral("id"), -1);
    handle.setProperty(QStringLiteral("name"), QStringLiteral("invalid"));
    const auto array = [this](Float3 v) {
        QJSValue list = m_js->newArray(3);
        list.setProperty(0, double(v.x));
        list.setProperty(1, double(v.y));
        list.setProperty(2, double(v.z));
        return list;
    };
    handle.setProperty(QStringLiteral("at"), array({0, 0, 0}));
    handle.setProperty(QStringLiteral("turn"), array({0, 0, 0}));
    handle.setProperty(QStringLiteral("scale"), array({1, 1, 1}));
    return handle;
}

} // namespace vimsel
