// The composed app's sketch panel Save, clicked on the screen: a sketch
// drawn as Talk draws it, in the real runner, is filed in the Library with
// its picture; its panel's Save writes the model, the picture and the
// program into Documents, stars the Library item and shows the folder in the
// file manager. Shown again from the Library page while it shows, it takes
// its own place; beside two more it stays on the screen. On a full disk
// Save says so and stars nothing; a Save and then a close at once still
// saves and says so. Shown again after a close, it saves again. The app
// lives on through all of it.

#include "FileManagerStandIn.h"
#include "KeyringDaemon.h"
#include "PrivateDesktop.h"
#include "ScopedEnv.h"
#include "SettingsPageWindow.h"
#include "SmallDisk.h"
#include "TempDataFolder.h"

#include "app/AppDelegate.h"
#include "app/ShellComposition.h"
#include "app/views/ShellWindows.h"
#include "kit/surface/NotchCardPanel.h"
#include "library/api/Library.h"
#include "library/page/LibraryPageModel.h"
#include "screen/Companion.h"
#include "settingsui/SettingsShellModel.h"
#include "sketches/api/SketchRuntime.h"
#include "sketches/stage/SketchStage.h"

#include <QApplication>
#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace vimsel;

namespace {

const QString program = QStringLiteral("box({size: [1, 1, 1], color: '#e02020'})\n");

std::optional<LibraryItem> filed(Library& library, const QString& id)
{
    for (const LibraryItem& item : library.items()) {
        if (item.isSketch() && item.sourceID == id)
            return item;
    }
    return std::nullopt;
}

QString sketchesFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Vimsel Sketches"));
}

