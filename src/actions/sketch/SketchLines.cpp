#include "actions/sketch/SketchLines.h"

#include "kit/ClockWait.h"
#include "actions/sketch/SketchBlock.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "platform/FileLauncher.h"
#include "sketches/api/Sketch.h"
#include "sketches/api/SketchManager.h"
#include "sketches/api/SketchRuntime.h"
#include "store/DiagnosticLog.h"

#include <QFileInfo>

namespace vimsel {

namespace {

void call(const std::function<void()>& work)
{
    if (work)
        work();
}

} // namespace

SketchLines::SketchLines(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) {}

void SketchLines::forgetOtherTurns(int run)
{
    for (auto it = m_turns.begin(); it != m_turns.end();) {
        if (it.key() != run && !current(it.key()))
            it = m_turns.erase(it);
        else
            ++it;
    }
}

QString SketchLines::startSketch(int run, const QString& question, const QString& id, const QString& title, bool keep,
                                 bool quietSoFar)
{
    forgetOtherTurns(run);
    TurnSketch& turn = m_turns[run];
    turn.question = question;
    // Without a sketch stage nothing can be built: the block is taken and
    // dropped, and the turn neither holds its speech nor says it builds.
    if (!canBuild()) {
        turn.dropping = true;
        return {};
    }
    const std::optional<QRectF> shot = m_services.screenshotDisplay ? m_services.screenshotDisplay() : std::nullopt;
    const QRectF display = shot ? *shot : (m_services.displayUnderPointer ? m_services.displayUnderPointer() : QRectF());
    turn.display = display;

    Sketch* sketch = m_services.sketches ? m_services.sketches->start(id, title, keep, display) : nullptr;
    if (sketch)
        sketch->setQuestion(question);
    turn.open = sketch;
    turn.built = sketch;

    call(m_services.speech.hold);
    if (hookFilled(bool(m_services.clock), "actions: sketch lines", "clock"))
        watchHeldSpeech(run, m_services.clock->now());
    if (sketch) {
        QPointer<SketchLines> self(this);
        sketch->setOnFirstPart([self, run] {
            if (self && self->current(run))
                call(self->m_services.speech.releaseHeld);
        });
    }
    if (quietSoFar && hookFilled(bool(m_services.showAnswer), "actions: sketch lines", "show answer"))
        m_services.showAnswer(title.isEmpty()
                                  ? QStringLiteral("Building it on your screen…")
                                  : QStringLiteral("Building ") + OutsideText::isolated(title) + QStringLiteral("…"));
    return QStringLiteral("3D model '") + Graphemes::left(title, 60) + QStringLiteral("'");
}

bool SketchLines::isBlockOpen(int run) const
{
    const auto it = m_turns.constFind(run);
    return it != m_turns.cend() && (it->open || it->dropping);
}

bool SketchLines::builtSketch(int run) const
{
    const auto it = m_turns.constFind(run);
    return it != m_turns.cend() && it->built;
}

bool SketchLines::takeBlockLine(int run, const QString& rawLine)
{
    const auto it = m_turns.find(run);
    if (it == m_turns.end() || (!it->open && !it->dropping))
        return false;
    const QString trimmed = trimSpacesAndTabs(rawLine);
    const QString marker = trimmed.toUpper();
    if (marker.startsWith(QLatin1String("[/SKETCH")) || marker == QLatin1String("[END SKETCH]")) {
        closeBlock(*it);
        return true;
    }
    if (trimmed.startsWith(QLatin1String("```")) || it->dropping)
        return true;
    // A sketch without a runtime takes no more program text.
    if (SketchRuntime* runtime = it->open->runtime())
        runtime->feed(rawLine + u'\n');
    return true;
}

void SketchLines::closeBlock(TurnSketch& turn)
{
    turn.dropping = false;
    Sketch* sketch = turn.open;
    turn.open = nullptr;
    if (!sketch)
        return;
    sketch->finish();
    if (m_services.refineModels && m_services.refineModels())
        turn.toReview.append(sketch);
}

void SketchLines::endTurn(int run)
{
    const auto it = m_turns.find(run);
    if (it == m_turns.end())
        return;
    closeBlock(*it);
    QPointer<Sketch> sketch;
    while (!it->toReview.isEmpty() && !sketch)
        sketch = it->toReview.takeLast();
    if (!sketch || !hookFilled(bool(m_services.review), "actions: sketch lines", "review"))
        return;
    const QRectF display = it->display ? *it->display
                                       : (m_services.displayUnderPointer ? m_services.displayUnderPointer() : QRectF());
    auto review = m_services.review;
    const QString question = it->question;
    if (sketch->isBuilding())
        sketch->whenBuilt([review, run, question, sketch, display] { review(run, question, sketch, display); });
    else
        review(run, question, sketch, display);
}

void SketchLines::waitForSketchToStart(int run)
{
    if (hookFilled(bool(m_services.clock), "actions: sketch lines", "clock"))
        watchSketchStart(run, m_services.clock->now());
}

QCoro::Task<> SketchLines::watchHeldSpeech(int run, double since)
{
    QPointer<SketchLines> self(this);
    platform::Clock& clock = *m_services.clock;
    for (;;) {
        co_await waitOn(clock, 1.0);
        if (!self || !self->current(run) || !self->holding())
            co_return;
        const auto it = self->m_turns.constFind(run);
        const Sketch* built = it == self->m_turns.cend() ? nullptr : it->built.data();
        if (!built || built->isClosed()) {
            call(self->m_services.speech.dropHeld);
            co_return;
        }
        if (clock.now() - since > heldRelease) {
            call(self->m_services.speech.releaseHeld);
            co_return;
        }
    }
}

QCoro::Task<> SketchLines::watchSketchStart(int run, double since)
{
    QPointer<SketchLines> self(this);
    platform::Clock& clock = *m_services.clock;
    for (;;) {
        co_await waitOn(clock, 1.0);
        if (!self || !self->current(run) || !self->holding())
            co_return;
        const auto it = self->m_turns.constFind(run);
        if (it != self->m_turns.cend() && it->built)
            co_return;
        if (clock.now() - since > startWait) {
            call(self->m_services.speech.releaseHeld);
            co_return;
        }
    }
}

void SketchLines::announceSave(const std::optional<QString>& folder)
{
    QString text = QStringLiteral("Couldn't save the sketch");
    if (folder) {
        if (hookFilled(bool(m_services.launcher), "actions: sketch lines", "launcher"))
            m_services.launcher->showInFolder(QFileInfo(*folder).absolutePath(), *folder);
        text = QStringLiteral("Saved to Vimsel Sketches");
    }
    if (hookFilled(bool(m_services.showBubble), "actions: sketch lines", "show bubble"))
        m_services.showBubble(text);
}

} // namespace vimsel
