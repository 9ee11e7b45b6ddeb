/*
 * Turns the events of a running sketch program into a 3D scene that grows part by part, and drives
 * its framing, motion, labels and saving. A part's mesh is made on the build queue and comes back
 * to the GUI thread, where addPart keeps it as a node and admit lets it into the scene. Once a
 * frame, advance grows the parts, eases the camera, turns the table and calls pose to show the
 * result. When the program ends, finish waits behind the queued builds, and finalize then settles
 * the motion, records the sketch and releases the whenBuilt callbacks. Builds share only m_shared
 * with the sketch, under its lock.
 */
#include "sketches/stage/StagedSketch.h"

#include "boards/BoardFonts.h"
#include "boards/ModelMaterial.h"
#include "boards/ModelScene.h"
#include "boards/ModelScenePart.h"
#include "boards/WrittenTextLook.h"
#include "kit/ClockWait.h"
#include "kit/Graphemes.h"
#include "kit/OffMainThread.h"
#include "kit/SerialQueue.h"
#include "kit/SignalWait.h"
#include "platform/LogText.h"
#include "sketches/model/SketchGeometry.h"
#include "sketches/model/SketchPlacement.h"
#include "sketches/stage/SketchOffscreen.h"
#include "sketches/stage/SketchPartList.h"
#include "sketches/stage/SketchSaver.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "voice/api/SoundCues.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>

#include <cmath>
#include <numbers>

namespace vimsel {

namespace {

// Runs `work` on the GUI thread while the sketch exists.
void onMain(const QPointer<StagedSketch>& sketch, std::function<void(StagedSketch&)> work)
{
    // Queued even when the caller is on the GUI thread, so the work never runs inside the caller
    // and posts from one thread keep their order. The pointer is tested on arrival, as the sketch
    // may go while the call waits.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [sketch, work = std::move(work)] {
            if (sketch)
                work(*sketch);
        },
        Qt::QueuedConnection);
}

QVector3D mix(const QVector3D& a, const QVector3D& b, float t)
{
    return a + (b - a) * t;
}

const QFont& titleFont()
{
    static const QFont font = BoardFonts::brand(15, FontWeight::Bold);
    return font;
}

} // namespace

// Nodes sit behind unique_ptr and stay until the sketch goes, so the raw pointers in m_byId,
// m_waiting, m_labelled and `parent` hold while m_nodes grows.
struct StagedSketch::Node {
    SketchPart part;
    PackedMesh mesh;
    ModelMaterial material;
    Node* parent = nullptr;
    QMatrix4x4 local;
    // An animation's last word on whether the part shows.
    bool visible = true;
    std::unique_ptr<ModelScenePart> shape;
    // Seconds of growth so far, from 0 to growSeconds; growScale turns them into a size.
    double grown = 0;
};

StagedSketch::StagedSketch(const QString& id, const QString& title, QSizeF stage, Services services, QObject* parent)
    : Sketch(parent)
    , m_id(id)
    , m_title(title)
    , m_stage(stage)
    , m_services(std::move(services))
    , m_motion(m_services.clock ? *m_services.clock : platform::Clock::system())
    , m_titleLook(nullptr)
    , m_orbit(new OrbitTurntable(this))
    , m_partList(new SketchPartList(this))
    , m_warnings(id, m_services.clock)
{
    WrittenTextLook::Style style;
    style.font = titleFont();
    style.color = QColor(0x16, 0x16, 0x1D);
    style.speed = 60;
    WritingText::Dependencies writing;
    writing.reduceMotion = m_services.reduceMotion;
    // One line as wide as the panel: the capsule shows what fits.
    m_titleLook = new WrittenTextLook(m_motion, m_metrics, writing, m_title, style, stage.width(), this);
    m_titleLook->begin();
    // A unit box gives the camera a place until the first part brings real bounds.
    m_framing = frame(Bounds{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}});
    m_framing.rootPosition = {};
    m_framingFrom = m_framing;
    m_camera = m_orbit->apply(m_framing.camera, m_framing.lookAt);
    // The orbit is laid over the framing instead of being stored in it, so the viewer's turn and
    // zoom are applied again after a reframe.
    connect(m_orbit, &OrbitTurntable::changed, this, [this] {
        m_camera = m_orbit->apply(m_framing.camera, m_framing.lookAt);
        Q_EMIT framed();
        updateAnimating();
    });
    if (hookFilled(bool(m_services.makeRuntime), "sketches: staged sketch", "make runtime")) {
        QPointer<StagedSketch> self(this);
        m_runtime = m_services.makeRuntime([self](const SketchEvent& event) {
            onMain(self, [event](StagedSketch& sketch) { sketch.handle(event); });
        });
    }
}

StagedSketch::~StagedSketch()
{
    close();
}

double StagedSketch::now() const
{
    return m_services.clock ? m_services.clock->now() : 0;
}

void StagedSketch::log(const QString& line) const
{
    diagnosticLog(line);
}

