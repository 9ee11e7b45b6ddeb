// The update engine against a real feed on 127.0.0.1, real archives packed
// with tar and signed with minisign, and a real release folder whose
// program is swapped and started.

#include "AccountPeer.h"
#include "FakeClock.h"
#include "ReleaseFixture.h"
#include "TestPaths.h"

#include "store/Preferences.h"
#include "updates/ReleaseFolder.h"
#include "updates/UpdateEngine.h"
#include "updates/UpdateTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vimsel;
using test::AccountPeer;
using test::ReleaseFixture;
using Choice = UpdateUserDriver::Choice;

namespace {

// Records each step by its number and answers as the test says.
class ScriptedDriver final : public UpdateUserDriver {
public:
    // The steps in order, under numbers that only this test gives them. Runs of 10 (data received)
    // and 12 (extraction progress) are entered once, so that whole lists can be compared.
    QList<int> steps;
    // The latest error, whether it came with "nothing found" (6) or with a failure (7).
    std::optional<UpdateError> error;
    std::optional<UpdateItem> found;
    std::optional<UpdateItem> waiting;
    Action installNow;
    // Given from inside the callback, before it returns. Both choices default to install, so an
    // update runs through to the swap without further help.
    Choice foundChoice = Choice::install;
    Choice readyChoice = Choice::install;
    // The sum of all pieces, to be compared with the length of the archive.
    quint64 received = 0;
    // Set at step 19. A cycle that starts the new program ends at 15 without it, so waitFinished()
    // watches for both.
    bool finished = false;

    void showUserInitiatedUpdateCheck(Action) override { steps << 2; }
    void showUpdateFound(const UpdateItem& item, State, Reply reply) override
    {
        // Recorded before the reply, because the reply may lead straight to further steps, which
        // would otherwise be listed ahead of this one.
        steps << 3;
        found = item;
        reply(foundChoice);
    }
    void showUpdateReleaseNotes(const QByteArray&, const std::optional<QString>&) override { steps << 4; }
    void showUpdateReleaseNotesFailedToDownload(const UpdateError&) override { steps << 5; }
    void showUpdateNotFound(const UpdateError& e, Action ack) override
    {
        steps << 6;
        error = e;
        // Acknowledged at once, as if the user had closed the message, so that the cycle can go on
        // to 17 and 19.
        ack();
    }
    void showUpdaterError(const UpdateError& e, Action ack) override
    {
        steps << 7;
        error = e;
        ack();
    }
    void showDownloadInitiated(Action) override { steps << 8; }
    void showDownloadDidReceiveExpectedContentLength(quint64) override { steps << 9; }
    void showDownloadDidReceiveData(quint64 length) override
    {
        // How many pieces the network delivers differs from run to run, so a row of them counts as
        // one step. last() needs a non-empty list, hence the first test.
        if (steps.isEmpty() || steps.last() != 10)
            steps << 10;
        received += length;
    }
    void showDownloadDidStartExtractingUpdate() override { steps << 11; }
    void showExtractionReceivedProgress(double) override
    {
        // Extraction follows step 11, so the list is not empty here.
        if (steps.last() != 12)
            steps << 12;
    }
    void showReadyToInstallAndRelaunch(Reply reply) override
    {
        steps << 13;
        reply(readyChoice);
    }
    void showInstallingUpdate(Action) override { steps << 14; }
    void showUpdateInstalledAndRelaunched(bool, Action ack) override
    {
        steps << 15;
        ack();
    }
    void showUpdateInFocus() override { steps << 16; }
    void dismissUpdateInstallation() override { steps << 17; }
    // Returning true takes charge of the waiting update. The action is kept but not called, which
    // leaves the installing to installAtQuit().
    bool willInstallUpdateOnQuit(const UpdateItem& item, Action action) override
    {
        steps << 18;
        waiting = item;
        installNow = std::move(action);
        return true;
    }
    void didFinishUpdateCycle(CheckKind, const std::optional<UpdateError>&) override
    {
        steps << 19;
        finished = true;
    }
};

} // namespace

