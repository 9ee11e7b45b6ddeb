// The update window per moment: what its model says, and the loaded view
// (offscreen): width by moment, the toggle, the buttons and the progress bar.

#include "QuickItems.h"

#include "updates/UpdateFlow.h"
#include "updates/UpdateWindowController.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <cmath>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin is dropped by the linker unless something refers to it. These
// macros make that reference and must stay at global scope, outside the namespaces below.
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_UpdatesPlugin)

using namespace vimsel;

namespace {

// Returns a fresh value each time, so a test can alter its copy without touching the others. The
// date is noon UTC, which keeps the calendar day at 4 March in zones up to eleven hours either
// side.
UpdateRelease release163()
{
    UpdateRelease release;
    release.version = QStringLiteral("1.6.3");
    release.build = QStringLiteral("640");
    release.date = QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);
    ReleaseNotes notes;
    notes.summary = QStringLiteral("A calmer Vimsel.");
    notes.sections = {{QStringLiteral("New"), {QStringLiteral("A"), QStringLiteral("B")}}};
    release.notes = notes;
    return release;
}

// Keeps the order of the buttons, which the tests compare too. An entry without a label gives an
// empty string, so the count still matches.
QStringList labels(const QVariantList& buttons)
{
    QStringList out;
    for (const QVariant& button : buttons)
        out << button.toMap().value(QStringLiteral("label")).toString();
    return out;
}

// Searches from the window's content item, so the window must not be null. Callers that can run
// before the view has loaded check or poll the result.
QQuickItem* find(QQuickWindow* window, const char* name)
{
    return test::findItem(window->contentItem(), QString::fromLatin1(name));
}

} // namespace

// Drives one UpdateFlow through its moments and reads the result on two levels: the model's texts
// and flags at once, and the loaded QML items by polling. init builds a new engine, flow and
// controller for each run, with a fixed version and clock, and cleanup takes them down. The flow's
// callbacks write to m_actions and the toggle's service writes to m_automatic, so a test can see
// what a click or a model call reached. Most model tests never show the window; those about
// layout, clicks and closing do.
class TestUpdateWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init and cleanup by name around each test and around each row of a data table,
    // so no moment carries over from one row to the next.
    void init();
    void cleanup();
    void eachMoment_data();
    void eachMoment();
    void theReleasePage();
    void theProgressBar_data();
    void theProgressBar();
    void theNotesBox();
    void longWordsWrapInsideTheNotesBox();
    void theViewFollowsTheMoment();
    void closingCallsOnCloseButClosingByTheDriverDoesNot();

private:
    // The controller is built from references to the engine and the flow, so it is declared last:
    // members are destroyed in reverse order.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<UpdateFlow> m_flow;
    std::unique_ptr<UpdateWindowController> m_window;
    // Stands in for the stored setting behind the toggle; the service callbacks in init read and
    // write it.
    bool m_automatic = false;
    // Names of the flow callbacks that ran, in order, so a comparison with a list also catches a
    // second or unwanted call.
    QStringList m_actions;
};

void TestUpdateWindow::init()
{
    m_engine = std::make_unique<QQmlEngine>();
    // Modules compiled into the binary sit under this resource folder, where the engine has to
    // look for them.
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The host given here comes back in the "Asking ..." sentence of the checking row.
    m_flow = std::make_unique<UpdateFlow>(QStringLiteral("updates.vimsel.com"));
    m_actions.clear();
    m_flow->onInstall = [this] { m_actions << "install"; };
    m_flow->onOpenInfo = [this] { m_actions << "openInfo"; };
    m_flow->onClose = [this] { m_actions << "close"; };
    UpdateWindowModel::Services services;
    services.versionText = [] { return QStringLiteral("1.6.2"); };
    // Fixed at 15:00 on 4 March, so the check at 14:05 in the table reads as today.
    services.now = [] { return QDateTime(QDate(2026, 3, 4), QTime(15, 0)); };
    services.automaticDownloads = [this] { return m_automatic; };
    services.setAutomaticDownloads = [this](bool on) { m_automatic = on; };
    m_window = std::make_unique<UpdateWindowController>(*m_flow, *m_engine, services);
}

