#include "library/page/LessonsListModel.h"

#include "kit/OutsideText.h"
#include "library/lessons/SavedLessons.h"

#include <QVariantMap>

namespace vimsel {

namespace {

// The row's thumbnail is drawn at most this big.
const QSize thumbnailSize(96, 72);

} // namespace

LessonsListModel::LessonsListModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_store(&m_services.lessons)
{
    connect(m_store, &SavedLessons::lessonsChanged, this, [this] {
        m_thumbnails.clear();
        refresh();
    });
    appear();
}

LessonsListModel::~LessonsListModel()
{
    // Leaving the page commits what waits, with nothing left to redraw.
    m_wait.reset();
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    if (m_pending.item)
        removeFromStore(m_pending.item->id);
}

int LessonsListModel::storeCount() const
{
    return m_store ? int(m_store->lessons().size()) : 0;
}

void LessonsListModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    refresh();
}

void LessonsListModel::appear()
{
    m_wait.reset();
    m_pending.item.reset();
    const QList<Lesson> lessons = m_store ? m_store->lessons() : QList<Lesson>();
    m_selected = lessons.isEmpty() ? QString() : lessons.first().id;
    if (m_selected.isEmpty()) {
        const QList<Lesson> visible = visibleLessons();
        m_selected = visible.isEmpty() ? QString() : visible.first().id;
    }
    m_step = 0;
    refresh();
}

void LessonsListModel::commitPendingDeletion()
{
    m_wait.reset();
    if (!m_pending.item)
        return;
    const QString id = m_pending.item->id;
    m_pending.item.reset();
    removeFromStore(id);
    refresh();
}

QList<Lesson> LessonsListModel::visibleLessons() const
{
    QList<Lesson> out;
    if (!m_store)
        return out;
    for (const Lesson& lesson : m_store->lessons()) {
        if (m_pending.item && m_pending.item->id == lesson.id)
            continue;
        if (!m_query.isEmpty() && !lesson.name.contains(m_query, Qt::CaseInsensitive)
            && !lesson.appName.contains(m_query, Qt::CaseInsensitive))
            continue;
        out.append(lesson);
    }
    return out;
}

std::optional<Lesson> LessonsListModel::current() const
{
    const QList<Lesson> visible = visibleLessons();
    for (const Lesson& lesson : visible) {
        if (lesson.id == m_selected)
            return lesson;
    }
    return visible.isEmpty() ? std::nullopt : std::optional<Lesson>(visible.first());
}

void LessonsListModel::setStep(int step)
{
    if (step == m_step)
        return;
    m_step = step;
    if (m_player)
        m_player->stepMoved();
}

QString LessonsListModel::content() const
{
    if (!visibleLessons().isEmpty())
        return QStringLiteral("lessons");
    return m_query.isEmpty() ? QStringLiteral("empty") : QStringLiteral("noMatch");
}

QString LessonsListModel::noMatchLine() const
{
    return QStringLiteral("No lesson matches \u201C") + m_query + QStringLiteral("\u201D.");
}

QString LessonsListModel::undoText() const
{
    return m_pending.item
        ? QStringLiteral("Deleted \u201C") + OutsideText::isolated(m_pending.item->name) + QStringLiteral("\u201D")
        : QString();
}

QString LessonsListModel::rowDetail(const Lesson& lesson)
{
    const qsizetype count = lesson.steps.size();
    return (lesson.appName.isEmpty() ? QStringLiteral("This computer") : lesson.appName) + QStringLiteral(" \u00B7 ")
        + (count == 1 ? QStringLiteral("1 step") : QString::number(count) + QStringLiteral(" steps"));
}

void LessonsListModel::select(const QString& id)
{
    setSelected(id);
}

void LessonsListModel::setSelected(const QString& id)
{
    if (id == m_selected)
        return;
    m_selected = id;
    setStep(0);
    refresh();
}

void LessonsListModel::deleteLesson(const Lesson& lesson)
{
    if (const std::optional<Lesson> previous = m_pending.stage(lesson))
        removeFromStore(previous->id);
    if (!m_selected.isEmpty() && m_selected == lesson.id) {
        QString next;
        for (const Lesson& visible : visibleLessons()) {
            if (visible.id != lesson.id) {
                next = visible.id;
                break;
            }
        }
        setSelected(next);
    }
    const QString id = lesson.id;
    m_wait = m_services.clock.after(undoSeconds, [this, id] {
        if (!m_pending.item || m_pending.item->id != id)
            return;
        m_pending.item.reset();
        removeFromStore(id);
        refresh();
    });
    refresh();
}

void LessonsListModel::undo()
{
    if (!m_pending.item)
        return;
    m_wait.reset();
    m_pending.item.reset();
    refresh();
}

void LessonsListModel::removeFromStore(const QString& id)
{
    if (m_store)
        m_store->deleteLesson(id);
}

void LessonsListModel::refresh()
{
    syncPlayer();
    Q_EMIT changed();
}

void LessonsListModel::syncPlayer()
{
    const std::optional<Lesson> shown = current();
    if (m_player && shown && m_player->lesson() == *shown)
        return;
    if (!m_player && !shown)
        return;
    // The old player may be running the delete that got here.
    if (m_player)
        m_player->deleteLater();
    m_player = nullptr;
    if (shown) {
        LessonPlayerModel::Services player{
            .lessons = m_store.data(),
            .step = [this] { return m_step; },
            .setStep = [this](int step) { setStep(step); },
            .replay = m_services.replay,
            .render = m_services.render,
            .sheet = m_services.sheet,
            .remove = [this](const Lesson& lesson) { deleteLesson(lesson); },
        };
        m_player = new LessonPlayerModel(*shown, std::move(player), this);
    }
    Q_EMIT playerChanged();
}

QImage LessonsListModel::thumbnail(const QString& id) const
{
    if (const auto known = m_thumbnails.constFind(id); known != m_thumbnails.constEnd())
        return known->value_or(QImage());
    for (const Lesson& lesson : visibleLessons()) {
        if (lesson.id == id)
            return rowPicture(lesson).value_or(QImage());
    }
    return {};
}

std::optional<QImage> LessonsListModel::rowPicture(const Lesson& lesson) const
{
    if (const auto known = m_thumbnails.constFind(lesson.id); known != m_thumbnails.constEnd())
        return *known;
    std::optional<QImage> picture;
    for (int i = 0; i < lesson.steps.size(); ++i) {
        if (!lesson.steps.at(i).picture)
            continue;
        // Only the first step with a picture is tried.
        if (m_store)
            picture = m_store->loadPicture(lesson, i);
        break;
    }
    if (picture)
        picture = picture->scaled(thumbnailSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    m_thumbnails.insert(lesson.id, picture);
    return picture;
}

QVariantList LessonsListModel::rowValues() const
{
    const QList<Lesson> visible = visibleLessons();
    const QString chosen = m_selected.isEmpty() && !visible.isEmpty() ? visible.first().id : m_selected;
    QVariantList out;
    for (const Lesson& lesson : visible) {
        out.append(QVariantMap{
            {QStringLiteral("id"), lesson.id},
            {QStringLiteral("name"), lesson.name},
            {QStringLiteral("detail"), rowDetail(lesson)},
            {QStringLiteral("selected"), lesson.id == chosen},
            {QStringLiteral("hasPicture"), rowPicture(lesson).has_value()},
        });
    }
    return out;
}

} // namespace vimsel
