#include "jobpage/JobPageWindow.h"

#include "jobs/api/ResultDeck.h"
#include "jobs/BackgroundJobs.h"
#include "kit/WindowPlace.h"
#include "kit/overlay/PanelFade.h"
#include "kit/surface/NotchCardPanel.h"
#include "platform/FilePreview.h"
#include "platform/OverlayShaping.h"
#include "platform/SafeFileOpener.h"
#include "screen/api/ScreenElement.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileReader.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QStringDecoder>

#include <utility>

namespace vimsel {

namespace {

const QUrl pageView(QStringLiteral("qrc:/qt/qml/Vimsel/JobPage/qml/PageView.qml"));

QString jobName(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

JobPageWindow::JobPageWindow(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    if (!m_deps.clock)
        m_deps.clock = &platform::Clock::system();
    PageModel::Hooks hooks;
    BackgroundJobs* jobs = m_deps.jobs;
    hooks.outputFile = [jobs](const Job& job, const QString& name) { return jobs->outputFileURL(job, name); };
    hooks.classifyFailure = m_deps.classifyFailure;
    hooks.now = m_deps.now;
    hooks.openFolder = [jobs](const Job& job) { jobs->openOutput(job); };
    hooks.close = [this] { close(); };
    hooks.runAgain = [this](const Job& job) { runAgain(job); };
    hooks.takeFailureAction = m_deps.takeFailureAction;
    hooks.openUrl = m_deps.openUrl;
    hooks.clock = m_deps.clock;
    hooks.dates = m_deps.dates;
    PageActions::Hooks actions;
    actions.continueJob = [jobs](const QUuid& job, const QString& words) { return jobs->continueJob(job, words); };
    actions.followAgain = [this] {
        load();
        startRefresh();
    };
    if (platform::SafeFileOpener* opener = m_deps.opener)
        actions.openFile = [opener](const QString& folder, const QString& name) { opener->openFile(folder, name); };
    if (platform::FilePreview* preview = m_deps.preview)
        actions.preview = [this, preview](const QString& path) { preview->show(path, m_panel ? m_panel->winId() : 0); };
    actions.thumbnails = m_deps.thumbnails;
    actions.copyText = m_deps.copyText;
    actions.openMail = m_deps.openUrl;
    actions.jobFolder = [jobs](const Job& job) { return jobs->folder(job); };
    actions.sendNote = [jobs](const QUuid& job, const QString& words) { return jobs->sendNote(job, words); };
    actions.playSendCue = m_deps.playSendCue;
    actions.downloadImage = m_deps.downloadImage;
    actions.gate = m_deps.gate;
    m_model = std::make_unique<PageModel>(std::move(hooks), std::move(actions));
}

JobPageWindow::~JobPageWindow() = default;

void JobPageWindow::open(const QUuid& job)
{
    m_model->setJobID(job);
    // The views first, so that the rows come to them in steps.
    if (!m_panel)
        makePanel();
    load();
    if (m_panel && !m_panel->isVisible()) {
        placePanel();
        if (!m_deps.shaping || m_deps.shaping->compositing()) {
            PanelFade::in(*m_panel, fadeMilliseconds);
        } else {
            m_panel->setOpacity(1);
            m_panel->show();
            m_panel->raise();
        }
        m_panel->requestActivate();
    }
    startRefresh();
}

void JobPageWindow::load()
{
    const std::optional<QUuid> id = m_model->jobID();
    if (!id)
        return;
    const std::optional<Job> job = m_deps.jobs->job(*id);
    if (!job) {
        logOnce(*id, QStringLiteral("job page: job %1 is not in the list").arg(jobName(*id)));
        return;
    }
    bool oversized = false;
    bool repaired = false;
    const QString text = readPage(*job, oversized, repaired);
    m_model->show(*job, text, oversized, repaired);
    if (job->status != Job::Status::working && (!text.isEmpty() || job->summary))
        stopRefresh();
}

void JobPageWindow::startRefresh()
{
    m_refreshing = true;
    scheduleTick();
}

void JobPageWindow::close()
{
    stopRefresh();
    if (m_panel)
        m_panel->hide();
}

void JobPageWindow::runAgain(const Job& job)
{
    m_deps.jobs->runAgain(job);
    if (hookFilled(bool(m_deps.deck), "job page", "deck"))
        m_deps.deck->markSeen(job.id);
    for (const Job& other : m_deps.jobs->jobs()) {
        if (other.id != job.id && other.status == Job::Status::working && other.title == job.title
            && other.brief == job.brief) {
            open(other.id);
            return;
        }
    }
    close();
}

void JobPageWindow::makePanel()
{
    if (!hookFilled(bool(m_deps.engine), "job page", "engine"))
        return;
    m_panel = std::make_unique<NotchCardPanel>(*m_deps.engine, pageView,
                                               QVariantMap{{QStringLiteral("model"), QVariant::fromValue(m_model.get())}},
                                               true);
    if (!m_panel->card()) {
        diagnosticLog(QStringLiteral("job page: the view did not load: ") + m_panel->error());
        m_panel.reset();
        return;
    }
    m_panel->setTitle(QStringLiteral("Job page"));
    m_panel->setMinimumSize(QSize(minimumWidth, minimumHeight));
    m_panel->setProperty(ScreenElement::realWindowIdentifier, true);
    NotchCardPanel* panel = m_panel.get();
    connect(panel->card(), SIGNAL(dragStarted()), panel, SLOT(startSystemMove()));
    connect(panel->card(), SIGNAL(resizeStarted(int)), this, SLOT(startResize(int)));
    followCompositing();
    if (hookFilled(bool(m_deps.shaping), "job page", "shaping"))
        connect(m_deps.shaping, &platform::OverlayShaping::compositingChanged, this,
                &JobPageWindow::followCompositing);
}

void JobPageWindow::startResize(int edges)
{
    if (m_panel)
        m_panel->startSystemResize(Qt::Edges(edges));
}

void JobPageWindow::followCompositing()
{
    if (!m_panel)
        return;
    const bool blended = !m_deps.shaping || m_deps.shaping->compositing();
    // Without a compositor transparent pixels show black: square corners.
    m_panel->card()->setProperty("rounded", blended);
}

void JobPageWindow::placePanel()
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    m_panel->resize(width, height);
    WindowPlace::put(*m_panel, area.center(), QPoint(area.right() + 1 - width - inset, area.top() + inset));
}

void JobPageWindow::scheduleTick()
{
    QPointer<JobPageWindow> self(this);
    m_timer = m_deps.clock->after(refreshSeconds, [self] {
        if (!self)
            return;
        self->m_timer.reset();
        self->load();
        if (!self->m_timer && self->m_refreshing)
            self->scheduleTick();
    });
}

void JobPageWindow::stopRefresh()
{
    m_refreshing = false;
    m_timer.reset();
}

QString JobPageWindow::readPage(const Job& job, bool& oversized, bool& repaired)
{
    const QString folder = m_deps.jobs->folder(job);
    if (folder.isEmpty())
        return {};
    const SafeFileReader::Result read = SafeFileReader::read(QDir(folder).filePath(QStringLiteral("page.md")), pageLimit);
    const QByteArray last = std::exchange(m_pageBytes, QByteArray());
    if (read.outcome == SafeFileReader::Outcome::missing)
        return {};
    if (!read.isRead()) {
        oversized = read.tooLarge;
        logOnce(job.id, QStringLiteral("job page: page.md of job %1 was not read (%2); the page shows empty")
                            .arg(jobName(job.id), read.tooLarge ? QStringLiteral("over 1 MiB") : read.reason));
        return {};
    }
    // The bytes last decoded for the shown job are not decoded again.
    QString text;
    if (!last.isNull() && read.bytes == last && m_model->job() && m_model->job()->id == job.id) {
        text = m_model->source();
        repaired = m_pageRepaired;
    } else {
        // Bytes that are not UTF-8 become U+FFFD; the page says so.
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder(read.bytes);
        repaired = decoder.hasError();
    }
    m_pageRepaired = repaired;
    if (repaired)
        logOnce(job.id, QStringLiteral("job page: page.md of job %1 is not all UTF-8; shown with the bad bytes replaced")
                            .arg(jobName(job.id)));
    else
        m_logged.remove(jobName(job.id));
    m_pageBytes = read.bytes.isNull() ? QByteArray("") : read.bytes;
    return text;
}

void JobPageWindow::logOnce(const QUuid& job, const QString& line)
{
    if (m_logged.contains(jobName(job)))
        return;
    m_logged.insert(jobName(job));
    diagnosticLog(line);
}

} // namespace vimsel