void TestUpdateWindow::cleanup()
{
    // The controller goes first, while the flow and engine it refers to still exist.
    m_window.reset();
    m_flow.reset();
    m_engine.reset();
}

void TestUpdateWindow::eachMoment_data()
{
    // The column type is the optional, and QtTest wants an exact match, so each row wraps its
    // moment in std::optional rather than streaming it bare.
    QTest::addColumn<std::optional<UpdateMoment>>("moment");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("problem");
    QTest::addColumn<QStringList>("buttons");
    const QStringList found{"Skip this version", "Remind me tomorrow", "Install and relaunch"};
    // With no moment set the page is still valid: narrow, with empty texts and no buttons.
    QTest::newRow("none") << std::optional<UpdateMoment>() << 500 << "" << "" << false << QStringList();
    QTest::newRow("found") << std::optional(UpdateMoment::found(release163(), false)) << 640 << "Vimsel 1.6.3 is ready."
                           << "You have 1.6.2. This is 1.6.3 (640), released 4 Mar 2026." << false << found;
    // The same page as the row above; whether the download is done shows only in the toggle, which
    // theReleasePage covers.
    QTest::newRow("found downloaded") << std::optional(UpdateMoment::found(release163(), true)) << 640
                                      << "Vimsel 1.6.3 is ready." << "You have 1.6.2. This is 1.6.3 (640), released 4 Mar 2026."
                                      << false << found;
    // Downloading keeps the wide page and texts of the found moment but has no buttons in this
    // list; cancelling is reported apart, through progressCancels.
    QTest::newRow("downloading") << std::optional(UpdateMoment::downloading(release163(), 0.5, std::nullopt)) << 640
                                 << "Vimsel 1.6.3 is ready." << "You have 1.6.2. This is 1.6.3 (640), released 4 Mar 2026."
                                 << false << QStringList();
    QTest::newRow("up to date") << std::optional(UpdateMoment::upToDate(QDateTime(QDate(2026, 3, 4), QTime(14, 5))))
                                << 500 << "You're up to date." << "Vimsel 1.6.2 is the newest version. Checked today at 14:05."
                                << false << QStringList();
    // The reason is shown word for word as the text, and isn't marked as a problem.
    QTest::newRow("newest for this computer")
        << std::optional(UpdateMoment::newestForThisComputer(QStringLiteral("Vimsel 1.7.0 is made for another system.")))
        << 500 << "You're on the newest Vimsel for this computer." << "Vimsel 1.7.0 is made for another system." << false
        << QStringList();
    QTest::newRow("check failed") << std::optional(UpdateMoment::checkFailed(QStringLiteral("x didn't answer.")))
                                  << 500 << "Couldn't check for updates." << "x didn't answer." << true
                                  << QStringList{"Try again"};
    QTest::newRow("install failed") << std::optional(UpdateMoment::installFailed(release163(), QStringLiteral("why")))
                                    << 500 << "Vimsel 1.6.3 didn't install." << "why" << true
                                    << QStringList{"Later", "Download again"};
    // Without a release there is no version to name, so the title falls back to a general one; the
    // buttons stay the same.
    QTest::newRow("install failed without a release")
        << std::optional(UpdateMoment::installFailed(std::nullopt, QStringLiteral("why"))) << 500
        << "The update didn't install." << "why" << true << QStringList{"Later", "Download again"};
    QTest::newRow("checking") << std::optional(UpdateMoment::checking()) << 500 << "Checking for updates\u2026"
                              << "Asking updates.vimsel.com for the newest version." << false << QStringList{"Cancel"};
}

void TestUpdateWindow::eachMoment()
{
    QFETCH(std::optional<UpdateMoment>, moment);
    QFETCH(int, width);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, problem);
    QFETCH(QStringList, buttons);
    // Applies to the whole process, not just this row.
    qputenv("TZ", "UTC");
    m_flow->setMoment(moment);
    // The model is read straight after setMoment with no event loop in between, so it has to be up
    // to date by the time that call returns.
    UpdateWindowModel& model = m_window->model();
    QCOMPARE(model.pageWidth(), width);
    QCOMPARE(model.title(), title);
    QCOMPARE(model.subtitle(), text);
    QCOMPARE(model.problem(), problem);
    QCOMPARE(labels(model.buttons()), buttons);
    m_window->show(false);
    QVERIFY(m_window->window());
    // The view may need several turns of the event loop to settle, so the width is polled for up
    // to 20 seconds instead of compared once.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->window()->width(), width, 20000);
}

