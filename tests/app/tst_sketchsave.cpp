// The composed app's sketch panel Save, clicked on the screen: a sketch
// drawn as Talk draws it, in the real runner, is filed in the Library with
// its picture; its panel's Save writes the model, the picture and the
// program into Documents, stars the Library item and shows the folder in the
// file manager. Shown again from the Library page, it saves again. The app
// lives on through both.

#include "FileManagerStandIn.h"
#include "KeyringDaemon.h"
#include "PrivateDesktop.h"
#include "ScopedEnv.h"
#include "SettingsPageWindow.h"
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

QStringList savedFolders()
{
    const QDir sketches(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                            .filePath(QStringLiteral("Vimsel Sketches")));
    return sketches.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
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
    // Clicks the panel's Save once it shows, and waits for what it says.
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

void TestSketchSave::clickSave(SketchStage& stage, const QString& id, Companion& companion)
{
    auto* panel = qobject_cast<NotchCardPanel*>(stage.panel(id));
    QVERIFY(panel);
    // The card's content comes after the panel's first frame, laid out
    // where it is clicked once a frame with it is drawn (the scene comes
    // after that one).
    const auto saveButton = [panel] { return panel->card()->findChild<QQuickItem*>(QStringLiteral("sketchSave")); };
    QTRY_VERIFY_WITH_TIMEOUT(panel->isExposed() && stage.staged(id)->sceneShown() && saveButton()
                                 && saveButton()->isVisible(),
                             60000);
    QQuickItem* save = saveButton();
    QSignalSpy asked(stage.staged(id), &StagedSketch::saveRequested);
    // A click that lands while the window manager still places the panel
    // reaches no button; the user clicks again.
    for (int tries = 0; tries < 10 && asked.isEmpty(); ++tries) {
        test::clickItem(m_server, panel, save);
        asked.wait(5000);
    }
    QTRY_VERIFY2_WITH_TIMEOUT(stage.staged(id)->saved(), qPrintable(QStringLiteral("asked %1, bubble %2, panel %3,%4")
        .arg(asked.size()).arg(companion.bubble()->text()).arg(panel->x()).arg(panel->y())), 60000);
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
    QTRY_COMPARE(files.shownItems, QStringList{QUrl::fromLocalFile(folder.path()).toString()});

    // "Show on screen" on the Library page, then Save again: a second folder.
    stage->closeAll();
    delegate.showSettings(SettingsNavigation::Tab::library);
    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    QVERIFY(windows);
    auto* page = qobject_cast<LibraryPageModel*>(windows->settingsShell()->pageModel());
    QVERIFY(page);
    page->present(item->id, false);
    QTRY_VERIFY_WITH_TIMEOUT(stage->staged(QStringLiteral("cube")), 10000);
    // The settings window goes, and the first save's bubble by the pointer,
    // so that neither covers the panel's Save.
    windows->window(WindowHost::Window::settings)->hide();
    QTRY_VERIFY_WITH_TIMEOUT(!companion->bubbleShown() && companion->bubble()->opacity() == 0, 30000);
    clickSave(*stage, QStringLiteral("cube"), *companion);
    QTRY_COMPARE(savedFolders().size(), 2);
    item = filed(*library, QStringLiteral("cube"));
    QVERIFY(item && item->saved);
    delegate.applicationWillTerminate();
}

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestSketchSave, QApplication>(
        argc, argv, test::DesktopOptions().withGraphicsStack());
}

#include "tst_sketchsave.moc"
