/*
 * Runs the hand-off sender against real X11 windows on a private desktop, where pictures and words
 * go by clipboard and posted keys into a text field that plays the chat app. The field belongs to
 * this process, but it gets its own window class, and a desktop entry in a temporary data folder
 * makes the app lookup match it. The test slots share this field, the key poster and an xmessage
 * window, which init() puts in front so that a send has to switch windows. Three tests call the
 * sender directly; the two card tests go through the service, one of them with real pointer
 * clicks.
 */
#include "Prerequisite.h"
#include "QuickItems.h"
#include "ScreenPixels.h"
#include "ShownClick.h"
#include "TempDataFolder.h"
#include "PrivateDesktop.h"
#include "XClip.h"
#include "XServer.h"
#include "kit/CopyOf.h"
#include "panels/DesktopHandOffApps.h"
#include "panels/HandOffPanelWindow.h"
#include "panels/HandOffScreenshots.h"
#include "panels/HandOffSender.h"
#include "panels/HandOffService.h"
#include "platform/frontapp/X11FrontApps.h"
#include "platform/input/PostedKeys.h"
#include "platform/input/XTestKeyPoster.h"

#include <QApplication>
#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QMimeData>
#include <QTextEdit>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Vimsel_PanelsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;
using namespace vimsel::test;

namespace {

XServer* g_server = nullptr;

// Posts keys, and once `after` presses went out brings another window up.
class InterruptingPoster final : public platform::KeyPoster {
public:
    explicit InterruptingPoster(platform::KeyPoster& keys) : m_keys(keys) {}
    QCoro::Task<bool> postKeystroke(qint64 code, quint64 flags) override
    {
        const bool posted = co_await m_keys.postKeystroke(code, flags);
        // The keystroke has already gone out, and the interrupt runs before the sender gets its
        // result. At its next look at the front window the sender therefore finds the other one.
        // Failed posts count too.
        if (++m_count == after && interrupt)
            interrupt();
        co_return copyOf(posted);
    }
    // -1 never matches, as the count is 1 at the first comparison. With 1, the interrupt runs
    // once, right after the first keystroke.
    int after = -1;
    std::function<void()> interrupt;

private:
    platform::KeyPoster& m_keys;
    int m_count = 0;
};

// A chat app's field: takes pictures as PNG, noting their size.
class ChatField final : public QTextEdit {
public:
    QStringList pictures;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        // A plain QTextEdit does not take image/png, so it is added to what the base class
        // accepts.
        return source->hasFormat(QStringLiteral("image/png")) || QTextEdit::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source->hasFormat(QStringLiteral("image/png"))) {
            QTextEdit::insertFromMimeData(source);
            return;
        }
        const QImage image = QImage::fromData(source->data(QStringLiteral("image/png")), "PNG");
        // Data that does not decode gives a null image and would be noted as 0x0.
        pictures.append(QStringLiteral("%1x%2").arg(image.width()).arg(image.height()));
        // The marker stands in the text where the picture went in, so a test can read the order of
        // picture and words from the plain text.
        insertPlainText(QStringLiteral("[picture]"));
    }
};

} // namespace

class TestX11HandOff : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    // Runs after each test row, so a compositor started for one row is gone before the next.
    void cleanup() { g_server->stopCompositor(); }
    void chatGetsPictureThenWordsAndTheClipboardIsBack();
    void anotherWindowInFrontStopsTheSend();
    void aClosedAppIsStartedFromItsEntry();
    void theCardsPasteButtonPastesAndTheCardStaysPut_data() { compositorRows(); }
    void theCardsPasteButtonPastesAndTheCardStaysPut();
    void theFirstOpenDrawsThePicture_data() { compositorRows(); }
    void theFirstOpenDrawsThePicture();

private:
    static void compositorRows();
    QString send(platform::KeyPoster& keys, std::optional<QImage> picture, const QString& words, bool sends);
    void activate(QWidget& window);

    TempDataFolder m_data;
    // m_keys is built on m_posted and m_apps on m_front. Members are destroyed in reverse order,
    // so keep each user below what it uses.
    platform::PostedKeys m_posted;
    std::unique_ptr<platform::XTestKeyPoster> m_keys;
    std::unique_ptr<platform::X11FrontApps> m_front;
    std::unique_ptr<DesktopHandOffApps> m_apps;
    std::unique_ptr<HandOffScreenshots> m_shots;
    std::unique_ptr<ChatField> m_chat;
    // Another application's window.
    QProcess m_message;
    QString m_messageWindow;
    HandOffApps::App m_chatApp;
};