void TestUpdateWindow::theReleasePage()
{
    UpdateWindowModel& model = m_window->model();
    UpdateRelease release = release163();
    m_flow->setMoment(UpdateMoment::found(release, false));
    QVERIFY(model.showsToggle());
    // Goes the whole way round: the model must pass the change to the service callback, seen in
    // m_automatic, and report it back through toggleOn.
    model.setToggle(true);
    QVERIFY(m_automatic && model.toggleOn());
    // Downloaded, or only information: no toggle.
    m_flow->setMoment(UpdateMoment::found(release, true));
    QVERIFY(!model.showsToggle());
    release.informationOnly = true;
    release.infoURL = QUrl(QStringLiteral("https://vimsel.com/download/"));
    m_flow->setMoment(UpdateMoment::found(release, false));
    QVERIFY(!model.showsToggle());
    // For a release that is only information the last button opens a page instead of installing.
    QCOMPARE(labels(model.buttons()).last(), QStringLiteral("Open the download page"));
    // act takes the action's name, not the button's label, and the list must hold that single
    // call.
    model.act(QStringLiteral("openInfo"));
    QCOMPARE(m_actions, QStringList{"openInfo"});
    // No date; a build that is the version or empty.
    release.date.reset();
    // A build equal to the version would read "1.6.3 (1.6.3)", so the brackets are left out, as
    // they are for an empty build. Without a date the "released" part goes too.
    release.build = QStringLiteral("1.6.3");
    m_flow->setMoment(UpdateMoment::found(release, false));
    QCOMPARE(model.subtitle(), QStringLiteral("You have 1.6.2. This is 1.6.3."));
    release.build.clear();
    m_flow->setMoment(UpdateMoment::found(release, false));
    QCOMPARE(model.subtitle(), QStringLiteral("You have 1.6.2. This is 1.6.3."));
}

void TestUpdateWindow::theProgressBar_data()
{
    QTest::addColumn<std::optional<UpdateMoment>>("moment");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("fill");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("note");
    const QString relaunch = QStringLiteral("Vimsel relaunches on its own when the install is done.");
    const UpdateRelease r = release163();
    // An unknown fraction still draws a sliver of 0.02 so the bar doesn't look empty, but shows no
    // percentage at all.
    QTest::newRow("no fraction") << std::optional(UpdateMoment::downloading(r, std::nullopt, std::nullopt))
                                 << "Downloading 1.6.3" << 0.02 << "" << relaunch;
    // The bar and the number part ways here: 0.004 is drawn as the least fill, 0.02, while the
    // text says 0%.
    QTest::newRow("a sliver") << std::optional(UpdateMoment::downloading(r, 0.004, std::nullopt))
                              << "Downloading 1.6.3 \u00B7 0%" << 0.02 << "0%" << relaunch;
    // 1.2 is held to a full bar and 100%. A time left goes in front of the relaunch sentence, with
    // one space between.
    QTest::newRow("over full") << std::optional(UpdateMoment::downloading(r, 1.2, QStringLiteral("About a minute left.")))
                               << "Downloading 1.6.3 \u00B7 100%" << 1.0 << "100%"
                               << "About a minute left. " + relaunch;
    QTest::newRow("not a number") << std::optional(UpdateMoment::downloading(r, std::nan(""), std::nullopt))
                                  << "Downloading 1.6.3 \u00B7 0%" << 0.02 << "0%" << relaunch;
    // Installing counts as full though no fraction is given, and its label has an ellipsis instead
    // of a percentage.
    QTest::newRow("installing") << std::optional(UpdateMoment::installing(r, std::nullopt)) << "Installing 1.6.3\u2026"
                                << 1.0 << "100%" << relaunch;
}