// Tests hold their engine in a local variable, so it is gone before cleanup() takes away the peer
// and the folder it works with. The driver, clock and network are members and outlive it.
class TestUpdateEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void anUpdateSwapsTheFolderAndStartsTheNewProgram();
    void aBadSignatureChangesNothing_data();
    void aBadSignatureChangesNothing();
    void anUnsafeArchiveIsRefused_data();
    void anUnsafeArchiveIsRefused();
    void aCutDownloadChangesNothing();
    void aReadOnlyParentCannotBeReplaced();
    void nothingNewerOrAnotherSystem_data();
    void nothingNewerOrAnotherSystem();
    void aDownloadOnAnUnsafeAddressIsAnError_data();
    void aDownloadOnAnUnsafeAddressIsAnError();
    void aBackgroundDownloadInstallsAtQuit();
    void aKilledSwapLeavesOneWholeTree();
    void onlyAReleaseFolderUpdates();

private:
    // An empty signature means that packing or signing did not work; tests check for it before
    // they serve the release.
    struct Release {
        QString archive;
        QByteArray signature;
        qint64 length = 0;
    };
    // A signed archive of version 0.2.0, build 2, built from `tree`.
    Release makeRelease(const QString& tree, const QString& key = QStringLiteral("release"),
                        const QString& comment = QStringLiteral("vimsel 0.2.0 2 amd64-debian12"),
                        const QStringList& tarExtra = {});
    // The feed names the archive at `archive`, the peer's own address when empty.
    void serve(const Release& release, const QByteArray& signature, const QString& platform = "amd64-debian12",
               const QString& build = "2", const QString& archive = {});
    // Null if the engine refuses the bundle, so callers verify the result first.
    std::unique_ptr<UpdateEngine> makeEngine();
    bool waitFinished(int timeoutMs = 30000);
    // Everything in the parent folder, including the release folder itself, so an untouched parent
    // lists just "Vimsel".
    QStringList siblings() const;
    // The tree in place still is the old one, and nothing was staged or run.
    void verifyNothingChanged();

    std::unique_ptr<ReleaseFixture> m_fixture;
    std::unique_ptr<AccountPeer> m_peer;
    std::unique_ptr<Preferences> m_preferences;
    NetworkOnDemand m_network;
    // Not set back between tests, so only the distance advanced counts.
    test::FakeClock m_clock;
    // The engine holds a pointer to this object. init() assigns a new value into it and the
    // address stays the same.
    ScriptedDriver m_driver;
    QString m_publicKey;
    QString m_parent;
    QString m_root;
    // Written by the program in a release tree when it runs, so its existence proves that one was
    // started.
    QString m_marker;
    // Counts the engine's requests to quit.
    int m_quits = 0;
};

void TestUpdateEngine::initTestCase()
{
    VIMSEL_REQUIRE_RELEASE_TOOLS();
}

void TestUpdateEngine::init()
{
    m_fixture = std::make_unique<ReleaseFixture>();
    m_peer = std::make_unique<AccountPeer>();
    m_preferences = std::make_unique<Preferences>(m_fixture->path(QStringLiteral("preferences.conf")));
    // Forgets the steps, errors and choices of the previous test.
    m_driver = ScriptedDriver();
    m_quits = 0;
    m_publicKey = m_fixture->makeKey(QStringLiteral("release"));
    QVERIFY(!m_publicKey.isEmpty());
    m_parent = m_fixture->path(QStringLiteral("apps"));
    m_root = m_parent + QStringLiteral("/Vimsel");
    m_marker = m_fixture->path(QStringLiteral("ran.txt"));
    // The installed release is version 0.1.0, build 1. The releases served against it are 0.2.0,
    // and build 2 unless a test says otherwise.
    ReleaseFixture::makeTree(m_root, QStringLiteral("0.1.0"), QStringLiteral("1"), m_marker);
}

void TestUpdateEngine::cleanup()
{
    m_peer.reset();
    m_fixture.reset();
}

// The comment is signed along with the archive and names version, build and system. Passing
// another key or comment gives a release that is well formed but must not be accepted.
TestUpdateEngine::Release TestUpdateEngine::makeRelease(const QString& tree, const QString& key,
                                                        const QString& comment, const QStringList& tarExtra)
{
    Release release;
    release.archive = m_fixture->path(QStringLiteral("work/vimsel-0.2.0-2-amd64-debian12.tar.xz"));
    // The empty result has no signature, which is what callers look for.
    if (!m_fixture->pack(tree, release.archive, tarExtra))
        return {};
    release.signature = m_fixture->sign(release.archive, key, comment);
    // Taken from the packed file, since the feed announces this length and the received bytes are
    // compared with it.
    release.length = QFileInfo(release.archive).size();
    return release;
}