// While m_built exists the callback waits in it. Once the list is gone and the sketch is open, it
// runs at once, inside this call. After close it is dropped without notice.
void StagedSketch::whenBuilt(std::function<void()> callback)
{
    if (m_built)
        m_built->push_back(std::move(callback));
    else if (!m_closed)
        callback();
}

// The last part must be in place before finalize. The runtime's callback is posted behind the
// events already posted from there, one more job then goes behind the builds those events queued,
// and its own post lands behind the builds' results. With a hop left out, finalize could run while
// parts are still on their way. Calls after the first do nothing.
void StagedSketch::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (!m_runtime) {
        finalize();
        return;
    }
    // Runtime, then main, then behind every queued build, then main.
    QPointer<StagedSketch> self(this);
    SerialQueue* queue = m_services.buildQueue;
    m_runtime->finish([self, queue] {
        onMain(self, [self, queue](StagedSketch&) {
            const auto last = [self] { onMain(self, [](StagedSketch& sketch) { sketch.finalize(); }); };
            if (queue)
                queue->async(last);
            else
                last();
        });
    });
}

// May be called again, as the destructor does. m_closed is read on the GUI thread;
// closedForBuilder, under the lock, makes builds that have not begun return early. Callbacks still
// waiting for the build are dropped. The nodes stay, so a fading panel still has its parts to
// draw.
void StagedSketch::close()
{
    if (m_closed)
        return;
    m_closed = true;
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->closedForBuilder = true;
    }
    if (m_runtime)
        m_runtime->stop();
    m_reframe.reset();
    m_admitTimer.reset();
    m_waiting.clear();
    m_built.reset();
    m_warnings.flush();
    updateAnimating();
}

void StagedSketch::handle(const SketchEvent& event)
{
    if (const auto* part = event.as<SketchEvent::Part>()) {
        if (!m_closed)
            build(part->part);
    } else if (const auto* label = event.as<SketchEvent::Label>()) {
        // Behind the build of every part that came before it.
        QPointer<StagedSketch> self(this);
        const auto add = [self, part = label->part, text = label->text] {
            onMain(self, [part, text](StagedSketch& sketch) { sketch.addLabel(part, text); });
        };
        if (m_services.buildQueue)
            m_services.buildQueue->async(add);
        else
            add();
    } else if (const auto* title = event.as<SketchEvent::Title>()) {
        // Cut by graphemes, so a character made of several code points is not split.
        m_title = Graphemes::left(title->text, 60);
        m_titleLook->setText(m_title);
        Q_EMIT changed();
    } else if (const auto* spin = event.as<SketchEvent::Spin>()) {
        m_turntable.spin = spin->enabled;
        // Until the table has started, the request is taken over as it is. Afterwards `turning` is
        // the viewer's choice, and a late spin event leaves it alone.
        if (!m_turntable.started)
            m_turntable.turning = spin->enabled;
        Q_EMIT changed();
        updateAnimating();
    } else if (const auto* warning = event.as<SketchEvent::Warning>()) {
        // The log gets the kind and the length, not the program's own words.
        m_warnings.warn(warningKind(warning->text), warning->text.size());
    }
}

// Runs the job on the queue, or at once without one. The job reaches the sketch through onMain
// alone; the rest is copied in or held in `shared`, which outlives a deleted sketch. The lock
// covers the tests and the count but not the meshing, so close need not wait for a slow part.
void StagedSketch::build(const SketchPart& part)
{
    QPointer<StagedSketch> self(this);
    const std::shared_ptr<Shared> shared = m_shared;
    const auto job = [self, shared, part] {
        {
            std::lock_guard guard(shared->lock);
            if (shared->closedForBuilder)
                return;
            // Tested before counting: the part that crosses the budget is built.
            if (shared->triangles >= detailBudget) {
                onMain(self, [name = part.name](StagedSketch& sketch) { sketch.noteSkipped(name); });
                return;
            }
        }
        std::optional<Mesh> mesh = sketchGeometry(part.shape);
        std::optional<PackedMesh> packed;
        if (mesh) {
            {
                std::lock_guard guard(shared->lock);
                // Three indices make a triangle, so 36 indices count as 12. The finer mesh made
                // below is left out of the count, and if it cannot be made the plain one is kept.
                shared->triangles += int(mesh->indices.size() / 3);
            }
            // Counted plain, drawn finer.
            if (tessellated(part.shape)) {
                if (std::optional<Mesh> finer = sketchGeometry(part.shape, refinedTessellation))
                    mesh = std::move(finer);
            }
            packed = PackedMesh::pack(*mesh);
        }
        onMain(self, [part, packed = std::move(packed)](StagedSketch& sketch) mutable {
            sketch.addPart(part, std::move(packed));
        });
    };
    if (m_services.buildQueue)
        m_services.buildQueue->async(job);
    else
        job();
}

// Keeps the first name that is not empty for warningTitle. The log hears of the budget once,
// however many parts follow.
void StagedSketch::noteSkipped(const QString& name)
{
    ++m_skipped;
    if (!m_firstSkipped && !name.isEmpty())
        m_firstSkipped = Graphemes::left(name, 30);
    if (!m_budgetWarned) {
        m_budgetWarned = true;
        log(QStringLiteral("sketch %1: the detail budget was reached; later parts were skipped").arg(m_id));
    }
    Q_EMIT changed();
}

