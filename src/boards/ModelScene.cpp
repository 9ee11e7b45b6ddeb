#include "boards/ModelScene.h"

#include "boards/ModelOutline.h"
#include "boards/ModelScenePart.h"
#include "kit/SerialQueue.h"

#include <QCoreApplication>
#include <QMatrix4x4>
#include <QPointer>
#include <QQuickItem>

#include <cmath>

namespace vimsel {

namespace {

void onBuildQueue(std::function<void()> job)
{
    static SerialQueue queue("vimsel.model.build", SerialQueue::Lifetime::process);
    queue.async(std::move(job));
}

} // namespace

ModelScene::ModelScene(ModelLabels& labels, Services services, QObject* parent)
    : QObject(parent)
    , m_labels(labels)
    , m_labelsAlive(&labels)
    , m_services(std::move(services))
    , m_orbit(new OrbitTurntable(this))
{
    connect(m_orbit, &OrbitTurntable::changed, this, [this] {
        pose();
        placeLabels();
        updateAnimating();
    });
    m_labels.setApplyTurning([this](bool turning) {
        if (m_play)
            m_play->setSpeed(turning ? 1 : 0);
        updateAnimating();
    });
}

ModelScene::~ModelScene()
{
    if (m_labelsAlive)
        m_labels.setApplyTurning({});
}

void ModelScene::load(const Model3D& model)
{
    if (m_model && *m_model == model)
        return;
    m_model = model;
    const int generation = ++m_generation;
    m_labels.setVisible(false);
    QPointer<ModelScene> self(this);
    const Worker worker = m_services.worker ? m_services.worker : Worker(onBuildQueue);
    worker([self, model, generation] {
        auto built = std::make_shared<BuiltModel>(ModelSceneBuilder::build(model));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, built] {
                if (self)
                    self->arrive(generation, built);
            },
            Qt::QueuedConnection);
    });
}

void ModelScene::arrive(int generation, std::shared_ptr<BuiltModel> result)
{
    if (generation != m_generation)
        return;
    m_built = std::move(*result);
    m_parts.clear();
    for (const BuiltModel::Part& part : m_built.parts)
        m_parts.push_back(std::make_unique<ModelScenePart>(part.mesh, part.material, part.shapeScale));
    const bool reduce = m_services.reduceMotion && m_services.reduceMotion();
    const ModelMotion motion = ModelMotion::make(m_built.nodes, m_model->moves, m_model->spin, reduce);
    m_play = std::make_unique<ModelPlay>(m_built, m_model->moves, motion.spins, motion.moves);
    m_played.clear();
    m_frame = 0;
    m_arrived = true;
    m_orbit->reset();
    m_labels.start(motion, int(m_parts.size()));
    pose();
    Q_EMIT built();
    updateAnimating();
}

void ModelScene::advance(double seconds)
{
    if (!m_play)
        return;
    m_play->advance(seconds);
    m_orbit->advance(seconds);
    const double time = m_play->time();
    const int n = int(m_parts.size());
    if (time >= 0.2)
        m_labels.setBuilt(std::min(n, int(std::floor((time - 0.2) / ModelPlay::step(n) + 1e-9)) + 1));
    if (time >= m_play->buildTime())
        m_labels.setVisible(true);
    pose();
    if (++m_frame % 2 == 1)
        placeLabels();
    updateAnimating();
}

void ModelScene::followFrames(QObject* frames)
{
    disconnect(m_following);
    m_frames = frames;
    if (frames)
        m_following = connect(frames, SIGNAL(triggered()), this, SLOT(advanceFrame()));
}

void ModelScene::advanceFrame()
{
    if (m_frames)
        advance(m_frames->property("frameTime").toDouble());
}