QStringList savedFolders()
{
    return QDir(sketchesFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QString framesOf(SketchStage& stage)
{
    QStringList frames;
    for (const QString& id : stage.openIds()) {
        const QRect at = stage.panel(id)->geometry();
        frames << QStringLiteral("%1 %2,%3 %4x%5").arg(id).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
    }
    return frames.join(QStringLiteral("; "));
}

} // namespace

class TestSketchSave : public QObject {
    Q_OBJECT

public:
    explicit TestSketchSave(test::XServer& server) : m_server(server) {}

private Q_SLOTS:
    void initTestCase();
    void savedFromThePanelAndStarredInTheLibrary();

private:
    // Clicks the panel's Save once it shows and the bubble of the last one
    // is gone, until the sketch hears it.
    void pressSave(SketchStage& stage, const QString& id, Companion& companion);
    // Presses Save and waits for what it says.
    void clickSave(SketchStage& stage, const QString& id, Companion& companion);

    test::XServer& m_server;
    std::unique_ptr<test::TempDataFolder> m_data;
    std::unique_ptr<test::ScopedEnv> m_config;
    std::unique_ptr<test::KeyringDaemon> m_keyring;
};

void TestSketchSave::initTestCase()
{
    m_data = std::make_unique<test::TempDataFolder>();
    m_config = std::make_unique<test::ScopedEnv>("VIMSEL_CONFIG_DIR", m_data->file(QStringLiteral("config")).toUtf8());
    // A private home and session bus.
    m_keyring = std::make_unique<test::KeyringDaemon>();
    if (!m_keyring->start())
        VIMSEL_MISSING_PREREQUISITE("no keyring: " + m_keyring->error().toUtf8());
}

void TestSketchSave::pressSave(SketchStage& stage, const QString& id, Companion& companion)
{
    auto* panel = qobject_cast<NotchCardPanel*>(stage.panel(id));
    QVERIFY(panel);
    // The card's content comes after the panel's first frame, laid out
    // where it is clicked once a frame with it is drawn (the scene comes
    // after that one).
    const auto saveButton = [panel] { return panel->card()->findChild<QQuickItem*>(QStringLiteral("sketchSave")); };
    QTRY_VERIFY_WITH_TIMEOUT(panel->isExposed() && stage.staged(id)->sceneShown() && !stage.staged(id)->isBuilding()
                                 && saveButton() && saveButton()->isVisible(),
                             60000);
    // The last bubble by the pointer is gone, so that it covers nothing and
    // the next one is this Save's.
    QTRY_VERIFY_WITH_TIMEOUT(!companion.bubbleShown() && companion.bubble()->opacity() == 0, 30000);
    QQuickItem* save = saveButton();
    QSignalSpy asked(stage.staged(id), &StagedSketch::saveRequested);
    // A click that lands while the window manager still places the panel
    // reaches no button; the user clicks again.
    for (int tries = 0; tries < 10 && asked.isEmpty(); ++tries) {
        test::clickItem(m_server, panel, save);
        asked.wait(5000);
    }
    QVERIFY2(!asked.isEmpty(), qPrintable(QStringLiteral("panel %1,%2").arg(panel->x()).arg(panel->y())));
}

void TestSketchSave::clickSave(SketchStage& stage, const QString& id, Companion& companion)
{
    pressSave(stage, id, companion);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY2_WITH_TIMEOUT(stage.staged(id)->saved(), qPrintable(QStringLiteral("bubble %1")
        .arg(companion.bubble()->text())), 60000);
    QCOMPARE(companion.bubble()->text(), QStringLiteral("Saved to Vimsel Sketches."));
}

void TestSketchSave::savedFromThePanelAndStarredInTheLibrary()
{
    test::FileManagerStandIn files;
    QVERIFY(files.registerOnBus());
    ShellComposition::Options options;
    options.libraryPort = 0;
    ShellComposition composition(options);
    AppServices services = composition.services();
    AppDelegate delegate(services);
    composition.attach(delegate);
    delegate.applicationDidFinishLaunching();
    Library* library = services.library.library;
    auto* stage = dynamic_cast<SketchStage*>(services.sketches.manager);
    auto* companion = dynamic_cast<Companion*>(services.screen.companionCursor);
    QVERIFY(library && stage && companion && companion->bubble());

    // Drawn as Talk draws it: filed with a picture of its panel.
    Sketch* sketch = stage->start(QStringLiteral("cube"), QStringLiteral("Cube"), false, QRectF(0, 0, 1440, 900));
    QVERIFY(sketch && sketch->runtime());
    sketch->runtime()->feed(program);
    sketch->finish();
    clickSave(*stage, QStringLiteral("cube"), *companion);
    std::optional<LibraryItem> item = filed(*library, QStringLiteral("cube"));
    QVERIFY(item);
    QVERIFY(item->saved);
    QCOMPARE(item->payload, program);
    const std::optional<QImage> thumbnail = library->thumbnail(item->id);
    QVERIFY(thumbnail && !thumbnail->isNull());

    const QStringList saved = savedFolders();
    QCOMPARE(saved.size(), 1);
    const QDir folder(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                          .filePath(QStringLiteral("Vimsel Sketches/") + saved.first()));
    QVERIFY(saved.first().startsWith(QStringLiteral("Cube ")));
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name), (QStringList{"model.usdz", "picture.png", "sketch.js"}));
    QVERIFY(!QImage(folder.filePath(QStringLiteral("picture.png"))).isNull());
    QTRY_COMPARE_WITH_TIMEOUT(files.shownItems, QStringList{QUrl::fromLocalFile(folder.path()).toString()}, 20000);

    // "Show on screen" on the Library page while the panel shows: the new
    // panel takes the old one's place.
    const QRect screen(0, 0, 1440, 900);
    const QRect first = stage->panel(QStringLiteral("cube"))->geometry();
    QVERIFY2(screen.contains(first), qPrintable(framesOf(*stage)));
    StagedSketch* shown = stage->staged(QStringLiteral("cube"));
    delegate.showSettings(SettingsNavigation::Tab::library);
    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    QVERIFY(windows);
    auto* page = qobject_cast<LibraryPageModel*>(windows->settingsShell()->pageModel());
    QVERIFY(page);
    page->present(item->id, false);
    QTRY_VERIFY_WITH_TIMEOUT(stage->staged(QStringLiteral("cube")) && stage->staged(QStringLiteral("cube")) != shown,
                             10000);
    QCOMPARE(stage->openCount(), 1);
    QCOMPARE(stage->panel(QStringLiteral("cube"))->geometry(), first);
    // The settings window goes, so that it covers no panel's Save.
    windows->window(WindowHost::Window::settings)->hide();

    // Two more kept beside it, then one of them again: every panel on the
    // screen, none over another, the one shown again in its own place.
    const auto show = [&](const QString& id, bool keep) {
        Sketch* made = stage->start(id, id, keep, screen);
        QVERIFY(made && made->runtime());
        made->runtime()->feed(program);
        made->finish();
    };
    const auto allOnTheScreen = [&] {
        const QStringList open = stage->openIds();
        for (const QString& id : open) {
            const QRect at = stage->panel(id)->geometry();
            QVERIFY2(screen.contains(at), qPrintable(framesOf(*stage)));
            for (const QString& other : open)
                QVERIFY2(other == id || !at.intersects(stage->panel(other)->geometry()), qPrintable(framesOf(*stage)));
        }
    };
    show(QStringLiteral("ball"), true);
    allOnTheScreen();
    show(QStringLiteral("cone"), true);
    allOnTheScreen();
    const QRect cone = stage->panel(QStringLiteral("cone"))->geometry();
    const qsizetype open = stage->openCount();
    show(QStringLiteral("cone"), true);
    QCOMPARE(stage->openCount(), open);
    QCOMPARE(stage->panel(QStringLiteral("cone"))->geometry().bottomLeft(), cone.bottomLeft());
    allOnTheScreen();
    // Shown without keeping the others, it takes the newest one's place.
    show(QStringLiteral("cube"), false);
    QCOMPARE(stage->openCount(), 1);
    QCOMPARE(stage->panel(QStringLiteral("cube"))->geometry().bottomLeft(), cone.bottomLeft());
    allOnTheScreen();

    // Shown from the Library page once it is closed: Documents full, Save
    // says so, and the item stays as it was.
    const auto showFromTheLibrary = [&] {
        stage->closeAll();
        delegate.showSettings(SettingsNavigation::Tab::library);
        auto* shownPage = qobject_cast<LibraryPageModel*>(windows->settingsShell()->pageModel());
        QVERIFY(shownPage);
        shownPage->present(item->id, false);
        QTRY_VERIFY_WITH_TIMEOUT(stage->staged(QStringLiteral("cube")), 10000);
        windows->window(WindowHost::Window::settings)->hide();
        QTRY_VERIFY_WITH_TIMEOUT(!stage->staged(QStringLiteral("cube"))->isBuilding(), 60000);
    };
    showFromTheLibrary();
    library->toggleStar(*filed(*library, QStringLiteral("cube")));
    QVERIFY(!filed(*library, QStringLiteral("cube"))->saved);
    {
        test::SmallDisk disk(sketchesFolder());
        disk.fill();
        pressSave(*stage, QStringLiteral("cube"), *companion);
        QTRY_VERIFY2_WITH_TIMEOUT(companion->bubbleShown()
                                      && companion->bubble()->text() == QStringLiteral("Couldn't save the sketch."),
                                  qPrintable(companion->bubble()->text()), 60000);
        QVERIFY(!stage->staged(QStringLiteral("cube"))->saved());
        QVERIFY(!filed(*library, QStringLiteral("cube"))->saved);
    }

    // Save, then the panel closed at once: the save goes on and says so.
    showFromTheLibrary();
    const qsizetype before = savedFolders().size();
    pressSave(*stage, QStringLiteral("cube"), *companion);
    stage->close(QStringLiteral("cube"));
    QTRY_VERIFY2_WITH_TIMEOUT(companion->bubbleShown()
                                  && companion->bubble()->text() == QStringLiteral("Saved to Vimsel Sketches."),
                              qPrintable(companion->bubble()->text()), 60000);
    QCOMPARE(savedFolders().size(), before + 1);
    QVERIFY(filed(*library, QStringLiteral("cube"))->saved);
    const QDir closed(QDir(sketchesFolder()).filePath(savedFolders().last()));
    QVERIFY(closed.exists(QStringLiteral("sketch.js")) && closed.exists(QStringLiteral("model.usdz")));

    // Shown again once it is closed, then Save again: one folder more.
    showFromTheLibrary();
    clickSave(*stage, QStringLiteral("cube"), *companion);
    QTRY_COMPARE_WITH_TIMEOUT(savedFolders().size(), before + 2, 20000);
    item = filed(*library, QStringLiteral("cube"));
    QVERIFY(item && item->saved);
    delegate.applicationWillTerminate();
}

int main(int argc, char** argv)
{
    // Before any thread starts: Documents is made full on a small disk of its own.
    test::SmallDisk::enterPrivateMounts();
    return test::runOnPrivateDesktop<TestSketchSave, QApplication>(
        argc, argv, test::DesktopOptions().withGraphicsStack());
}

#include "tst_sketchsave.moc"