// Results that arrive after close are ignored, and an empty mesh means that no geometry came out.
// The order matters: the shape is made from the mesh before the mesh is moved into the node, and
// placement and mesh are set before the bounds are taken.
void StagedSketch::addPart(const SketchPart& part, std::optional<PackedMesh> mesh)
{
    if (m_closed)
        return;
    if (!mesh) {
        log(QStringLiteral("sketch %1: couldn't build part %2").arg(m_id, platform::LogText::escaped(part.name)));
        return;
    }
    if (!m_hadFirstPart) {
        m_hadFirstPart = true;
        if (auto first = std::exchange(m_onFirstPart, {}))
            first();
    }
    // Just this exact text is swapped. node->part keeps the program's own colour, while a save
    // reads the colour from the material.
    const QString color = part.color == QLatin1String("#8b5cf6") ? QStringLiteral("#89b2d2") : part.color;
    ModelMaterial material = ModelMaterial::make(part.material, color, part.pattern);
    if (part.cut && !material.pattern) {
        // The cut-away lives in the pattern's shader: an empty pattern.
        ModelMaterial::Pattern none;
        const QColor base = material.diffuse;
        none.ink = {ModelMaterial::linear(base.redF()), ModelMaterial::linear(base.greenF()),
                    ModelMaterial::linear(base.blueF())};
        material.pattern = none;
    }
    // A part that comes again under its id changes in place.
    Node* node = m_byId.value(part.id, nullptr);
    const bool fresh = !node;
    if (fresh) {
        m_nodes.push_back(std::make_unique<Node>());
        node = m_nodes.back().get();
        node->shape = std::make_unique<ModelScenePart>(*mesh, material);
        m_byId.insert(part.id, node);
        m_waiting.push_back(node);
        ++m_partCount;
    } else {
        node->shape->reshape(*mesh, material);
        // Grows anew in its new shape. It is not queued again, being either in the scene or still
        // waiting.
        node->grown = 0;
    }
    node->part = part;
    node->local = localMatrix(part);
    // Parents are made before their children: a smaller id, so no circle.
    node->parent = part.parent && *part.parent < part.id ? m_byId.value(*part.parent, nullptr) : nullptr;
    node->material = material;
    node->mesh = std::move(*mesh);

    // Bounds in the root's space, at full size.
    const QMatrix4x4 inRoot = this->inRoot(*node);
    // The bits of `corner` choose high or low for x, y and z: corner 5, binary 101, is high x, low
    // y, high z. All eight are tried, since any of them can reach furthest once the box is
    // rotated. The bounds only widen here, so a part that comes again smaller does not tighten the
    // framing.
    for (int corner = 0; corner < 8; ++corner) {
        const QVector3D p = inRoot.map(QVector3D(corner & 1 ? node->mesh.high.x() : node->mesh.low.x(),
                                                 corner & 2 ? node->mesh.high.y() : node->mesh.low.y(),
                                                 corner & 4 ? node->mesh.high.z() : node->mesh.low.z()));
        if (!m_bounds)
            m_bounds = Bounds{p, p};
        m_bounds->low = QVector3D(std::min(m_bounds->low.x(), p.x()), std::min(m_bounds->low.y(), p.y()),
                                  std::min(m_bounds->low.z(), p.z()));
        m_bounds->high = QVector3D(std::max(m_bounds->high.x(), p.x()), std::max(m_bounds->high.y(), p.y()),
                                   std::max(m_bounds->high.z(), p.z()));
    }
    m_partsMoved = true;
    const double at = now();
    // Parts can land in bursts, so the sound is held to one per tickSeconds. Without a
    // panelVisible function the panel counts as visible.
    if ((!m_services.panelVisible || m_services.panelVisible()) && at - m_lastTick >= tickSeconds) {
        m_lastTick = at;
        if (hookFilled(bool(m_services.cues), "sketches: staged sketch", "cues"))
            m_services.cues->play(SoundCues::Cue::build, 1);
    }
    // In a viewed sketch the part waits for a frame or the timer, which spreads a burst out.
    // Before that it goes in at once.
    if (fresh) {
        if (m_viewed)
            scheduleAdmit();
        else
            admit();
    }
    pose();
    Q_EMIT changed();
    // A steady stream of parts still gets a framing whenever the last one is older than
    // reframeSeconds. Otherwise a timer sees to it that the end of a burst is framed too.
    if (at - m_lastFramed > reframeSeconds)
        reframe(true);
    else
        scheduleReframe();
    updateAnimating();
}