// The signature is passed apart from the release, so that a test can announce one that does not
// belong to the archive.
void TestUpdateEngine::serve(const Release& release, const QByteArray& signature, const QString& platform,
                             const QString& build, const QString& archive)
{
    const QString url = archive.isEmpty() ? m_peer->baseUrl() + QStringLiteral("/vimsel-0.2.0.tar.xz") : archive;
    m_peer->on("GET", QStringLiteral("/feed.xml"),
               AccountPeer::Reply::raw(200, ReleaseFixture::feed(QStringLiteral("0.2.0"), build, url, release.length,
                                                                 signature, platform),
                                       "application/rss+xml"));
    // The archive is read now and served from memory, so a test that alters the file has to do so
    // before calling serve().
    m_peer->on("GET", QStringLiteral("/vimsel-0.2.0.tar.xz"),
               AccountPeer::Reply::raw(200, ReleaseFixture::readAll(release.archive), "application/x-xz"));
}

std::unique_ptr<UpdateEngine> TestUpdateEngine::makeEngine()
{
    UpdateBundle bundle;
    bundle.version = QStringLiteral("0.1.0");
    bundle.build = QStringLiteral("1");
    bundle.feed = QUrl(m_peer->baseUrl() + QStringLiteral("/feed.xml"));
    bundle.publicKey = m_publicKey;
    bundle.executable = m_root + QStringLiteral("/bin/vimsel");
    UpdateEngine::Services services;
    services.network = &m_network;
    services.clock = &m_clock;
    services.preferences = m_preferences.get();
    // Only counted: really quitting would end the test program.
    services.quit = [this] { ++m_quits; };
    QString whyNot;
    auto engine = UpdateEngine::make(bundle, services, &whyNot);
    if (!engine) {
        // Names the reason in the log, as the caller's check sees only a null pointer.
        qWarning() << "no engine:" << whyNot;
        return nullptr;
    }
    // Set before start(), so that no step is taken without being recorded.
    engine->setUserDriver(&m_driver);
    engine->start();
    return engine;
}

// Returns false on a timeout. The cycle has ended either at 19 or, when the new program was
// started, at 15.
bool TestUpdateEngine::waitFinished(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // On an empty list the index is -1, for which value() gives 0 where last() would assert.
    // qWait() keeps the event loop running, which the download depends on.
    while (!m_driver.finished && m_driver.steps.value(m_driver.steps.size() - 1) != 15 && timer.elapsed() < timeoutMs)
        QTest::qWait(20);
    return m_driver.finished || m_driver.steps.contains(15);
}

