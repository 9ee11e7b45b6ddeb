#include "actions/sketch/SketchReview.h"

#include "actions/sketch/SketchBlock.h"
#include "kit/ClockWait.h"
#include "kit/Graphemes.h"
#include "sketches/api/Sketch.h"
#include "sketches/api/SketchManager.h"
#include "sketches/api/SketchRuntime.h"
#include "store/DiagnosticLog.h"
#include "talk/api/TalkAI.h"
#include "talk/CaptionedPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>
#include <numbers>

namespace vimsel {

namespace {

const QString droppedLine = QStringLiteral("sketch review: dropped (a new question, or it was closed)");

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

SketchReview::SketchReview(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) {}

void SketchReview::releaseHeld() const
{
    if (hookFilled(bool(m_services.releaseHeld), "actions: sketch review", "release held"))
        m_services.releaseHeld();
}

std::optional<QByteArray> SketchReview::jpegData(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    if (!writer.write(image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image))
        return std::nullopt;
    return out;
}

std::optional<QByteArray> SketchReview::jpegData(const QByteArray& imageData)
{
    QBuffer buffer;
    buffer.setData(imageData);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return jpegData(reader.read());
}

void SketchReview::reviewWhenBuilt(int run, const QString& question, QPointer<Sketch> sketch, QRectF display)
{
    if (!current(run))
        return;
    const SketchRuntime* runtime = sketch ? sketch->runtime() : nullptr;
    const QString program = runtime ? runtime->receivedSource() : QString();
    const qsizetype length = Graphemes::count(program);
    if (!sketch || length < shortestProgram || length > longestProgram) {
        releaseHeld();
        return;
    }
    review(program, run, question, sketch, display);
}

QCoro::Task<> SketchReview::review(QString program, int run, QString question, QPointer<Sketch> sketch,
                                   QRectF display)
{
    QPointer<SketchReview> self(this);
    platform::Clock& clock = *m_services.clock;
    const double started = clock.now();
    const QString id = sketch->id();
    // Named before the co_await: GCC 12 destroys braced temporaries in one twice.
    QList<double> angles{0.0, radians(60), radians(-108)};
    const QSizeF viewSize(viewWidth, viewHeight);
    const std::optional<QImage> views = co_await sketch->renderViews(program, angles, viewSize);
    if (!self || !self->current(run))
        co_return;
    self->releaseHeld();
    if (!views || views->isNull() || !sketch)
        co_return;
    diagnosticLog(QStringLiteral("sketch review: looking at ") + id);

    QString note;
    std::optional<QByteArray> picture;
    const std::optional<Reference> reference =
        self->m_services.reference ? self->m_services.reference(run) : std::nullopt;
    if (reference) {
        note = QStringLiteral("On the left is a real photo of ") + reference->subject
            + QStringLiteral("; on the right is your model from three angles. Make yours match the photo. ");
        picture = captionedImageData(reference->photo, QStringLiteral("Real ") + reference->subject, *views,
                                     QStringLiteral("Your model, three angles"));
    }
    if (!picture)
        picture = jpegData(*views);
    if (!picture)
        co_return;

    TalkAI::Turn turn;
    turn.profile = QStringLiteral("talk");
    turn.text = self->m_services.renderPrompt
        ? self->m_services.renderPrompt(QStringLiteral("assistant.sketch.review"),
                                        {{QStringLiteral("question"), question},
                                         {QStringLiteral("program"), program},
                                         {QStringLiteral("id"), id},
                                         {QStringLiteral("title"), sketch->title()},
                                         {QStringLiteral("reference"), note}})
        : QString();
    turn.imageJPEG = *picture;
    turn.kind = QStringLiteral("talk.sketch");
    if (!hookFilled(bool(self->m_services.ai), "actions: sketch review", "ai")) {
        diagnosticLog(droppedLine);
        co_return;
    }
    QList<Connector> noConnectors;
    std::function<void()> ignoreSearch;
    std::function<void(const QString&)> ignoreText;
    const TalkAI::Result result =
        co_await self->m_services.ai->reply(turn, noConnectors, true, false, ignoreSearch, ignoreText);
    if (!self)
        co_return;
    const QString* reply = std::get_if<QString>(&result);
    if (!reply || !self->current(run) || !self->m_services.sketches
        || self->m_services.sketches->sketch(id) != sketch.data() || !sketch) {
        diagnosticLog(droppedLine);
        co_return;
    }
    const std::optional<SketchBlock> block = parseSketchBlock(*reply);
    if (!block) {
        diagnosticLog(QStringLiteral("sketch review: looks right (%1s)").arg(qint64(clock.now() - started)));
        co_return;
    }

    const double waitFrom = clock.now();
    while (self && self->m_services.stillSpeaking && self->m_services.stillSpeaking()
           && clock.now() - waitFrom < voiceWait)
        co_await waitOn(clock, voicePoll);
    if (!self || !self->current(run) || !sketch || !self->m_services.sketches
        || self->m_services.sketches->sketch(id) != sketch.data())
        co_return;

    diagnosticLog(QStringLiteral("sketch review: rebuilding %1 with fixes (%2s)").arg(id).arg(qint64(clock.now() - started)));
    if (hookFilled(bool(self->m_services.showBubble), "actions: sketch review", "show bubble"))
        self->m_services.showBubble(QStringLiteral("Fixed a few things"));
    const QString title = block->title.isEmpty() ? sketch->title() : block->title;
    const QString oldQuestion = sketch->question();
    Sketch* rebuilt = self->m_services.sketches->start(id, title, true, display);
    if (!rebuilt)
        co_return;
    rebuilt->setQuestion(oldQuestion);
    if (SketchRuntime* runtime = rebuilt->runtime()) {
        for (const QString& line : block->lines)
            runtime->feed(line + u'\n');
    }
    if (!rebuilt->isFinished())
        rebuilt->finish();
}

} // namespace vimsel
