#include "boards/ModelItemLook.h"

#include "boards/BoardFonts.h"
#include "kit/mark/RendersStill.h"

namespace vimsel {

ModelItemLook::ModelItemLook(BoardMotion& motion, const BoardMetrics& metrics, const Model3D& model,
                             const ModelScene::Services& services, Preferences* preferences, bool stage,
                             bool toolbar, double width, double cardHeight, QObject* parent)
    : ItemLook(motion, metrics, width, parent)
    , m_model(model)
    , m_reduceMotion(services.reduceMotion)
    , m_labels(new ModelLabels(preferences, this))
    , m_scene(new ModelScene(*m_labels, services, this))
    , m_stage(stage)
    , m_toolbar(toolbar)
    , m_cardHeight(cardHeight)
{
    connect(m_labels, &ModelLabels::changed, this, &ModelItemLook::lookChanged);
    connect(m_scene, &ModelScene::built, this, &ModelItemLook::lookChanged);
    if (!rendersStill())
        m_scene->load(m_model);
}

bool ModelItemLook::still() const
{
    return rendersStill() || m_scene->empty();
}

bool ModelItemLook::building() const
{
    return !(m_labels->visible() || still());
}

ModelMotion ModelItemLook::motionFacts() const
{
    if (m_labels->motion())
        return *m_labels->motion();
    const bool reduce = m_reduceMotion && m_reduceMotion();
    return {m_model.spin && !reduce, reduce ? 0 : int(m_model.moves.size()), m_model.spin || !m_model.moves.isEmpty()};
}

QString ModelItemLook::buildingText() const
{
    if (m_labels->total() == 0)
        return QStringLiteral("Building");
    return QStringLiteral("Building · %1 of %2 parts").arg(m_labels->built()).arg(m_labels->total());
}

QString ModelItemLook::caption() const
{
    return building() ? QStringLiteral("3D view · labels arrive when it is built")
                      : QStringLiteral("3D view · drag to turn");
}

QString ModelItemLook::motionControl() const
{
    const ModelMotion motion = motionFacts();
    if (building() || !motion.asked)
        return {};
    return motion.moves < 1 && !motion.spins ? QStringLiteral("still") : QStringLiteral("button");
}

QString ModelItemLook::motionSymbol() const
{
    return m_labels->turning() ? QStringLiteral("pause") : QStringLiteral("play");
}

QString ModelItemLook::motionWord() const
{
    if (!m_labels->turning())
        return QStringLiteral("Still");
    return motionFacts().spins ? QStringLiteral("Turning") : QStringLiteral("Moving");
}

QString ModelItemLook::motionHelp() const
{
    const bool turning = m_labels->turning();
    if (motionFacts().spins)
        return turning ? QStringLiteral("Stop turning") : QStringLiteral("Turn it again");
    return turning ? QStringLiteral("Stop moving") : QStringLiteral("Start it moving again");
}

bool ModelItemLook::canToggle() const
{
    const ModelMotion motion = motionFacts();
    return (m_labels->visible() || rendersStill()) && motion.asked && (motion.spins || motion.moves >= 1);
}

QString ModelItemLook::hint(bool hover) const
{
    return hover ? QStringLiteral("Drag to turn · scroll to zoom") : QStringLiteral("Drag to turn");
}

void ModelItemLook::setHover(bool hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    Q_EMIT lookChanged();
}

bool ModelItemLook::playShown(bool hover) const
{
    return hover && canToggle();
}

double ModelItemLook::toolbarWidth(bool hover) const
{
    const double s = scale();
    const QFont font = BoardFonts::system(12 * s, FontWeight::Semibold);
    const double hintWidth = 10 * s + 11 * s + 6 * s + BoardFonts::width(hint(hover), font) + 10 * s;
    const double play = playShown(hover) ? 2 * s + 28 * s : 0;
    return 3 * s + hintWidth + play + 2 * s + 28 * s + 2 * s + 28 * s + 3 * s;
}

QList<ModelLabels::Placed> ModelItemLook::drawnLabels(double width, double height) const
{
    if (rendersStill())
        return ModelLabels::fallbackPlaces(m_model.labels, width, height);
    return m_labels->points();
}

} // namespace vimsel
