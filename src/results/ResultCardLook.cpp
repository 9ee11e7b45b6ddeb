#include "results/ResultCardLook.h"

#include "jobs/BackgroundJobs.h"
#include "store/DiagnosticLog.h"
#include "results/ResultDeckService.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <sys/stat.h>

namespace vimsel {

namespace {

// A regular file at `path` (not a link, a FIFO or a device) of at most the
// limit's size; looked at, never opened.
bool isSmallRegularFile(const QString& path, qint64 limit)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= limit;
}

} // namespace

ResultCardLook::ResultCardLook(Services services, Frame frame, bool compact, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_frame(frame)
    , m_compact(compact)
{
    connect(&m_services.deck, &ResultDeck::changed, this, [this] { refresh(); });
}

void ResultCardLook::setJob(const QUuid& job)
{
    if (job == m_job && m_shown)
        return;
    const bool another = job != m_job;
    m_job = job;
    refresh();
    if (another) {
        m_thumbnail = QImage();
        Q_EMIT thumbnailChanged();
        loadThumbnail();
    }
}

void ResultCardLook::refresh()
{
    const std::optional<Job> job = deck().jobs().job(m_job);
    m_shown = job.has_value();
    if (job) {
        m_values = ResultCardValues::of(*job, deck(), deck().actions().research());
        m_buttons = m_values.buttons(deck(), m_compact);
    }
    Q_EMIT changed();
    Q_EMIT thumbnailChanged();
}

QVariantMap ResultCardLook::mark() const
{
    return interrupted() ? ResultCardValues::groupMark() : m_values.mark();
}

bool ResultCardLook::showsThumbnail() const
{
    return !m_thumbnail.isNull() && !m_values.research;
}

QString ResultCardLook::thumbnailLabel() const
{
    const QStringList& outputs = m_values.job.outputs;
    return QStringLiteral("Preview of ") + (outputs.isEmpty() ? QStringLiteral("the result") : outputs.first());
}

void ResultCardLook::loadThumbnail()
{
    const std::optional<Job> job = deck().jobs().job(m_job);
    if (!job || job->outputs.isEmpty() || !hookFilled(bool(m_services.thumbnails), "results: the card look", "thumbnails"))
        return;
    const std::optional<QUrl> file = deck().jobs().outputFileURL(*job, job->outputs.first());
    if (!file || !isSmallRegularFile(file->toLocalFile(), thumbnailFileLimit))
        return;
    const int pixels = m_frame.side * 4;
    QPointer<ResultCardLook> self(this);
    const QUuid asked = m_job;
    m_services.thumbnails(file->toLocalFile(), pixels, [self, asked](const QImage& picture) {
        // A late picture of a job the card no longer shows is dropped.
        if (!self || self->m_job != asked || picture.isNull())
            return;
        self->m_thumbnail = roundedSquare(picture, self->m_frame.side * 2, self->m_frame.radius * 2);
        Q_EMIT self->thumbnailChanged();
    });
}

QImage ResultCardLook::roundedSquare(const QImage& picture, int pixels, double radius)
{
    QImage square(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    if (picture.isNull() || pixels <= 0)
        return square;
    const QSizeF filled = QSizeF(picture.size()).scaled(QSizeF(pixels, pixels), Qt::KeepAspectRatioByExpanding);
    const QRectF target((pixels - filled.width()) / 2, (pixels - filled.height()) / 2, filled.width(), filled.height());
    QPainter painter(&square);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, pixels, pixels), radius, radius);
    painter.setClipPath(shape);
    painter.drawImage(target, picture);
    return square;
}

void ResultCardLook::act(const QString& action)
{
    const std::optional<Job> job = deck().jobs().job(m_job);
    if (!job)
        return;
    // Each may end this card's job, the card with it: copies only.
    ResultActions& actions = deck().actions();
    ResultDeckService& results = deck();
    const std::function<void()> onOpenNow = onOpen;
    if (action == QLatin1String("reply")) {
        actions.openJobPage(*job);
        results.markSeen(*job);
        if (onOpenNow)
            onOpenNow();
    } else if (action == QLatin1String("runAgain")) {
        results.jobs().runAgain(*job);
        results.markSeen(*job);
    } else if (action == QLatin1String("signIn")) {
        actions.primaryAction(*job, onOpenNow);
    } else if (action == QLatin1String("open")) {
        actions.openResult(*job, onOpenNow);
    } else if (action == QLatin1String("skill")) {
        const std::optional<SkillResearch::Outcome> research = m_values.research;
        if (research && research->skill) {
            actions.showSettings(SettingsNavigation::Tab::skills);
            results.markSeen(*job);
            if (onOpenNow)
                onOpenNow();
        } else if (research && actions.research() && actions.research()->researchAgain(job->id)) {
            results.markSeen(*job);
        }
    }
}

void ResultCardLook::sendAnswer(const QString& answer)
{
    const std::optional<Job> job = deck().jobs().job(m_job);
    if (job && deck().jobs().sendNote(job->id, answer))
        deck().markSeen(*job);
}

void ResultCardLook::putAway()
{
    if (const std::optional<Job> job = deck().jobs().job(m_job))
        deck().markSeen(*job);
}

void ResultCardLook::runAgainAll(const QList<Job>& jobs)
{
    const std::optional<Job> job = deck().jobs().job(m_job);
    if (!job)
        return;
    for (const Job& each : jobs)
        deck().jobs().runAgain(each);
    deck().markSeen(*job);
}

} // namespace vimsel
