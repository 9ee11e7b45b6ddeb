/*
 * Pastes into real terminals and compares the bytes their program received with the UTF-8 of the
 * text. Each data row starts a Terminal whose shell writes its input to a file, and the test
 * pastes twice into it with an attempt to read the selection in between. The poster, the window
 * lookup and the inserter are built once in initTestCase and serve every row.
 */
#include "AwaitTask.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "XServer.h"
#include "dictation/TextInserter.h"
#include "platform/input/PostedKeys.h"
#include "platform/input/X11ActiveWindow.h"
#include "platform/input/XTestKeyPoster.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;

namespace {

XServer* g_server = nullptr;

// A real terminal whose program writes every byte it is given, unchanged,
// into a file: the line discipline is raw, so that Ctrl+C or a line end
// would arrive as the byte itself.
class Terminal {
public:
    // The command's last switch must be the one that takes a program, since sh, -c and the script
    // are appended: the xterm row ends in -e sh -c and the script. The ready file is written after
    // stty, so its presence means raw mode is already set.
    Terminal(const QStringList& command, const QString& file)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        m_process.setProcessEnvironment(env);
        const QString script = QStringLiteral("stty raw -echo; echo ready > '%1.ready'; exec cat > '%1'").arg(file);
        m_process.start(command.first(), command.mid(1) + QStringList{QStringLiteral("sh"), QStringLiteral("-c"), script});
        m_ready = file + QStringLiteral(".ready");
    }
    // Asks the terminal to end, kills it after 3 s and waits up to 3 s more, so a hanging one
    // costs about 6 s.
    ~Terminal()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    bool waitReady() const
    {
        return QTest::qWaitFor([this] { return QFile::exists(m_ready); }, 20000);
    }

private:
    QProcess m_process;
    QString m_ready;
};

// A file that can't be opened yet reads as empty, so the waits that compare it simply try again.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestX11Terminals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void takesLandByteForByte_data();
    void takesLandByteForByte();

private:
    platform::PostedKeys m_posted;
    std::unique_ptr<platform::XTestKeyPoster> m_keys;
    std::unique_ptr<platform::X11ActiveWindow> m_front;
    // Holds raw pointers to m_keys and m_front; declared last, it is destroyed before them.
    std::unique_ptr<TextInserter> m_inserter;
};

void TestX11Terminals::initTestCase()
{
    QVERIFY2(g_server && g_server->isRunning(), qPrintable(g_server ? g_server->errorString() : QString()));
    for (const QString& program : {QStringLiteral("xterm"), QStringLiteral("xfce4-terminal")}) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            VIMSEL_MISSING_PREREQUISITE((program + QStringLiteral(" is not installed")).toUtf8());
    }
    m_keys = std::make_unique<platform::XTestKeyPoster>(m_posted, g_server->display().toLatin1());
    m_front = std::make_unique<platform::X11ActiveWindow>(g_server->display().toLatin1());
    m_inserter = std::make_unique<TextInserter>(
        TextInserter::Services{QGuiApplication::clipboard(), m_keys.get(), m_front.get(), nullptr});
}

void TestX11Terminals::takesLandByteForByte_data()
{
    // The column names and types must match the QFETCH lines of the test.
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("appID");
    // xterm gives up on a clipboard owner after 5 s; a loaded machine's may take longer to answer.
    QTest::newRow("xterm") << QStringList{"xterm", "-u8", "-xrm", "*selectionTimeout: 60000", "-e"} << "XTerm";
    // Without --disable-server a terminal that is already running could open the window, and
    // ending our process would not close it.
    QTest::newRow("xfce4-terminal") << QStringList{"xfce4-terminal", "--disable-server", "-x"} << "Xfce4-terminal";
}

void TestX11Terminals::takesLandByteForByte()
{
    QFETCH(QStringList, command);
    QFETCH(QString, appID);
    // Declared before the terminal, so the folder is removed only after the program writing into
    // it was told to end.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("typed"));
    Terminal terminal(command, file);
    QVERIFY(terminal.waitReady());
    // The keys go to whatever window is active, so the terminal has to be in front before the
    // first insert.
    QTRY_COMPARE_WITH_TIMEOUT(m_front->appID(), appID, 20000);

    QGuiApplication::clipboard()->setText(QStringLiteral("the user's copy"));
    // 29 characters but 33 bytes, as ü, ß, ö and é take two each; a wrong encoding shows up in the
    // comparison.
    const QString text = QStringLiteral("Grüße aus Köln, café 100% ~/x");
    std::optional<bool> result;
    m_inserter->insert(text, true, [&](bool pasted) { result = pasted; });
    QTRY_VERIFY_WITH_TIMEOUT(result, 15000);
    QVERIFY(*result);
    QTRY_COMPARE_WITH_TIMEOUT(contents(file), text.toUtf8(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("the user's copy"), 20000);

    // Command Mode's copy sends the program nothing, least of all an
    // interrupt: the next take follows the first directly.
    QCOMPARE(awaitTask(m_inserter->readSelectedText(appID)), std::nullopt);
    // Without the reset the next wait would pass at once on the first insert's answer.
    result.reset();
    m_inserter->insert(QStringLiteral(" end"), true, [&](bool pasted) { result = pasted; });
    QTRY_VERIFY_WITH_TIMEOUT(result, 15000);
    // cat keeps the file open, so the second take adds its 4 bytes after the first 33.
    QTRY_COMPARE_WITH_TIMEOUT(contents(file), (text + QStringLiteral(" end")).toUtf8(), 10000);
    // No control byte may arrive: Ctrl+C would be 0x03. The cast matters where char is signed, as
    // the 0xc3 that begins ü would be negative and fail the lower bound.
    for (const char byte : contents(file))
        QVERIFY2(uchar(byte) >= 0x20 && uchar(byte) != 0x7f, qPrintable(QString::number(uchar(byte), 16)));
}

int main(int argc, char** argv)
{
    // No widget is made here, so a QGuiApplication is enough.
    return runOnPrivateDesktop<TestX11Terminals, QGuiApplication>(
        argc, argv, DesktopOptions().withScreen(1280, 800), &g_server);
}

#include "tst_x11terminals.moc"