void TestUpdateWindow::theProgressBar()
{
    QFETCH(std::optional<UpdateMoment>, moment);
    QFETCH(QString, label);
    QFETCH(double, fill);
    QFETCH(QString, value);
    QFETCH(QString, note);
    m_flow->setMoment(moment);
    UpdateWindowModel& model = m_window->model();
    QVERIFY(model.showsProgress());
    QCOMPARE(model.progressLabel(), label);
    // QCOMPARE on doubles allows a tiny relative difference, so the fill needn't match bit for
    // bit.
    QCOMPARE(model.progressFill(), fill);
    QCOMPARE(model.progressValue(), value);
    QCOMPARE(model.progressNote(), note);
    // Every row holds a moment, so reading its kind is valid. The installing row expects false:
    // that step can't be cancelled.
    QCOMPARE(model.progressCancels(), moment->kind == UpdateMoment::Kind::downloading);
}

void TestUpdateWindow::theNotesBox()
{
    UpdateWindowModel& model = m_window->model();
    UpdateRelease release = release163();
    // The box tells three empty states apart: notes not there yet, notes that failed to load, and
    // notes that arrived with nothing in them. Each change to the local release is sent again with
    // setMoment before the model is read.
    release.notes.reset();
    m_flow->setMoment(UpdateMoment::found(release, false));
    QCOMPARE(model.notesEmptyText(), QStringLiteral("Loading what changed\u2026"));
    release.notesFailed = true;
    m_flow->setMoment(UpdateMoment::found(release, false));
    QCOMPARE(model.notesEmptyText(), QStringLiteral("The notes for this version didn't load. It installs the same way."));
    release.notesFailed = false;
    // An empty ReleaseNotes is a value, unlike the reset optional above, so the text changes from
    // loading to none.
    release.notes = ReleaseNotes();
    m_flow->setMoment(UpdateMoment::found(release, false));
    QCOMPARE(model.notesEmptyText(), QStringLiteral("No notes came with this version."));
    // A summary alone: no empty line, no scrolling.
    release.notes->summary = QStringLiteral("Only this.");
    m_flow->setMoment(UpdateMoment::found(release, false));
    QCOMPARE(model.notesEmptyText(), QString());
    QVERIFY(!model.notesScroll());
    // Eight items fit; nine scroll.
    release.notes->sections = {{QStringLiteral("New"), QStringList(5, QStringLiteral("x"))},
                               {QString(), QStringList(3, QStringLiteral("y"))}};
    m_flow->setMoment(UpdateMoment::found(release, false));
    QVERIFY(!model.notesScroll());
    // The limit counts items over all sections: 5 + 3 = 8 fit, and a fourth in the second section
    // makes 9.
    release.notes->sections[1].items << QStringLiteral("z");
    m_flow->setMoment(UpdateMoment::found(release, false));
    QVERIFY(model.notesScroll());
    // The model puts section titles in capitals; the release itself says "New".
    QCOMPARE(model.notesSections().first().toMap().value(QStringLiteral("title")).toString(), QStringLiteral("NEW"));
}

// Notes of words longer than a line (an address, a run of letters) stay
// inside the box.
void TestUpdateWindow::longWordsWrapInsideTheNotesBox()
{
    UpdateRelease release = release163();
    ReleaseNotes notes;
    // None of these strings has a space, so wrapping at words alone would leave them on one line
    // and run past the edge. The item is 240 characters long, like the summary.
    notes.summary = QString(240, u'x');
    notes.sections = {{QString(40, u'W'), {QStringLiteral("https://example.com/") + QString(220, u'a')}}};
    release.notes = notes;
    m_flow->setMoment(UpdateMoment::found(release, false));
    m_window->show(false);
    QQuickWindow* window = m_window->window();
    QVERIFY(window);
    // The item is waited for first, as the notes may not be built when show returns.
    QTRY_VERIFY_WITH_TIMEOUT(find(window, "item"), 20000);
    for (const char* name : {"summary", "sectionTitle", "item"}) {
        QQuickItem* text = find(window, name);
        QVERIFY2(text && text->isVisible(), name);
        // A width of 0 means the layout hasn't run yet, and the comparison below would say nothing
        // about wrapping.
        QTRY_VERIFY2_WITH_TIMEOUT(text->width() > 0, name, 20000);
        // contentWidth is the width of the laid out text, which can exceed the item's own. Half a
        // pixel is allowed for fractional text metrics.
        QVERIFY2(text->property("contentWidth").toReal() <= text->width() + 0.5,
                 qPrintable(QStringLiteral("%1: %2 wide in %3").arg(QLatin1String(name))
                                .arg(text->property("contentWidth").toReal()).arg(text->width())));
        // More than one line proves the text wrapped and wasn't just cut off. The title of 40
        // letters may fit on one line, so it is let off.
        QVERIFY2(text->property("lineCount").toInt() > 1 || QLatin1String(name) == "sectionTitle", name);
    }
}