void TestX11HandOff::activate(QWidget& window)
{
    // Qt may still think the window active while the window manager already
    // made another one active: ask the X server.
    const auto inFront = [&] {
        // No front window at all counts as not in front.
        const std::optional<platform::FrontApps::App> front = m_front->frontmost();
        return front && front->window == quint64(window.winId());
    };
    // Up to 20 requests with a wait of up to 500 ms each, about 10 seconds in total. The function
    // returns quietly when they run out, so a caller that depends on the result has to check it.
    for (int attempt = 0; attempt < 20 && !inFront(); ++attempt) {
        window.activateWindow();
        if (QTest::qWaitFor(inFront, 500))
            break;
    }
}

void TestX11HandOff::initTestCase()
{
    m_chat = std::make_unique<ChatField>();
    m_chat->setWindowTitle(QStringLiteral("chat"));
    m_chat->resize(400, 300);
    m_chat->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chat.get(), 30000));
    // Has to exist before activate(), which asks it for the front window.
    m_front = std::make_unique<platform::X11FrontApps>(g_server->display());
    // A class of its own, as another program's window has: the card's
    // windows are this program's.
    g_server->run(QStringLiteral("xdotool"), {QStringLiteral("set_window"), QStringLiteral("--class"),
                                              QStringLiteral("ChatApp"), QString::number(m_chat->winId())});
    activate(*m_chat);
    QVERIFY(m_chat->isActiveWindow());

    m_keys = std::make_unique<platform::XTestKeyPoster>(m_posted, g_server->display().toUtf8());
    QTRY_VERIFY_WITH_TIMEOUT(m_front->frontmost().has_value(), 20000);
    // The chat field is in front now and carries the class set above. Its appID goes into
    // StartupWMClass below, so this cannot move ahead of set_window or activate().
    m_chatApp = *m_front->frontmost();

    // A desktop entry for the chat app whose windows carry our class.
    qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    // Points at a name nothing here creates. Together with XDG_DATA_HOME in the temporary folder,
    // this keeps the desktop entries of the machine out of the lookups below.
    qputenv("XDG_DATA_DIRS", m_data.file("none").toUtf8());
    QDir().mkpath(m_data.file("applications"));
    m_data.writeFile("applications/claude-desktop.desktop",
                     "[Desktop Entry]\nType=Application\nName=Claude\nExec=true %U\nStartupWMClass=" + m_chatApp.appID.toUtf8()
                         + "\n");
    HandOffApps::App chat = m_chatApp;
    m_apps = std::make_unique<DesktopHandOffApps>(*m_front, [chat] { return QList<HandOffApps::App>{chat}; });
    QVERIFY(m_apps->isInstalled(QStringLiteral("com.anthropic.claudefordesktop")));
    // There is no entry for this id yet; aClosedAppIsStartedFromItsEntry() writes one later, so
    // this check belongs before the tests.
    QVERIFY(!m_apps->isInstalled(QStringLiteral("com.openai.chat")));
    m_shots = std::make_unique<HandOffScreenshots>(m_data.file("shots"));

    m_message.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("+600+300"),
                                                 QStringLiteral("another app")});
    QVERIFY(m_message.waitForStarted());
    // --sync makes xdotool wait until the window exists. It prints one id per line; the first is
    // kept, and value(0) gives an empty string when there is none, which the check below catches.
    m_messageWindow = QString::fromUtf8(g_server->run(QStringLiteral("xdotool"),
                                                      {QStringLiteral("search"), QStringLiteral("--sync"),
                                                       QStringLiteral("--class"), QStringLiteral("Xmessage")}))
                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                          .value(0);
    QVERIFY(!m_messageWindow.isEmpty());
}

void TestX11HandOff::cleanupTestCase()
{
    m_message.kill();
    m_message.waitForFinished();
}

void TestX11HandOff::init()
{
    // The field is shared, so text and pictures from the test before have to go.
    m_chat->clear();
    m_chat->pictures.clear();
    // Another app is in front when a send starts.
    g_server->run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_messageWindow});
    QTRY_VERIFY_WITH_TIMEOUT(!m_chat->isActiveWindow(), 20000);
}

