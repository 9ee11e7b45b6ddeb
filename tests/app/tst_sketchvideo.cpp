// The composed app's video export of a saved sketch, asked for from the
// Library page: the library builds it again off screen in the real runner,
// films its turntable on the graphics stack and puts the MP4 in Downloads,
// revealed in the file manager.

#include "FileManagerStandIn.h"
#include "KeyringDaemon.h"
#include "Prerequisite.h"
#include "ScopedEnv.h"
#include "TempDataFolder.h"

#include "app/AppDelegate.h"
#include "app/QmlPlugins.h"
#include "app/ShellComposition.h"
#include "app/views/ShellWindows.h"
#include "library/api/Library.h"
#include "library/page/LibraryPageModel.h"
#include "screen/Companion.h"
#include "settingsui/SettingsShellModel.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace vimsel;

// The slot drives one long path through the whole app: a sketch goes into the library, the page's
// export action turns it into a file, and the file is judged by ffprobe. Each stage waits for the
// one before, so a failure points at the step that broke.
class TestSketchVideo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aSavedSketchExportsItsTurntableVideo();

private:
    // Destroyed in reverse order: the keyring daemon goes first, then the environment override,
    // and last the folder that the override points into.
    std::unique_ptr<test::TempDataFolder> m_data;
    std::unique_ptr<test::ScopedEnv> m_config;
    std::unique_ptr<test::KeyringDaemon> m_keyring;
};

void TestSketchVideo::initTestCase()
{
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        VIMSEL_MISSING_PREREQUISITE("needs an X server with OpenGL (run under scripts/with-own-display)");
    if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
        VIMSEL_MISSING_PREREQUISITE("no ffprobe");
    m_data = std::make_unique<test::TempDataFolder>();
    // Must be set before the test slot builds the composition, so that the app's configuration
    // lands in the temporary folder.
    m_config = std::make_unique<test::ScopedEnv>("VIMSEL_CONFIG_DIR", m_data->file(QStringLiteral("config")).toUtf8());
    // A private home and session bus.
    m_keyring = std::make_unique<test::KeyringDaemon>();
    if (!m_keyring->start())
        VIMSEL_MISSING_PREREQUISITE("no keyring: " + m_keyring->error().toUtf8());
}

void TestSketchVideo::aSavedSketchExportsItsTurntableVideo()
{
    test::FileManagerStandIn files;
    // Registered before the app starts, so the reveal request at the end finds a receiver on the
    // bus.
    QVERIFY(files.registerOnBus());
    ShellComposition::Options options;
    options.libraryPort = 0;
    // Declared before the delegate and so destroyed after it; the delegate works on services that
    // come from here.
    ShellComposition composition(options);
    AppServices services = composition.services();
    AppDelegate delegate(services);
    composition.attach(delegate);
    delegate.applicationDidFinishLaunching();

    Library* library = services.library.library;
    QVERIFY(library);
    library->addSketch(QStringLiteral("cube"), QStringLiteral("Cube"), QStringLiteral("draw a cube"),
                       QStringLiteral("box({size: [1, 1, 1], color: '#e02020'})\n"), std::nullopt);
    // The item is found again by its source ID and copied out of the loop, because the export
    // action needs the library's own id for it.
    std::optional<LibraryItem> item;
    for (const LibraryItem& kept : library->items()) {
        if (kept.isSketch() && kept.sourceID == QLatin1String("cube"))
            item = kept;
    }
    QVERIFY(item);
    const QDir downloads(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    // A fresh home may have no Downloads folder yet; mkpath also succeeds when the folder is
    // already there.
    QVERIFY(downloads.mkpath(QStringLiteral(".")));
    const QString video = downloads.filePath(QStringLiteral("Cube.mp4"));

    // The sketch's menu on the Library page, and its video asked for there.
    delegate.showSettings(SettingsNavigation::Tab::library);
    auto* windows = dynamic_cast<ShellWindows*>(&delegate.windows());
    QVERIFY(windows);
    QQuickWindow* window = windows->window(WindowHost::Window::settings);
    QVERIFY(window && window->isVisible());
    auto* page = qobject_cast<LibraryPageModel*>(windows->settingsShell()->pageModel());
    QVERIFY(page);
    // Checks that the menu offers the same action name that is passed to act below.
    QVERIFY(LibraryPageModel::menu(*item).contains(
        QVariantMap{{"title", QStringLiteral("Export video")}, {"action", QStringLiteral("exportVideo")}}));
    auto* companion = dynamic_cast<Companion*>(services.screen.companionCursor);
    QVERIFY(companion && companion->bubble());
    // The cursor comes after the launch's first frame.
    QTRY_VERIFY_WITH_TIMEOUT(companion->enabled(), 10000);
    page->act(item->id, QStringLiteral("exportVideo"));
    // No events run between the two lines, so act itself must set this text before it returns.
    QCOMPARE(companion->bubble()->text(), QStringLiteral("Making the video…"));
    QTRY_COMPARE_WITH_TIMEOUT(companion->bubble()->text(), QStringLiteral("Video saved to Downloads"), 1500000);
    // Hidden files are listed too, so a leftover partial file or a second copy with Cube in its
    // name fails the comparison.
    QCOMPARE(downloads.entryList({QStringLiteral("*Cube*")}, QDir::Files | QDir::Hidden), QStringList{"Cube.mp4"});
    QTRY_COMPARE_WITH_TIMEOUT(files.shownItems, QStringList{QUrl::fromLocalFile(video).toString()}, 20000);

    QProcess ffprobe;
    // With -count_frames ffprobe decodes the stream and counts real frames instead of trusting the
    // header; csv=p=0 leaves just the values.
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                   "stream=codec_name,width,height,r_frame_rate,nb_read_frames", "-of", "csv=p=0", video});
    QVERIFY(ffprobe.waitForFinished(120000));
    // 180 frames at 30 per second make a turntable of six seconds.
    QCOMPARE(ffprobe.readAllStandardOutput().trimmed(), QByteArray("h264,1280,960,30/1,180"));
    delegate.applicationWillTerminate();
}

int main(int argc, char** argv)
{
    // The scene is drawn with the graphics stack, not the software backend.
    qunsetenv("QT_QUICK_BACKEND");
    // Checked before QApplication is built, because Qt aborts the process when its platform plugin
    // finds no display.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen") || !qEnvironmentVariableIsSet("DISPLAY"))
        return test::missingPrerequisiteExit(
            QStringLiteral("needs an X server with OpenGL (run under scripts/with-own-display)"));
    QApplication app(argc, argv);
    TestSketchVideo test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sketchvideo.moc"