// To be called after a change to anything read here. `turning` alone does not count, as there may
// be neither a started table nor an animation to move. The signal goes out on a change only.
void StagedSketch::updateAnimating()
{
    bool growing = false;
    for (const auto& node : m_nodes)
        growing = growing || node->grown < growSeconds;
    const bool animating = !m_closed
        && (!m_waiting.empty() || growing || m_framingElapsed < framingSeconds || m_orbit->coasting()
            || (m_turntable.turning && (m_turntable.started || m_turntable.animates)));
    if (animating == m_animating)
        return;
    m_animating = animating;
    Q_EMIT animatingChanged();
}

// In a viewed sketch a pass ends at admitParts parts, or before the part that would pass
// admitVertices. The first part goes in however big it is; otherwise one above the limit would
// block the list for good. Unviewed, the whole list goes in. A finalize that was put off runs once
// the list is empty.
void StagedSketch::admit()
{
    int parts = 0;
    int vertices = 0;
    while (!m_waiting.empty()) {
        Node* next = m_waiting.front();
        const int size = next->mesh.vertexCount();
        if (m_viewed && parts > 0 && (parts >= admitParts || vertices + size > admitVertices))
            break;
        m_waiting.pop_front();
        m_partList->append(next->shape.get());
        ++parts;
        vertices += size;
    }
    if (!m_waiting.empty())
        scheduleAdmit();
    else if (m_finalizeWhenAdmitted)
        finalize();
    updateAnimating();
}

void StagedSketch::scheduleAdmit()
{
    if (!m_services.clock || m_admitTimer)
        return;
    // Frames normally let the parts in; this only keeps them coming when
    // the view stopped drawing.
    QPointer<StagedSketch> self(this);
    m_admitTimer = m_services.clock->after(admitSeconds, [self] {
        if (!self)
            return;
        // Reset first, because scheduleAdmit does nothing while a timer is held. If a frame came
        // within admitSeconds the view is drawing, and the timer is merely set again.
        self->m_admitTimer.reset();
        if (self->now() - self->m_lastAdvance >= admitSeconds)
            self->admit();
        else if (!self->m_waiting.empty())
            self->scheduleAdmit();
    });
}

// A label whose part is not there is dropped, which is why handle sends labels through the build
// queue.
void StagedSketch::addLabel(int part, const QString& text)
{
    Node* node = m_byId.value(part, nullptr);
    if (!node)
        return;
    m_labelled.append({node, Graphemes::left(text, 30)});
}

