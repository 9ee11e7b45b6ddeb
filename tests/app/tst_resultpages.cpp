// Finished jobs' pages opened again and again in the composed application:
// from the home panel's front card (Open, then Reply) and from the
// job-finished notice, with ordinary pages and with hostile ones (a title
// under 200,000 combining marks, 240 paragraphs of brackets). Each open
// waits until the page has drawn every row and the home panel has closed,
// so that every animation and timer of both ran while the page laid out.
// A video output has its thumbnail on the front card.

#include "KeyringDaemon.h"
#include "LogTail.h"
#include "Prerequisite.h"
#include "PulseFixture.h"
#include "ScopedEnv.h"
#include "TempDataFolder.h"
#include "VideoClips.h"
#include "AccountPeer.h"

#include "app/compose/JobsComposition.h"
#include "app/ShellComposition.h"
#include "jobpage/JobPageWindow.h"
#include "jobs/BackgroundJobs.h"
#include "jobs/JobNotice.h"
#include "kit/OutsideText.h"
#include "kit/surface/NotchCardPanel.h"
#include "notch/HomePanelController.h"
#include "notch/HomePanelWindow.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace vimsel;

namespace {

// The first shown item named `name` under `item`.
QQuickItem* shown(QQuickItem* item, const QString& name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = shown(child, name))
            return found;
    return nullptr;
}

// The card panel that shows `model`.
NotchCardPanel* panelShowing(const QObject* model)
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* panel = qobject_cast<NotchCardPanel*>(window);
        if (panel && panel->card() && panel->card()->property("model").value<QObject*>() == model)
            return panel;
    }
    return nullptr;
}

QByteArray repeated(const QByteArray& piece, int times)
{
    QByteArray out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

struct Seeded {
    QString title;
    QByteArray page;
};

} // namespace

class TestResultPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void pagesOpenFromTheHomePanelAndTheNotice();

private:
    // Clicks the shown item named `name` on the home panel's front card once
    // the panel is open with `job` in front; empty then, else what it found.
    QString clickFrontCard(HomePanelController& home, const QString& job, const QString& name);
    // Waits until the page shows `job` whole, every row made and drawn;
    // empty then, else what it showed.
    QString pageShows(JobPageWindow& page, const Job& job);

    std::unique_ptr<test::TempDataFolder> m_data;
    std::unique_ptr<test::ScopedEnv> m_config;
    std::unique_ptr<test::KeyringDaemon> m_keyring;
    std::unique_ptr<test::PulseFixture> m_pulse;
    std::unique_ptr<test::AccountPeer> m_peer;
    std::unique_ptr<ShellComposition> m_composition;
    std::optional<AppServices> m_services;
    QList<Seeded> m_seeded;
};

void TestResultPages::initTestCase()
{
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        VIMSEL_MISSING_PREREQUISITE("needs an X server (run under scripts/with-own-display)");
    m_data = std::make_unique<test::TempDataFolder>();
    m_config = std::make_unique<test::ScopedEnv>("VIMSEL_CONFIG_DIR", m_data->file(QStringLiteral("config")).toUtf8());
    m_keyring = std::make_unique<test::KeyringDaemon>();
    if (!m_keyring->start())
        VIMSEL_MISSING_PREREQUISITE("no keyring: " + m_keyring->error().toUtf8());
    m_pulse = std::make_unique<test::PulseFixture>();
    if (!m_pulse->isRunning())
        VIMSEL_MISSING_PREREQUISITE("no sound server: " + m_pulse->errorString().toUtf8());
    m_peer = std::make_unique<test::AccountPeer>();
    Settings settings = Store::shared().settings();
    settings.cloudURL = QStringLiteral("http://127.0.0.1:%1").arg(m_peer->port());
    Store::shared().setSettings(settings);

    // Finished jobs, newest first on the deck; the hostile pages among the
    // ordinary ones.
    const QByteArray marks = QString(200000, QChar(0x0301)).toUtf8();
    const QByteArray fewerMarks = QString(50000, QChar(0x0301)).toUtf8();
    m_seeded = {
        {QStringLiteral("Marks"), "# a" + marks + "\n> Under the marks\n"},
        {QStringLiteral("Plain"), "# Plain\n> An answer\nA paragraph with **bold** words.\n"},
        {QStringLiteral("Brackets"), "# Brackets\n" + repeated(repeated("[", 1000) + "\n\n", 240)},
        {QStringLiteral("Fewer marks"), "# b" + fewerMarks + "\n- a bullet\n"},
        {QStringLiteral("Links"), "# Links\n" + repeated("A [link](https://example.com/a) and <https://example.org> and "
                                                         "*stress* here.\n\n", 60)},
        {QStringLiteral("Autolinks"), "# Autolinks\n" + repeated(repeated("<a:", 333) + "\n\n", 240)},
    };
    QList<Job> jobs;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (qsizetype i = 0; i < m_seeded.size(); ++i) {
        Job job;
        job.title = m_seeded[i].title;
        job.brief = QStringLiteral("Look into ") + m_seeded[i].title;
        job.folderName = QStringLiteral("job-%1").arg(i);
        job.status = Job::Status::done;
        job.started = now.addSecs(-600 - i * 60);
        job.finished = now.addSecs(-i * 60);
        job.summary = QStringLiteral("Done.");
        QVERIFY(QDir().mkpath(m_data->file(QStringLiteral("jobs/%1/output").arg(job.folderName))));
        m_data->writeFile(QStringLiteral("jobs/%1/page.md").arg(job.folderName), m_seeded[i].page);
        jobs.append(job);
    }
    // A movie as the only output of the newest job, without a page.
    Job movie = jobs.first();
    movie.id = QUuid::createUuid();
    movie.title = QStringLiteral("Clip");
    movie.folderName = QStringLiteral("clip");
    movie.finished = now.addSecs(30);
    movie.outputs = {QStringLiteral("clip.mp4")};
    QVERIFY(QDir().mkpath(m_data->file(QStringLiteral("jobs/clip/output"))));
    if (!test::VideoClips::make(m_data->file(QStringLiteral("jobs/clip/output/clip.mp4")), 3, false))
        VIMSEL_MISSING_PREREQUISITE("no ffmpeg program to make a movie");
    jobs.prepend(movie);
    m_data->writeFile(QStringLiteral("jobs/jobs.json"), Job::encodeList(jobs));
    Preferences::shared().setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));

    ShellComposition::Options options;
    options.libraryPort = 0;
    m_composition = std::make_unique<ShellComposition>(options);
    m_services = m_composition->services();
    m_services->results.createResultDeck();
}