QStringList TestUpdateEngine::siblings() const
{
    // Hidden entries count too, because a staged tree has a name that begins with a dot.
    return QDir(m_parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A failed check returns only from this helper, but Qt Test still marks the running test as
// failed.
void TestUpdateEngine::verifyNothingChanged()
{
    QCOMPARE(ReleaseFolder::readTree(m_root)->version, QStringLiteral("0.1.0"));
    QCOMPARE(siblings(), QStringList({QStringLiteral("Vimsel")}));
    // Gives a program started by mistake the time to write its marker.
    QTest::qWait(100);
    QVERIFY2(!QFile::exists(m_marker), "a program ran");
}

void TestUpdateEngine::anUpdateSwapsTheFolderAndStartsTheNewProgram()
{
    const QString tree = m_fixture->path(QStringLiteral("new"));
    ReleaseFixture::makeTree(tree, QStringLiteral("0.2.0"), QStringLiteral("2"), m_marker);
    const Release release = makeRelease(tree);
    QVERIFY(!release.signature.isEmpty());
    serve(release, release.signature);
    auto engine = makeEngine();
    QVERIFY(engine);
    QVERIFY(engine->canCheckForUpdates());

    engine->checkForUpdates();
    QVERIFY(waitFinished());
    QCOMPARE(m_driver.found->displayVersion, QStringLiteral("0.2.0"));
    // The whole path of a check by the user: asked, found, download, extraction, ready,
    // installing, relaunched. There is no 19, as the program is about to be replaced by the new
    // one.
    QCOMPARE(m_driver.steps, QList<int>({2, 3, 8, 9, 10, 11, 12, 13, 14, 15}));
    QCOMPARE(m_driver.received, quint64(release.length));
    QCOMPARE(ReleaseFolder::readTree(m_root)->version, QStringLiteral("0.2.0"));
    // Looks at an ordinary file as well, to show that the whole folder was exchanged and not just
    // its release.json.
    QCOMPARE(ReleaseFixture::readAll(m_root + QStringLiteral("/share/readme.txt")), QByteArray("Vimsel 0.2.0\n"));
    // The new program runs, told which process to wait for.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_marker), 10000);
    // The marker can exist before its text is complete, so the content is polled too. The process
    // number is this test's own, since the engine runs inside it.
    QTRY_COMPARE_WITH_TIMEOUT(ReleaseFixture::readAll(m_marker).trimmed(),
                 QStringLiteral("0.2.0 --after-update=%1").arg(QCoreApplication::applicationPid()).toUtf8(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_quits, 1, 20000);
    // The old tree waits beside it until the new program's updater starts.
    QCOMPARE(siblings().size(), 2);
    // The first engine goes before the second is made on the same folder, just as the old program
    // would have ended. The second one then clears the old tree away.
    engine.reset();
    auto next = makeEngine();
    QVERIFY(next);
    QCOMPARE(siblings(), QStringList({QStringLiteral("Vimsel")}));
}

// The packed tree is the same in all rows. Only the signature, its comment or one byte of the
// archive is wrong, so nothing but the signature check can be the cause of the refusal.
void TestUpdateEngine::aBadSignatureChangesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("a flipped byte") << "flipped";
    QTest::newRow("another key") << "another key";
    // Signed with the right key, but for 0.1.0 build 1. Without comparing the comment with the
    // feed, an old archive could be passed off as the newer build.
    QTest::newRow("an older build in the comment") << "older build";
    QTest::newRow("no signature") << "none";
    QTest::newRow("a legacy unhashed signature") << "legacy";
}

void TestUpdateEngine::aBadSignatureChangesNothing()
{
    QFETCH(QString, fault);
    const QString tree = m_fixture->path(QStringLiteral("new"));
    ReleaseFixture::makeTree(tree, QStringLiteral("0.2.0"), QStringLiteral("2"), m_marker);
    Release release;
    if (fault == QLatin1String("another key")) {
        // A second key pair. The engine still knows only the public key of "release".
        QVERIFY(!m_fixture->makeKey(QStringLiteral("stranger")).isEmpty());
        release = makeRelease(tree, QStringLiteral("stranger"));
    } else if (fault == QLatin1String("older build")) {
        release = makeRelease(tree, QStringLiteral("release"), QStringLiteral("vimsel 0.1.0 1 amd64-debian12"));
    } else {
        release = makeRelease(tree);
    }
    // Checked before the damage is done, so that a broken signing tool is not mistaken for a
    // refused signature.
    QVERIFY(!release.signature.isEmpty());
    QByteArray signature = release.signature;
    if (fault == QLatin1String("flipped")) {
        QByteArray bytes = ReleaseFixture::readAll(release.archive);
        // Flips the lowest bit of the middle byte, 0x41 to 0x40 for example. The length stays as
        // announced, so the download itself is complete.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
        ReleaseFixture::write(release.archive, bytes);
    } else if (fault == QLatin1String("none")) {
        signature.clear();
    } else if (fault == QLatin1String("legacy")) {
        // Signs the same archive again with the same key and comment; -l selects the older kind of
        // signature, made over the file itself instead of its hash. The kind alone must be enough
        // to refuse it.
        QVERIFY(ReleaseFixture::run(QStringLiteral("minisign"),
                                    {"-S", "-l", "-s", m_fixture->path(QStringLiteral("release.key")), "-m",
                                     release.archive, "-t", "vimsel 0.2.0 2 amd64-debian12"}));
        signature = ReleaseFixture::readAll(release.archive + QStringLiteral(".minisig"));
    }
    serve(release, signature);
    auto engine = makeEngine();
    QVERIFY(engine);
    engine->checkForUpdates();
    QVERIFY(waitFinished());
    QVERIFY(m_driver.error);
    QCOMPARE(m_driver.error->code, int(UpdateError::badSignature));
    QVERIFY(installFailureText(m_driver.error->code, QStringLiteral("0.1.0"))
                .startsWith(QStringLiteral("The download didn't pass its signature check")));
    // The signature is checked before extraction begins, so nothing from an unverified archive is
    // unpacked.
    QVERIFY(!m_driver.steps.contains(11));
    verifyNothingChanged();
}

// The reason is a part of the error's description. It makes sure that a row is refused for its own
// fault and not for some other one.
void TestUpdateEngine::anUnsafeArchiveIsRefused_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("../ entry") << "dotdot" << "a path outside the tree";
    QTest::newRow("absolute entry") << "absolute" << "a path outside the tree";
    QTest::newRow("link out of the tree") << "link" << "a link out of the tree";
    QTest::newRow("FIFO") << "fifo" << "no file, folder or link";
    QTest::newRow("set-id bit") << "setuid" << "a set-id entry";
    QTest::newRow("no program") << "noprogram" << "no matching release";
}

// These archives are correctly signed, so they pass the signature check and have to be stopped by
// the check of their contents.
void TestUpdateEngine::anUnsafeArchiveIsRefused()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    const QString tree = m_fixture->path(QStringLiteral("new"));
    ReleaseFixture::makeTree(tree, QStringLiteral("0.2.0"), QStringLiteral("2"), m_marker);
    QStringList extra;
    const QString outside = m_fixture->path(QStringLiteral("outside.txt"));
    if (fault == QLatin1String("dotdot")) {
        // tar rewrites the names as it stores them: "./share/readme.txt" becomes
        // "../share/readme.txt". The tree on disk stays ordinary.
        extra = {QStringLiteral("--transform=s,^\\./share,../share,")};
    } else if (fault == QLatin1String("absolute")) {
        ReleaseFixture::write(outside, "outside\n");
        // tar strips the leading slash by default; these options make it keep the full path.
        extra = {QStringLiteral("-P"), QStringLiteral("--absolute-names"), outside};
    } else if (fault == QLatin1String("link")) {
        // Seen from share, the first ".." is the tree and the second its parent, so the link
        // points outside. Its target need not exist.
        QVERIFY(QFile::link(QStringLiteral("../../outside.txt"), tree + QStringLiteral("/share/out")));
    } else if (fault == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(tree + QStringLiteral("/share/pipe")).constData(), 0600), 0);
    } else if (fault == QLatin1String("setuid")) {
        // The usual 0755 with the set-user-ID bit added.
        QCOMPARE(::chmod(QFile::encodeName(tree + QStringLiteral("/bin/vimsel")).constData(), 04755), 0);
    } else {
        QVERIFY(QFile::remove(tree + QStringLiteral("/bin/vimsel")));
    }
    const Release release = makeRelease(tree, QStringLiteral("release"), QStringLiteral("vimsel 0.2.0 2 amd64-debian12"),
                                        extra);
    QVERIFY(!release.signature.isEmpty());
    serve(release, release.signature);
    auto engine = makeEngine();
    QVERIFY(engine);
    engine->checkForUpdates();
    QVERIFY(waitFinished());
    QVERIFY(m_driver.error);
    QCOMPARE(m_driver.error->code, int(UpdateError::badArchive));
    QVERIFY2(m_driver.error->description.contains(reason), qPrintable(m_driver.error->description));
    QVERIFY(installFailureText(m_driver.error->code, QStringLiteral("0.1.0"))
                .startsWith(QStringLiteral("The download couldn't be opened, so it was thrown away.")));
    verifyNothingChanged();
    // A folder that escaped beside the installed one would already have failed the check of
    // siblings(). This looks one level higher, at the top of the fixture.
    QCOMPARE(QDir(m_fixture->path(QString())).entryList({QStringLiteral("share")}), QStringList());
}