// The camera follows from the box's size alone, and rootPosition brings its centre to the origin:
// a box from (0, 0, 0) to (2, 4, 2) gets (-1, -2, -1).
StagedSketch::Framing StagedSketch::frame(const std::optional<Bounds>& bounds)
{
    const Bounds box = bounds ? *bounds : Bounds{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    Framing f{BuiltModel::frame(box.high - box.low), {}};
    f.rootPosition = -(box.low + box.high) / 2;
    return f;
}

// Animated, the new framing becomes the goal and advance eases towards it. Otherwise start and
// goal are made equal and the ease counts as over, so camera and root jump within this call.
// Without bounds only the time is noted.
void StagedSketch::reframe(bool animated)
{
    m_lastFramed = now();
    if (!m_bounds)
        return;
    m_framingFrom = m_framing;
    m_framing = frame(m_bounds);
    m_framingElapsed = animated ? 0 : framingSeconds;
    if (!animated) {
        m_framingFrom = m_framing;
        m_camera = m_orbit->apply(m_framing.camera, m_framing.lookAt);
        pose();
        Q_EMIT framed();
    }
    updateAnimating();
}

void StagedSketch::scheduleReframe()
{
    if (!hookFilled(bool(m_services.clock), "sketches: staged sketch", "clock"))
        return;
    QPointer<StagedSketch> self(this);
    m_reframe = m_services.clock->after(reframeSeconds, [self] {
        if (self)
            self->reframe(true);
    });
}

// With parts still waiting this only leaves a note, and admit calls it again. The whenBuilt
// callbacks run last; for a sketch that is recorded they wait for its picture as well, so they
// find the record already made.
void StagedSketch::finalize()
{
    if (m_closed)
        return;
    // After every part is in the scene.
    if (!m_waiting.empty()) {
        m_finalizeWhenAdmitted = true;
        return;
    }
    m_finalizeWhenAdmitted = false;
    m_building = false;
    reframe(true);
    const bool reduce = m_services.reduceMotion && m_services.reduceMotion();
    const bool preference = m_services.preferences
        && m_services.preferences->boolValue(QLatin1String(ModelLabels::turningKey));
    const bool animates = m_runtime && m_runtime->animationFlag();
    m_turntable = settle(m_turntable, reduce, preference, animates);
    if (m_turntable.turning && m_runtime)
        m_runtime->resumeAnimation();
    m_labelsVisible = true;
    updateAnimating();
    if ((!m_services.panelVisible || m_services.panelVisible()) && m_partCount > 0
        && hookFilled(bool(m_services.cues), "sketches: staged sketch", "cues"))
        m_services.cues->play(SoundCues::Cue::sparkle, 1);
    m_warnings.flush();
    log(QStringLiteral("sketch: built %1 with %2 parts").arg(m_id).arg(m_byId.size()));
    Q_EMIT changed();
    if (m_recordsToLibrary && m_id != QLatin1String("test")
        && hookFilled(bool(m_services.record), "sketches: staged sketch", "record")) {
        record();
        return;
    }
    runBuilt();
}

// A missing picture is passed on as none and the sketch is recorded all the same. One that closed
// meanwhile is not recorded, and close has already dropped its callbacks.
QCoro::Task<> StagedSketch::record()
{
    QPointer<StagedSketch> self(this);
    const std::optional<QImage> shot = co_await picture();
    if (!self || self->m_closed)
        co_return;
    self->m_services.record(*self, shot);
    self->runBuilt();
}

void StagedSketch::runBuilt()
{
    // m_built is reset before the first callback, so a whenBuilt called from inside one runs at
    // once instead of adding to the list being walked.
    std::vector<std::function<void()>> after = m_built ? std::move(*m_built) : std::vector<std::function<void()>>();
    m_built.reset();
    for (auto& callback : after)
        callback();
}

// The sketch, the view or the window can go during a wait, so they are tested again afterwards
// through guarded pointers. Each wait for a signal gives up after 10 seconds, and the answer is
// then none.
QCoro::Task<std::optional<QImage>> StagedSketch::picture()
{
    QPointer<StagedSketch> self(this);
    // A panel still coming in has no scene view yet.
    while (!self->m_sceneShown) {
        // This signal goes out for the panel and for the scene alike, so it may come too early;
        // the loop asks m_sceneShown again.
        const auto drawn = co_await waitForSignal(self.data(), &StagedSketch::panelDrawnChanged, std::chrono::seconds(10));
        if (!self || !drawn)
            co_return std::nullopt;
    }
    QPointer<QQuickItem> view = self->m_view;
    QQuickWindow* window = view ? view->window() : nullptr;
    if (!window)
        co_return std::nullopt;
    if (!window->isExposed()) {
        // A panel still coming on screen: once it drew its first frame.
        const auto drawn = co_await waitForSignal(window, &QQuickWindow::frameSwapped, std::chrono::seconds(10));
        if (!self || !view || !drawn)
            co_return std::nullopt;
    }
    // Gives the last parts time to reach full size.
    if (hookFilled(bool(self->m_services.clock), "sketches: staged sketch", "clock"))
        co_await waitOn(*self->m_services.clock, growSeconds);
    if (!self || !view || !view->window() || !view->window()->isExposed() || view->width() <= 0 || view->height() <= 0)
        co_return std::nullopt;
    const QSharedPointer<QQuickItemGrabResult> grab = view->grabToImage();
    if (!grab)
        co_return std::nullopt;
    // A view that stops drawing gives no picture rather than a wait.
    const auto ready = co_await waitForSignal(grab.data(), &QQuickItemGrabResult::ready, std::chrono::seconds(10));
    if (!ready || grab->image().isNull())
        co_return std::nullopt;
    co_return grab->image();
}

// The table starts only if spin was asked for and motion is not reduced; the preference then
// decides whether it turns. With spin, reduced motion and an animated program, `started` is false
// but `turning` follows the preference: the program moves and the table stands. Without an
// animation `turning` is then false as well.
StagedSketch::Turntable StagedSketch::settle(Turntable now, bool reduce, bool preference, bool animates)
{
    now.reduceMotion = reduce;
    now.animates = animates;
    now.started = now.spin && !reduce;
    now.turning = now.started ? preference : preference && animates;
    return now;
}

// At 4 wide and 2 high the limit is 0.45 * 4 = 1.8, so a depth of 1.5 is flat and a depth of 2 is
// not. A flat sketch rocks in advance, as a full turn would show it edge-on.
bool StagedSketch::flat(const std::optional<Bounds>& bounds)
{
    if (!bounds)
        return false;
    const QVector3D size = bounds->high - bounds->low;
    return size.z() < 0.45f * std::max(size.x(), size.y());
}

// The choice is stored under the key finalize reads, so it also holds for sketches built later.
// With nothing to move, the preference stays as it was.
void StagedSketch::toggleMotion()
{
    if (!m_turntable.started && !m_turntable.animates)
        return;
    const bool was = m_turntable.turning;
    m_turntable.turning = !was;
    if (m_runtime) {
        if (was)
            m_runtime->pauseAnimation();
        else
            m_runtime->resumeAnimation();
    }
    if (hookFilled(bool(m_services.preferences), "sketches: staged sketch", "preferences"))
        m_services.preferences->setBool(QLatin1String(ModelLabels::turningKey), m_turntable.turning);
    Q_EMIT changed();
    updateAnimating();
}

// Overshoots a little before it settles. x runs from -1 to 0: the start gives 1 - 2.7 + 1.7 = 0,
// the middle 1 - 0.3375 + 0.425 = 1.0875 and the end 1. The cap keeps later calls at 1.
double StagedSketch::growScale(double elapsed)
{
    const double x = std::min(elapsed, growSeconds) / growSeconds - 1;
    return 1 + 2.7 * x * x * x + 1.7 * x * x;
}

// The first match wins, so the order counts: "unknown path" is "path", not "skipped". Words are
// also found inside others, so "capsule" counts as "cap".
QString StagedSketch::warningKind(const QString& text)
{
    const QString lower = text.toLower();
    const auto has = [&lower](const char* word) { return lower.contains(QLatin1String(word)); };
    if (has("path"))
        return QStringLiteral("path");
    if (has("cap") || has("too many") || has("limit"))
        return QStringLiteral("cap");
    if (has("mirror"))
        return QStringLiteral("mirror");
    if (has("skip") || has("unknown"))
        return QStringLiteral("skipped");
    if (has("error") || has("exception"))
        return QStringLiteral("error");
    return QStringLiteral("other");
}

// QMatrix4x4 takes its 16 values row by row, so column-major data must be transposed, or the
// translation would land in the bottom row.
QMatrix4x4 StagedSketch::localMatrix(const SketchPart& part)
{
    const Mat4 m = SketchPlacement::localTransform(part);
    // Both are column-major.
    return QMatrix4x4(m.m.data()).transposed();
}

QVector3D StagedSketch::rootOffset() const
{
    return mix(m_framingFrom.rootPosition, m_framing.rootPosition, float(std::min(m_framingElapsed / framingSeconds, 1.0)));
}

QQuaternion StagedSketch::rootRotation() const
{
    return QQuaternion::fromAxisAndAngle(0, 1, 0, float(m_tableAngle * 180 / std::numbers::pi));
}

// Applied right to left: the offset first brings the centre of the bounds to the origin, then the
// turn is made. The other way round, the sketch would swing about the origin instead of turning on
// its own centre.
QMatrix4x4 StagedSketch::rootMatrix() const
{
    QMatrix4x4 m;
    m.rotate(float(m_tableAngle * 180 / std::numbers::pi), 0, 1, 0);
    m.translate(rootOffset());
    return m;
}

// Each parent's matrix goes on the left of what is gathered so far. The walk ends because addPart
// accepts only a parent with a smaller id: part 5 naming 7, or itself, hangs from the root. Growth
// is left out, so bounds, labels and saves see full sizes.
QMatrix4x4 StagedSketch::inRoot(const Node& node) const
{
    QMatrix4x4 m = node.local;
    for (const Node* up = node.parent; up; up = up->parent)
        m = up->local * m;
    return m;
}

QMatrix4x4 StagedSketch::worldOf(const Node& node) const
{
    return rootMatrix() * inRoot(node);
}

std::optional<QMatrix4x4> StagedSketch::partWorld(int id) const
{
    const Node* node = m_byId.value(id, nullptr);
    return node ? std::optional<QMatrix4x4>(worldOf(*node)) : std::nullopt;
}

// A frame in which only the table turns ends at the early return. Code that changes a node must
// therefore set m_partsMoved, or the change may not be shown.
void StagedSketch::pose()
{
    const SketchPoses poses = m_runtime && !m_atRest ? m_runtime->latestPoses() : SketchPoses();
    // The parts stand in the root's space, so a turn of the table or a move
    // of the framing moves only the root.
    const QMatrix4x4 root = rootMatrix();
    if (root != m_rootShown) {
        m_rootShown = root;
        Q_EMIT rootMoved();
    }
    if (!m_partsMoved && poses == m_posesShown)
        return;
    m_partsMoved = false;
    m_posesShown = poses;
    // Two passes, because placing a child reads its parents' locals, which must all be posed
    // first. Poses go into a copy of the part, so they do not add up from frame to frame. A part
    // without a pose keeps its last placement.
    for (const auto& node : m_nodes) {
        const auto posed = poses.constFind(node->part.id);
        if (posed != poses.cend()) {
            SketchPart moved = node->part;
            moved.at = posed->at;
            moved.turn = posed->turn;
            moved.scale = posed->scale;
            node->local = localMatrix(moved);
            node->visible = posed->visible;
        }
    }
    for (const auto& node : m_nodes) {
        QMatrix4x4 placed = inRoot(*node);
        // The scale is applied to this part's matrix alone, so a growing parent does not shrink
        // its children.
        const double s = growScale(node->grown);
        // Grows about the part's own origin.
        placed.scale(float(s));
        node->shape->setPose(placed);
        // A hidden part hides what hangs from it.
        bool shown = node->visible;
        for (const Node* up = node->parent; up && shown; up = up->parent)
            shown = up->visible;
        node->shape->setShown(shown);
    }
}

// m_lastAdvance tells the admission timer that the view is drawing. Growth and framing are capped
// at their durations, so a long frame cannot carry them past the end. pose follows the steps whose
// results it shows, and the labels come after it.
void StagedSketch::advance(double seconds)
{
    ++m_frame;
    m_lastAdvance = now();
    if (!m_waiting.empty())
        admit();
    for (const auto& node : m_nodes) {
        if (node->grown < growSeconds) {
            node->grown = std::min(node->grown + seconds, growSeconds);
            m_partsMoved = true;
        }
    }
    m_orbit->advance(seconds);
    if (m_framingElapsed < framingSeconds) {
        m_framingElapsed = std::min(m_framingElapsed + seconds, framingSeconds);
        const double x = m_framingElapsed / framingSeconds;
        // Slow at both ends: a quarter of the time gives 0.0625 * 2.5 = 0.156, half of it 0.5.
        const float t = float(x * x * (3 - 2 * x));
        Framing shown = m_framing;
        shown.camera = mix(m_framingFrom.camera, m_framing.camera, t);
        shown.lookAt = mix(m_framingFrom.lookAt, m_framing.lookAt, t);
        m_camera = m_orbit->apply(shown.camera, shown.lookAt);
        Q_EMIT framed();
    }
    if (m_turntable.started && m_turntable.turning) {
        // Counts only while the table turns, so after a pause it goes on from the same angle.
        m_tableTime += seconds;
        if (flat(m_bounds)) {
            // Rocks ±0.5 rad, 5 s each way, easing in and out.
            const double phase = std::fmod(m_tableTime, 2 * rockSeconds) / rockSeconds;
            // Folds the phase from 0 to 2 into 0, 1, 0. Phase 0 gives an angle of 0.5, phase 0.5
            // gives 0, phase 1 gives -0.5 and phase 1.5 gives 0 again.
            const double x = phase < 1 ? phase : 2 - phase;
            m_tableAngle = 0.5 - x * x * (3 - 2 * x);
        } else {
            m_tableAngle = std::fmod(m_tableTime / turnSeconds, 1.0) * 2 * std::numbers::pi;
        }
    }
    pose();
    if (m_frame % 2 == 0)
        placeLabels();
    updateAnimating();
}

void StagedSketch::setView(QQuickItem* view)
{
    m_view = view;
    ModelScene::refuseHover(view);
}

void StagedSketch::setPanelDrawn(bool drawn)
{
    if (drawn == m_panelDrawn)
        return;
    m_panelDrawn = drawn;
    Q_EMIT panelDrawnChanged();
}

void StagedSketch::setSceneShown(bool shown)
{
    if (shown == m_sceneShown)
        return;
    m_sceneShown = shown;
    Q_EMIT panelDrawnChanged();
}

// m_viewed stays set after the first size with an area, so a view that later shrinks to nothing
// does not bring back admission all at once.
void StagedSketch::setViewSize(double width, double height)
{
    m_viewSize = QSizeF(width, height);
    m_viewed = m_viewed || !m_viewSize.isEmpty();
}

// Projects the origin of each labelled part. Divided by w, x and y run from -1 to 1 across the
// view, and y is turned round because it grows downwards on screen: in a 400 by 300 view (0.5,
// 0.5) lands at (300, 75). An origin behind the camera has no positive w and gets no label. An
// empty view is refused first, as the aspect divides by its height.
void StagedSketch::placeLabels()
{
    if (m_labelled.isEmpty() || m_viewSize.isEmpty())
        return;
    const float aspect = float(m_viewSize.width() / m_viewSize.height());
    QMatrix4x4 projection;
    projection.perspective(35, aspect, 0.01f, m_framing.far);
    QMatrix4x4 view;
    view.translate(m_camera.position);
    view.rotate(m_camera.rotation);
    const QMatrix4x4 clip = projection * view.inverted();
    QList<ModelLabels::Placed> placed;
    for (const auto& [node, text] : std::as_const(m_labelled)) {
        const QVector4D p = clip * worldOf(*node).map(QVector4D(0, 0, 0, 1));
        if (p.w() <= 0)
            continue;
        const double x = (p.x() / p.w() + 1) / 2 * m_viewSize.width();
        const double y = (1 - p.y() / p.w()) / 2 * m_viewSize.height();
        placed.append({text, QPointF(x, y)});
    }
    if (placed != m_labels) {
        m_labels = placed;
        Q_EMIT labelsChanged();
    }
}

// The huge value stands for no cut, and is also the answer for an object that is not one of the
// shapes.
double StagedSketch::cutZFor(QObject* part) const
{
    for (const auto& node : m_nodes) {
        if (node->shape.get() == part)
            return node->part.cut ? 0 : 1e9;
    }
    return 1e9;
}

void StagedSketch::setSaved()
{
    m_saved = true;
    Q_EMIT changed();
}

QString StagedSketch::statusText() const
{
    if (m_building)
        return m_partCount == 1 ? QStringLiteral("Building · 1 part so far")
                                : QStringLiteral("Building · %1 parts so far").arg(m_partCount);
    return {};
}

// Silent until the build is over, as the count can still rise. Three skipped with "wheel" as the
// first name give "3 parts left out, including the wheel."
QString StagedSketch::warningTitle() const
{
    if (m_building || m_skipped < 1)
        return {};
    if (m_skipped == 1)
        return QStringLiteral("1 part left out") + (m_firstSkipped ? QStringLiteral(", the ") + *m_firstSkipped : QString())
            + u'.';
    return QStringLiteral("%1 parts left out").arg(m_skipped)
        + (m_firstSkipped ? QStringLiteral(", including the ") + *m_firstSkipped : QString()) + u'.';
}

// The order decides: an animated program gets the button even where reduced motion held the table
// back. "still" is left for a spin that was asked for but has nothing to move.
QString StagedSketch::motionControl() const
{
    if (m_building)
        return {};
    if (m_saved)
        return {};
    if (m_turntable.started || m_turntable.animates)
        return QStringLiteral("button");
    if (m_turntable.spin && m_turntable.reduceMotion)
        return QStringLiteral("still");
    return {};
}

QString StagedSketch::motionWord() const
{
    if (!m_turntable.turning)
        return QStringLiteral("Still");
    return m_turntable.started ? QStringLiteral("Turning") : QStringLiteral("Moving");
}

QString StagedSketch::motionHelp() const
{
    return m_turntable.turning ? QStringLiteral("Hold it still") : QStringLiteral("Let it move");
}

ItemLook* StagedSketch::titleLook() const
{
    return m_titleLook;
}

double StagedSketch::titleWidth() const
{
    return std::ceil(BoardFonts::width(m_title, titleFont()));
}

void StagedSketch::setHover(bool hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    Q_EMIT changed();
}

QString StagedSketch::hint() const
{
    if (m_building)
        return QStringLiteral("3D view · labels arrive when it is built");
    return m_hover ? QStringLiteral("Drag to turn · scroll to zoom · drag the edge to move")
                 : QStringLiteral("Drag to turn · scroll to zoom");
}

QCoro::Task<std::optional<QString>> StagedSketch::save(QString documents, QDateTime now)
{
    // The sketch as it stands when asked: a panel closed while its picture
    // is taken still has the rest written. The meshes are shared, not copied.
    struct Part {
        SketchSaver::Shape shape;
        PackedMesh mesh;
    };
    // Parts still waiting for admission are saved too, as m_nodes holds them. Their matrices carry
    // the table's angle and the animation's pose of this moment, while the camera is the framing's
    // own, without the viewer's orbit.
    std::vector<Part> parts;
    for (const auto& node : m_nodes) {
        Part part;
        part.shape.name = node->part.name;
        part.shape.world = worldOf(*node);
        const QColor c = node->material.diffuse;
        part.shape.color = {ModelMaterial::linear(c.redF()), ModelMaterial::linear(c.greenF()),
                            ModelMaterial::linear(c.blueF())};
        part.shape.roughness = node->material.roughness;
        part.shape.metalness = node->material.metalness;
        part.mesh = node->mesh;
        parts.push_back(std::move(part));
    }
    const QString id = m_id;
    const QString title = m_title;
    const QString program = m_runtime ? m_runtime->receivedSource() : QString();
    const QVector3D camera = m_framing.camera;
    const QVector3D lookAt = m_framing.lookAt;
    // None once the panel is gone.
    const std::optional<QImage> shot = co_await picture();
    // The job owns copies of all it reads, and is named before the
    // co_await: g++ 12 destroys a lambda written inside one twice.
    std::function<std::optional<QString>()> write = [documents, id, title, program, parts = std::move(parts), camera,
                                                     lookAt, shot, now] {
        QList<SketchSaver::Shape> shapes;
        for (const Part& part : parts) {
            SketchSaver::Shape shape = part.shape;
            for (int i = 0; i < part.mesh.vertexCount(); ++i) {
                shape.positions << part.mesh.position(i);
                shape.normals << part.mesh.normal(i);
            }
            for (int i = 0; i < part.mesh.indexCount(); ++i)
                shape.indices << part.mesh.index(i);
            shapes << std::move(shape);
        }
        return SketchSaver::save(documents, id, title, program, shapes, camera, lookAt, shot, now);
    };
    // Only locals are used after the picture, so the files are written even if the sketch was
    // deleted during the wait.
    QCoro::Task<std::optional<QString>> saving = offMainThread<std::optional<QString>>(std::move(write));
    co_return co_await std::move(saving);
}

QCoro::Task<std::optional<QImage>> StagedSketch::renderViews(QString program, QList<double> angles, QSizeF view)
{
    SketchOffscreen* offscreen = m_services.offscreen;
    if (!offscreen)
        co_return std::nullopt;
    co_return co_await offscreen->reviewPicture(std::move(program), std::move(angles), view);
}

// Brings the sketch to its final state in one call, without frames. Clearing m_viewed makes admit
// take the whole list. admit may run finalize, which starts an eased framing, so the jump has to
// come after it. m_atRest makes pose ignore the runtime's poses.
void StagedSketch::settleForPictures()
{
    m_atRest = true;
    m_viewed = false;
    admit();
    m_reframe.reset();
    for (const auto& node : m_nodes)
        node->grown = growSeconds;
    m_partsMoved = true;
    reframe(false);
    m_framingElapsed = framingSeconds;
    pose();
}

// Holds for a table that stands still; while it turns, the next advance works out the angle anew.
void StagedSketch::setTableAngle(double radians)
{
    m_tableAngle = radians;
    pose();
    Q_EMIT framed();
}

} // namespace vimsel