void ModelScene::pose()
{
    bool moved = false;
    const OrbitTurntable::Pose camera = m_orbit->apply(m_built.framing.camera, m_built.framing.lookAt);
    if (camera.position != m_camera.position || camera.rotation != m_camera.rotation) {
        m_camera = camera;
        moved = true;
        Q_EMIT cameraMoved();
    }
    if (m_play) {
        const QQuaternion spin = QQuaternion::fromAxisAndAngle(0, 1, 0, float(m_play->spinAngle() * 180 / M_PI));
        if (spin != m_spin) {
            m_spin = spin;
            moved = true;
            Q_EMIT spun();
        }
        // The parts' poses are in the spun root's space: while the model
        // only spins, none is placed again.
        std::vector<PartPlay> played;
        played.reserve(std::size_t(m_built.parts.size()));
        for (int i = 0; i < m_built.parts.size(); ++i)
            played.push_back({m_play->moved(i), m_play->turned(i), m_play->scale(i)});
        if (played != m_played) {
            m_played = std::move(played);
            moved = true;
            QMatrix4x4 model;
            model.translate(m_built.modelOffset);
            QList<QMatrix4x4> holders;
            for (int i = 0; i < m_built.parts.size(); ++i) {
                const BuiltModel::Part& part = m_built.parts[i];
                const PartPlay& play = m_played[std::size_t(i)];
                const QMatrix4x4& parent = part.parent < 0 ? model : holders[part.parent];
                holders.append(parent * BuiltModel::holderMatrix(part.position + play.moved, part.rotation + play.turned,
                                                                 part.pivot, play.scale));
                m_parts[std::size_t(i)]->setPose(holders.last());
            }
        }
    }
    if (moved)
        Q_EMIT this->moved();
}

QList<QPolygonF> ModelScene::outline() const
{
    QList<QPolygonF> out;
    QMatrix4x4 spin;
    spin.rotate(m_spin);
    for (std::size_t i = 0; i < m_parts.size() && i < std::size_t(m_built.parts.size()); ++i) {
        const ModelScenePart& part = *m_parts[i];
        if (!part.shown())
            continue;
        // As the view places it: the holder's turn and scales, then the shape's.
        QMatrix4x4 toScene = spin;
        toScene.translate(part.position());
        toScene.rotate(part.rotation());
        toScene.scale(part.scales());
        toScene.scale(part.shapeScale());
        const QPolygonF hull = ModelOutline::projected(m_built.parts[qsizetype(i)].outline, toScene,
                                                       [this](const QVector3D& p) { return project(p); });
        if (!hull.isEmpty())
            out.append(hull);
    }
    return out;
}

std::optional<QPointF> ModelScene::project(const QVector3D& point) const
{
    if (m_viewSize.isEmpty())
        return std::nullopt;
    QMatrix4x4 camera;
    camera.translate(m_camera.position);
    camera.rotate(m_camera.rotation);
    QMatrix4x4 projection;
    projection.perspective(float(fieldOfView), float(m_viewSize.width() / m_viewSize.height()), float(clipNear),
                           float(m_built.framing.far));
    const QVector4D clip = projection * camera.inverted() * QVector4D(point, 1);
    if (clip.w() <= 0)
        return std::nullopt;
    return QPointF((clip.x() / clip.w() + 1) / 2 * m_viewSize.width(),
                   (1 - clip.y() / clip.w()) / 2 * m_viewSize.height());
}

void ModelScene::placeLabels()
{
    QList<ModelLabels::Placed> placed;
    for (const BuiltModel::Label& label : m_built.labelled) {
        if (const std::optional<QPointF> at = project(m_spin.rotatedVector(m_parts[std::size_t(label.part)]->position())))
            placed.append({label.text, *at});
    }
    m_labels.setPoints(std::move(placed));
}

void ModelScene::refuseHover(QQuickItem* view)
{
    if (view)
        view->setAcceptHoverEvents(false);
}

void ModelScene::setViewSize(double width, double height)
{
    const QSizeF size(width, height);
    if (size == m_viewSize)
        return;
    m_viewSize = size;
    placeLabels();
    Q_EMIT moved();
}

void ModelScene::updateAnimating()
{
    const bool animating = m_play && !m_parts.empty()
                           && (m_play->time() < m_play->buildTime() || (m_labels.turning() && m_play->hasActions())
                               || m_orbit->coasting());
    if (animating == m_animating)
        return;
    m_animating = animating;
    Q_EMIT animatingChanged();
}

QList<QObject*> ModelScene::parts() const
{
    QList<QObject*> list;
    for (const auto& part : m_parts)
        list.append(part.get());
    return list;
}

} // namespace vimsel