void TestUpdateWindow::theViewFollowsTheMoment()
{
    m_flow->setMoment(UpdateMoment::found(release163(), false));
    m_window->show(true);
    QQuickWindow* window = m_window->window();
    QVERIFY(window);
    QCOMPARE(window->title(), QStringLiteral("Software update"));
    QTRY_COMPARE_WITH_TIMEOUT(window->width(), 640, 20000);
    auto* install = find(window, "install");
    QVERIFY(install && install->isVisible());
    QVERIFY(find(window, "toggleBox")->isVisible());
    // The progress track already exists on this page, only hidden, so the null check isn't needed
    // here.
    QVERIFY(!find(window, "progressTrack")->isVisible());
    QCOMPARE(find(window, "title")->property("text").toString(), QStringLiteral("Vimsel 1.6.3 is ready."));
    // Clicking the brand button runs the flow's action.
    QTest::mouseClick(window, Qt::LeftButton, {},
                      install->mapToScene(QPointF(install->width() / 2, install->height() / 2)).toPoint());
    QCOMPARE(m_actions, QStringList{"install"});

    const int foundHeight = window->height();
    m_flow->setMoment(UpdateMoment::downloading(release163(), 0.5, std::nullopt));
    m_window->fitToContent();
    // Tests for null before asking for visibility, since this expression is evaluated again and
    // again while the view changes.
    QTRY_VERIFY_WITH_TIMEOUT(find(window, "progressTrack") && find(window, "progressTrack")->isVisible(), 20000);
    auto* fill = find(window, "progressFill");
    // The fill is measured against its track, so the moment's 0.5 must come out as half of it,
    // whatever the track's width in pixels.
    QTRY_COMPARE_WITH_TIMEOUT(fill->width(), find(window, "progressTrack")->width() * 0.5, 20000);
    // Fitted to the new content, the top edge where it was.
    QQuickItem* content = window->contentItem()->childItems().first();
    // Window heights are whole pixels, so a fractional content height is rounded up: 412.3 would
    // need 413, and rounding down would clip the last row.
    QTRY_COMPARE_WITH_TIMEOUT(window->height(), int(std::ceil(content->implicitHeight())), 20000);
    QVERIFY(window->height() > 0 && foundHeight > 0);

    m_flow->setMoment(UpdateMoment::checkFailed(QStringLiteral("updates.vimsel.com didn't answer.")));
    // The same window goes back to the narrow page; it isn't closed and shown again for the new
    // moment.
    QTRY_COMPARE_WITH_TIMEOUT(window->width(), 500, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(find(window, "problem") && find(window, "problem")->isVisible(), 20000);
}

void TestUpdateWindow::closingCallsOnCloseButClosingByTheDriverDoesNot()
{
    int closed = 0;
    // This is the controller's own callback, separate from the flow's onClose that init sets.
    m_window->onClose = [&closed] { ++closed; };
    m_flow->setMoment(UpdateMoment::checking());
    m_window->show(false);
    QVERIFY(m_window->window());
    // Closing through the controller drops the window without calling onClose, so code that closes
    // it itself isn't told that the user did.
    m_window->close();
    QCOMPARE(closed, 0);
    QVERIFY(!m_window->window());
    m_window->show(false);
    // QWindow::close stands for the user closing the window and returns true once the close is
    // accepted. onClose must run exactly once, and the controller must let go of the window here
    // as well.
    QVERIFY(m_window->window()->close());
    QCOMPARE(closed, 1);
    QVERIFY(!m_window->window());
}

QTEST_MAIN(TestUpdateWindow)
#include "tst_updatewindow.moc"