void TestResultPages::cleanupTestCase()
{
    m_services.reset();
    m_composition.reset();
}

QString TestResultPages::clickFrontCard(HomePanelController& home, const QString& job, const QString& name)
{
    auto* window = dynamic_cast<HomePanelWindow*>(home.surface());
    QQuickItem* button = nullptr;
    QString front;
    // The panel opened all the way, with the job in front.
    const bool ready = QTest::qWaitFor(
        [&] {
            QQuickItem* card = window ? shown(window->content(), QStringLiteral("frontCard")) : nullptr;
            QQuickItem* title = shown(card, QStringLiteral("title"));
            front = title ? title->property("text").toString() : QString();
            button = shown(card, name);
            return window->isExposed() && home.morph().reveal() > 0.999 && front == OutsideText::isolated(job) && button;
        },
        60000);
    if (!ready)
        return QStringLiteral("no %1 on the front card of %2 (in front: %3)").arg(name, job, front);
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    return {};
}

QString TestResultPages::pageShows(JobPageWindow& page, const Job& job)
{
    QString state;
    const bool whole = QTest::qWaitFor(
        [&] {
            NotchCardPanel* panel = page.panel();
            QQuickItem* body = panel ? shown(panel->card(), QStringLiteral("pageBody")) : nullptr;
            int rows = 0;
            for (QQuickItem* child : body ? body->childItems() : QList<QQuickItem*>())
                rows += child->objectName().startsWith(QLatin1String("row:")) && child->height() > 0 ? 1 : 0;
            state = QStringLiteral("%1: page of %2, %3 exposed, %4 of %5 rows drawn")
                        .arg(job.title, page.model().title(), panel && panel->isExposed() ? "" : "not")
                        .arg(rows)
                        .arg(page.model().rows()->rowCount());
            return panel && panel->isExposed() && page.model().jobID() == job.id && rows > 0
                && rows == page.model().rows()->rowCount();
        },
        120000);
    return whole ? QString() : state;
}

void TestResultPages::pagesOpenFromTheHomePanelAndTheNotice()
{
    auto* home = dynamic_cast<HomePanelController*>(m_services->notch.homePanel);
    auto* page = dynamic_cast<JobPageWindow*>(m_services->jobs.page);
    auto* jobs = dynamic_cast<BackgroundJobs*>(m_services->jobs.manager);
    QVERIFY(home && page && jobs);
    QList<Job> finished;
    for (const Seeded& seeded : std::as_const(m_seeded))
        for (const Job& job : jobs->jobs())
            if (job.title == seeded.title)
                finished.append(job);
    QCOMPARE(finished.size(), m_seeded.size());

    // The movie's card shows its first picture.
    home->show(true, HomePanel::Page::Home);
    auto* window = dynamic_cast<HomePanelWindow*>(home->surface());
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(shown(shown(window->content(), "frontCard"), QStringLiteral("thumbnail")), 60000);
    QCOMPARE(clickFrontCard(*home, QStringLiteral("Clip"), QStringLiteral("close")), QString());

    // From the home panel: the front card's Open, then Reply; each puts its
    // result away, so the next job comes to the front.
    for (qsizetype i = 0; i < finished.size(); ++i) {
        home->show(true, HomePanel::Page::Home);
        QCOMPARE(clickFrontCard(*home, finished[i].title,
                                i % 2 ? QStringLiteral("button:Reply") : QStringLiteral("button:Open")),
                 QString());
        QCOMPARE(pageShows(*page, finished[i]), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 30000);
        page->close();
    }
    // The hostile title is cut to what it may hold.
    page->open(finished.first().id);
    QCOMPARE(pageShows(*page, finished.first()), QString());
    QVERIFY(page->model().blocks().first().block.as<PageBlock::Title>()->text.size() <= 240);
    page->close();

    // From the notice: Return opens the shown job's page. The notice's card
    // has its size once it drew.
    test::LogTail log;
    JobNotice& notice = m_composition->jobCards().notice();
    for (const Job& job : std::as_const(finished)) {
        notice.show(job, false);
        NotchCardPanel* card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = panelShowing(&notice)) && card->isExposed(), 30000);
        QVERIFY(notice.handleKey(Qt::Key_Return));
        QCOMPARE(pageShows(*page, job), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!notice.isUp(), 30000);
        page->close();
    }
    DiagnosticLog::shared().flush();
    QVERIFY2(log.lines().filter(QStringLiteral("measures 0")).isEmpty(), qPrintable(log.lines().join(u'\n')));
}

QTEST_MAIN(TestResultPages)
#include "tst_resultpages.moc"