// Returns the sender's closing message. With `sends` true, Return follows the words; with false
// they are left in the field. The task needs this thread's event loop, which qWaitFor keeps
// running, and a send that hangs for 20 seconds comes back as a text that fails the caller's
// comparison.
QString TestX11HandOff::send(platform::KeyPoster& keys, std::optional<QImage> picture, const QString& words, bool sends)
{
    HandOffSender sender({*m_apps, keys, *QApplication::clipboard(), platform::Clock::system(), *m_shots, nullptr});
    auto task = sender.send(std::move(picture), words, HandOffTarget::catalog()[0], sends);
    if (!QTest::qWaitFor([&] { return task.isReady(); }, 20000))
        return QStringLiteral("(still running)");
    // The task is ready by now, so this just takes its result.
    return QCoro::waitFor(task);
}

void TestX11HandOff::chatGetsPictureThenWordsAndTheClipboardIsBack()
{
    xclip({QStringLiteral("-t"), QStringLiteral("UTF8_STRING")}, "the user's own");
    // The text comes from another X client, and Qt learns of it with a delay. A send that started
    // sooner could put back an older clipboard.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::clipboard()->text(), QStringLiteral("the user's own"), 20000);
    QImage picture(24, 16, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QCOMPARE(send(*m_keys, picture, QStringLiteral("  What is on it?  "), true), QStringLiteral("Sent to \u2068Claude\u2069."));
    // The picture, then the words, then Return, in the chat app.
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->toPlainText(), QStringLiteral("[picture]What is on it?\n"), 20000);
    QCOMPARE(m_chat->pictures, QStringList{QStringLiteral("24x16")});
    // Read with xclip rather than through Qt, to see what another program would get. It is polled
    // because the old text may be back only a little later.
    QTRY_COMPARE_WITH_TIMEOUT(xclip({QStringLiteral("-o"), QStringLiteral("-t"), QStringLiteral("UTF8_STRING")}),
                 QByteArray("the user's own"), 20000);
}

void TestX11HandOff::anotherWindowInFrontStopsTheSend()
{
    InterruptingPoster keys(*m_keys);
    // Without a picture the first keystroke is the one that pastes the words. The window changes
    // right after it, so the Return that `sends` asks for has to be held back.
    keys.after = 1;
    // The user brings another window up while the words go in.
    keys.interrupt = [this] {
        g_server->run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_messageWindow});
    };
    QCOMPARE(send(keys, std::nullopt, QStringLiteral("first part"), true),
             QStringLiteral("\u2068Claude\u2069 was no longer in front; nothing more was sent."));
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->toPlainText(), QStringLiteral("first part"), 20000);
    // A Return that came late would add a newline, so the text is compared again after a pause.
    QTest::qWait(300);
    QCOMPARE(m_chat->toPlainText(), QStringLiteral("first part"));
}

void TestX11HandOff::aClosedAppIsStartedFromItsEntry()
{
    m_data.writeFile("applications/chatgpt.desktop",
                     "[Desktop Entry]\nType=Application\nName=ChatGPT\nExec=xmessage -geometry +100+400 \"a chat app\" %U\n"
                     "StartupWMClass=Xmessage\n");
    // The xmessage from initTestCase() has the class this new entry names. Bringing the chat field
    // forward keeps that window from being the front one when `apps` is built and asked what is
    // running.
    activate(*m_chat);
    DesktopHandOffApps apps(*m_front);
    QVERIFY(!apps.running(QStringLiteral("com.openai.chat")));
    HandOffSender sender({apps, *m_keys, *QApplication::clipboard(), platform::Clock::system(), *m_shots, nullptr});
    // The second target in the catalog is the one whose entry was just written. `sends` is false,
    // so the message says "ready to send".
    auto task = sender.send(std::nullopt, QStringLiteral("hello"), HandOffTarget::catalog()[1], false);
    QVERIFY(QTest::qWaitFor([&] { return task.isReady(); }, 20000));
    QCOMPARE(QCoro::waitFor(task), QStringLiteral("In \u2068ChatGPT\u2069, ready to send."));
    QVERIFY(apps.running(QStringLiteral("com.openai.chat")));
    const QStringList started = QString::fromUtf8(g_server->run(QStringLiteral("xdotool"),
                                                               {QStringLiteral("search"), QStringLiteral("--name"),
                                                                QStringLiteral("^xmessage$")}))
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The search also finds the xmessage from initTestCase(). That one has to stay open, because
    // init() activates it before the next tests.
    for (const QString& window : started) {
        if (window != m_messageWindow)
            g_server->run(QStringLiteral("xdotool"), {QStringLiteral("windowclose"), window});
    }
}