void TestUpdateEngine::aCutDownloadChangesNothing()
{
    const QString tree = m_fixture->path(QStringLiteral("new"));
    ReleaseFixture::makeTree(tree, QStringLiteral("0.2.0"), QStringLiteral("2"), m_marker);
    const Release release = makeRelease(tree);
    serve(release, release.signature);
    AccountPeer::Reply cut = AccountPeer::Reply::raw(200, ReleaseFixture::readAll(release.archive), "application/x-xz");
    // Half the bytes are sent before the connection ends, while the feed announces the full
    // length.
    cut.cutAfter = release.length / 2;
    m_peer->setHandler([cut](const AccountPeer::Request& request) -> std::optional<AccountPeer::Reply> {
        if (request.path.endsWith(QLatin1String(".tar.xz")))
            return cut;
        // Returning nothing leaves the request to the routes set by serve(), so the feed still
        // arrives whole.
        return std::nullopt;
    });
    auto engine = makeEngine();
    QVERIFY(engine);
    engine->checkForUpdates();
    QVERIFY(waitFinished());
    QVERIFY(m_driver.error);
    // Half an archive would fail the signature check as well. The missing bytes must be noticed
    // first, so that the user is told of a broken download and not of a bad signature.
    QCOMPARE(m_driver.error->code, int(UpdateError::downloadCut));
    verifyNothingChanged();
}