namespace {

// The hand-off card on its own engine, sending through the real sender.
class Card {
public:
    // The window factory refers to m_service while m_service is still being built. That works
    // because it is called later, when a panel is shown. It captures `this`, so a Card must not
    // move.
    Card(DesktopHandOffApps& apps, HandOffSender& sender)
        : m_service({apps, sender, {}, {}, [this](HandOffPanelModel& model) {
                         return std::make_unique<HandOffPanelWindow>(m_engine, m_service, model);
                     },
                     [this](const QString& text) { told << text; }, [] { return false; }, [](bool) {},
                     [] { return TriggerKey::rightControl; }})
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    HandOffService& service() { return m_service; }
    QStringList told;

private:
    // Declared above the service so that it outlives the windows the service holds, which are
    // built on this engine.
    QQmlEngine m_engine;
    HandOffService m_service;
};

QImage picture(QColor colour)
{
    // The same size as the rectangles passed to showPanel(), and the "240x180" the chat field
    // notes.
    QImage image(240, 180, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

void TestX11HandOff::compositorRows()
{
    QTest::addColumn<bool>("compositor");
    QTest::newRow("without a compositor") << false;
    QTest::newRow("with a compositor") << true;
}

// The target picked and the paste button clicked with the real pointer:
// the words reach the target and the card stays where it stood.
void TestX11HandOff::theCardsPasteButtonPastesAndTheCardStaysPut()
{
    QFETCH(bool, compositor);
    if (compositor && !g_server->startCompositor())
        VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());
    HandOffSender sender({*m_apps, *m_keys, *QApplication::clipboard(), platform::Clock::system(), *m_shots, nullptr});
    Card card(*m_apps, sender);
    card.service().showPanel(picture(Qt::darkCyan), QRectF(200, 150, 240, 180));
    card.service().model().setText(QStringLiteral("What is on it?"));
    clickShown(*g_server, QStringLiteral("target-Claude"));
    // The title changes once the pick has taken effect. Clicking the button before that could
    // paste into another target.
    QTRY_COMPARE_WITH_TIMEOUT(card.service().model().buttonTitle(), QStringLiteral("Paste in \u2068Claude\u2069"), 10000);
    QQuickItem* send = shownItem(QStringLiteral("send"));
    QVERIFY(send);
    // Taken before the click, to be compared after the paste has arrived.
    const QRect stood = send->window()->geometry();
    clickShown(*g_server, QStringLiteral("send"));
    // No newline at the end: the button pastes the words but does not press Return.
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->toPlainText(), QStringLiteral("[picture]What is on it?"), 20000);
    QCOMPARE(m_chat->pictures, QStringList{QStringLiteral("240x180")});
    QCOMPARE(send->window()->geometry(), stood);
}

// The first card the engine shows draws its picture.
void TestX11HandOff::theFirstOpenDrawsThePicture()
{
    QFETCH(bool, compositor);
    if (compositor && !g_server->startCompositor())
        VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());
    HandOffSender sender({*m_apps, *m_keys, *QApplication::clipboard(), platform::Clock::system(), *m_shots, nullptr});
    Card card(*m_apps, sender);
    card.service().showPanel(picture(QColor(250, 20, 200)), QRectF(200, 150, 240, 180));
    const auto drawn = [] {
        QQuickItem* item = shownItem(QStringLiteral("picture"));
        // The item can exist before its window is on the screen; the poll goes on until both are
        // there.
        if (!item || !item->window()->isExposed())
            return false;
        // A square of 40 by 40 pixels around the item's centre, well inside the picture and away
        // from its edges.
        const QRect place(centreOf(*item) - QPoint(20, 20), QSize(40, 40));
        const QImage shown = screenPixels(place);
        int near = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor seen(shown.pixel(x, y));
                // Leaves room for small colour differences around (250, 20, 200): red from 235,
                // green below 40, blue from 185 to 215.
                near += std::abs(seen.red() - 250) < 16 && seen.green() < 40 && std::abs(seen.blue() - 200) < 16 ? 1 : 0;
            }
        // One pixel off is enough to fail this round, so with 40 by 40 the count has to reach
        // 1600. A picture still being drawn is looked at again.
        return near == shown.width() * shown.height();
    };
    QVERIFY(QTest::qWaitFor(drawn, 20000));
}

int main(int argc, char** argv)
{
    // g_server is set through this pointer before the test slots run; they use it without a null
    // check.
    return runOnPrivateDesktop<TestX11HandOff, QApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11handoff.moc"