void TestUpdateEngine::aReadOnlyParentCannotBeReplaced()
{
    const QString tree = m_fixture->path(QStringLiteral("new"));
    ReleaseFixture::makeTree(tree, QStringLiteral("0.2.0"), QStringLiteral("2"), m_marker);
    const Release release = makeRelease(tree);
    serve(release, release.signature);
    const QByteArray parent = QFile::encodeName(m_parent);
    // Root writes anywhere a mode allows none: a read-only mount stands in.
    const bool mounted = ::geteuid() == 0;
    if (mounted) {
        // Two calls are needed, because Linux ignores the read-only flag while making a bind
        // mount. The folder is first mounted onto itself and then remounted read-only.
        QCOMPARE(::mount(parent.constData(), parent.constData(), nullptr, MS_BIND, nullptr), 0);
        QCOMPARE(::mount(nullptr, parent.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    } else {
        // Without write permission on the parent, no entry in it can be made or renamed, which a
        // swap of the folder requires.
        QCOMPARE(::chmod(parent.constData(), 0555), 0);
    }
    auto engine = makeEngine();
    QVERIFY(engine);
    engine->checkForUpdates();
    // Kept for later instead of being verified here: a failed check would return at once and leave
    // the folder mounted or read-only.
    const bool finished = waitFinished();
    if (mounted)
        ::umount(parent.constData());
    else
        ::chmod(parent.constData(), 0755);
    QVERIFY(finished);
    QVERIFY(m_driver.error);
    QCOMPARE(m_driver.error->code, int(UpdateError::folderNotReplaceable));
    QCOMPARE(installFailureText(m_driver.error->code, QStringLiteral("0.1.0")),
             QStringLiteral("Vimsel can't replace itself where it is now. Move its folder somewhere you can write "
                            "to, then try again."));
    // The folder is tested before the download starts, so the user does not wait for an archive
    // that cannot be installed.
    QVERIFY(!m_driver.steps.contains(8));
    verifyNothingChanged();
}

void TestUpdateEngine::nothingNewerOrAnotherSystem_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("build");
    QTest::addColumn<std::optional<int>>("reason");
    QTest::addColumn<QString>("description");
    // The feed still calls this release 0.2.0, so it is the equal build number that makes it
    // nothing new.
    QTest::newRow("the same build") << "amd64-debian12" << "1" << std::optional<int>() << "";
    QTest::newRow("another system") << "arm64-debian12" << "2" << std::optional<int>(5)
                                    << "Vimsel 0.2.0 is made for another system.";
}

void TestUpdateEngine::nothingNewerOrAnotherSystem()
{
    QFETCH(QString, platform);
    QFETCH(QString, build);
    QFETCH(std::optional<int>, reason);
    QFETCH(QString, description);
    const QString tree = m_fixture->path(QStringLiteral("new"));
    ReleaseFixture::makeTree(tree, QStringLiteral("0.2.0"), QStringLiteral("2"), m_marker);
    const Release release = makeRelease(tree);
    serve(release, release.signature, platform, build);
    auto engine = makeEngine();
    QVERIFY(engine);
    engine->checkForUpdates();
    QVERIFY(waitFinished());
    // Asked, nothing found, dismissed, finished. Release 3 is not offered and no download begins.
    QCOMPARE(m_driver.steps, QList<int>({2, 6, 17, 19}));
    QCOMPARE(m_driver.error->code, int(UpdateError::noUpdate));
    QCOMPARE(m_driver.error->noUpdateReason, reason);
    // An empty description in the table means that the wording is not tested for that row.
    if (!description.isEmpty())
        QCOMPARE(m_driver.error->description, description);
    // A check that finds nothing is still a check, and its date is recorded.
    QVERIFY(engine->lastUpdateCheckDate().has_value());
    verifyNothingChanged();
}

// A newer release whose archive may not be fetched is a feed error the
// user sees, not "nothing newer".
void TestUpdateEngine::aDownloadOnAnUnsafeAddressIsAnError_data()
{
    QTest::addColumn<QString>("archive");
    QTest::newRow("http to another computer") << "http://updates.example.com/vimsel-0.2.0.tar.xz";
    QTest::newRow("ftp") << "ftp://updates.example.com/vimsel-0.2.0.tar.xz";
}

void TestUpdateEngine::aDownloadOnAnUnsafeAddressIsAnError()
{
    QFETCH(QString, archive);
    const QString tree = m_fixture->path(QStringLiteral("new"));
    ReleaseFixture::makeTree(tree, QStringLiteral("0.2.0"), QStringLiteral("2"), m_marker);
    const Release release = makeRelease(tree);
    serve(release, release.signature, QStringLiteral("amd64-debian12"), QStringLiteral("2"), archive);
    auto engine = makeEngine();
    QVERIFY(engine);
    engine->checkForUpdates();
    QVERIFY(waitFinished());
    // Step 7 stands where "nothing newer" would give 6. There is no 3 either: the release is not
    // offered when its archive may not be fetched.
    QCOMPARE(m_driver.steps, QList<int>({2, 7, 17, 19}));
    QCOMPARE(m_driver.error->code, int(UpdateError::badFeed));
    // The host is only an argument for the text here. The feed itself came from the local peer.
    QCOMPARE(checkFailureText(m_driver.error->code, QStringLiteral("updates.vimsel.com")),
             QStringLiteral("updates.vimsel.com sent a list Vimsel couldn't read."));
    verifyNothingChanged();
}

void TestUpdateEngine::aBackgroundDownloadInstallsAtQuit()
{
    const QString tree = m_fixture->path(QStringLiteral("new"));
    ReleaseFixture::makeTree(tree, QStringLiteral("0.2.0"), QStringLiteral("2"), m_marker);
    const Release release = makeRelease(tree);
    serve(release, release.signature);
    auto engine = makeEngine();
    QVERIFY(engine);
    // With this on, a scheduled check downloads and prepares the update without asking.
    engine->setAutomaticallyDownloadsUpdates(true);
    // The schedule's first check comes on its own.
    m_clock.advance(UpdateEngine::firstCheckDelay);
    QVERIFY(waitFinished());
    // The driver hears nothing of the check or the download. Its first step is 18, when the update
    // is ready and waits for the program to quit.
    QCOMPARE(m_driver.steps, QList<int>({18, 17, 19}));
    QCOMPARE(m_driver.waiting->displayVersion, QStringLiteral("0.2.0"));
    QVERIFY(engine->hasWaitingUpdate());
    // Waiting means unpacked but not yet swapped: the installed folder is still the old one.
    QCOMPARE(ReleaseFolder::readTree(m_root)->version, QStringLiteral("0.1.0"));
    // The swap is complete when this returns, as it must be when the program is about to end.
    engine->installAtQuit();
    QCOMPARE(ReleaseFolder::readTree(m_root)->version, QStringLiteral("0.2.0"));
    QTest::qWait(100);
    // The user asked to quit, so the new version must not start by itself.
    QVERIFY2(!QFile::exists(m_marker), "the swap at quit runs nothing");
    QCOMPARE(m_quits, 0);
}

void TestUpdateEngine::aKilledSwapLeavesOneWholeTree()
{
    // Placed beside the installed folder, and so on the same file system, where two folders can
    // change places by renaming.
    const QString staged = m_parent + QStringLiteral("/.Vimsel.update-test");
    ReleaseFixture::makeTree(staged, QStringLiteral("0.2.0"), QStringLiteral("2"), m_marker);
    // Gives the version only if release.json and the readme agree on it. A tree mixed from both
    // releases, say 0.2.0 with the readme of 0.1.0, gives an empty string, as does one without a
    // readable release.
    const auto whole = [](const QString& tree) -> QString {
        const auto release = ReleaseFolder::readTree(tree);
        if (!release)
            return {};
        const QByteArray readme = ReleaseFixture::readAll(tree + QStringLiteral("/share/readme.txt"));
        return readme == "Vimsel " + release->version.toUtf8() + "\n" ? release->version : QString();
    };
    // The trees are not restored between rounds: a round starts from whatever the kill before it
    // left behind.
    for (int round = 0; round < 20; ++round) {
        QProcess loop;
        loop.start(vimsel::test::builtFile("SWAP_LOOP"), {m_root, staged});
        // The first output shows that the helper is running. A kill before that would prove
        // nothing.
        QVERIFY(loop.waitForReadyRead(10000));
        // Between 1 and 39 ms, as the upper bound is excluded, so the kill falls at a different
        // point in each run.
        QTest::qWait(int(QRandomGenerator::global()->bounded(1, 40)));
        ::kill(pid_t(loop.processId()), SIGKILL);
        QVERIFY(loop.waitForFinished(10000));
        const QString inPlace = whole(m_root);
        const QString aside = whole(staged);
        // Either version may be the one in place. What counts is that both trees are whole and
        // that they differ, so neither release was lost or doubled.
        QVERIFY2(!inPlace.isEmpty() && !aside.isEmpty() && inPlace != aside,
                 qPrintable(QStringLiteral("round %1: %2 / %3").arg(round).arg(inPlace, aside)));
    }
}

// Starts from a bundle that would be accepted and spoils one thing at a time. What the previous
// case changed is put right before the next, so a refusal has a single cause.
void TestUpdateEngine::onlyAReleaseFolderUpdates()
{
    UpdateBundle bundle;
    bundle.version = QStringLiteral("0.1.0");
    bundle.build = QStringLiteral("1");
    bundle.feed = QUrl(m_peer->baseUrl() + QStringLiteral("/feed.xml"));
    bundle.publicKey = m_publicKey;
    UpdateEngine::Services services;
    services.network = &m_network;
    services.preferences = m_preferences.get();
    QString whyNot;
    // A program outside a release folder (a build tree, an install).
    bundle.executable = QCoreApplication::applicationFilePath();
    QVERIFY(!UpdateEngine::make(bundle, services, &whyNot));
    // The caller gets a reason to show. The pointer for it is optional, as the calls below leave
    // it out.
    QVERIFY(!whyNot.isEmpty());
    // No feed, or a feed over plain http to another computer.
    bundle.executable = m_root + QStringLiteral("/bin/vimsel");
    bundle.feed = QUrl();
    QVERIFY(!UpdateEngine::make(bundle, services));
    // The peer's feed is plain http as well and is accepted in the other tests, so it is the
    // foreign host that is refused.
    bundle.feed = QUrl(QStringLiteral("http://updates.example.com/feed.xml"));
    QVERIFY(!UpdateEngine::make(bundle, services));
    // No key.
    bundle.feed = QUrl(m_peer->baseUrl() + QStringLiteral("/feed.xml"));
    bundle.publicKey.clear();
    QVERIFY(!UpdateEngine::make(bundle, services));
    // A release.json that is missing.
    bundle.publicKey = m_publicKey;
    // Comes last because it damages the release folder that the cases above need intact.
    QVERIFY(QFile::remove(m_root + QStringLiteral("/release.json")));
    QVERIFY(!UpdateEngine::make(bundle, services));
}

QTEST_MAIN(TestUpdateEngine)
#include "tst_updateengine.moc"
