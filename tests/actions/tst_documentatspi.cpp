// The document readers against real accessibility trees on a private X
// server and session bus: a Qt window standing in for a file manager (a
// location entry and a list with selected items), and a small application
// of our own on the accessibility bus that shows a document with a "DocURL".

#include "Prerequisite.h"
#include "SessionBus.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "actions/documents/AccessibleFileManagerView.h"
#include "actions/documents/AccessibleFocusedDocument.h"
#include "actions/documents/ActiveDocument.h"
#include "platform/accessibility/AtspiAccessibilityTree.h"
#include "platform/windows/X11WindowList.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <atspi/atspi-constants.h>

#include <csignal>
#include <cstdio>

using namespace vimsel;

namespace {

// `--files <folder>`: the folder in a line edit, its entries in a list,
// all but README.md selected.
int runFileManager(int argc, char** argv)
{
    // The platform plugin is chosen here, so startPeer has to put its settings in the environment
    // beforehand. main has already made sure that argv[2] exists.
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QWidget window;
    window.setWindowTitle(QDir(folder).dirName());
    auto* layout = new QVBoxLayout(&window);
    // The layout hands its widgets to the window as children, and the window on the stack deletes
    // them.
    layout->addWidget(new QLineEdit(folder));
    auto* list = new QListWidget;
    // The default mode allows one selected item, so each setSelected would undo the one before.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    // The order here is the order in which the tests expect the selection: notes.txt, sub,
    // link.txt. The entries are plain texts, matched by name with what initTestCase creates.
    for (const char* name : {"notes.txt", "sub", "README.md", "link.txt"}) {
        auto* item = new QListWidgetItem(QString::fromLatin1(name), list);
        item->setSelected(qstrcmp(name, "README.md") != 0);
    }
    layout->addWidget(list);
    window.setGeometry(100, 100, 500, 400);
    window.show();
    // The view reads the active window, so being visible is not enough.
    window.raise();
    window.activateWindow();
    std::printf("ready\n");
    // Standard output is a pipe here and therefore buffered; without the flush the parent would
    // wait in vain, as exec does not return. The word comes before the event loop runs, so it does
    // not promise that the window is already exposed.
    std::fflush(stdout);
    return app.exec();
}

// How AT-SPI refers to an accessible object: the bus name of its owner and the object path there,
// sent as one D-Bus structure.
struct Ref {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Ref& ref)
{
    // The structure makes the pair a single value of signature (so); without it the two would be
    // sent as separate values.
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

// qDBusRegisterMetaType asks for both directions, although this program itself only sends a Ref.
// The fields have to be read in the order they are written.
const QDBusArgument& operator>>(const QDBusArgument& argument, Ref& ref)
{
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(Ref)

namespace {

// The accessible objects live one level below this path, with the node's name as last component.
const QString base = QStringLiteral("/org/a11y/atspi/accessible");

// An application's tree: root → active frame → panel → document.
class DocumentApp final : public QDBusVirtualObject {
public:
    DocumentApp(QDBusConnection connection, QString url) : m_connection(connection), m_url(std::move(url)) {}

    QString introspect(const QString&) const override { return {}; }
    // One object answers for all nodes: the last path component picks the node and the member name
    // picks the answer. The interface is not looked at. Returning false tells Qt that the call was
    // not handled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // For "/org/a11y/atspi/accessible/frame" this gives "frame".
        const QString node = message.path().section(QLatin1Char('/'), -1);
        const QString member = message.member();
        QDBusMessage reply = message.createReply();
        if (member == QLatin1String("GetChildren")) {
            static const QHash<QString, QString> child{{QStringLiteral("root"), QStringLiteral("frame")},
                                                       {QStringLiteral("frame"), QStringLiteral("panel")},
                                                       {QStringLiteral("panel"), QStringLiteral("document")}};
            QList<Ref> children;
            // Each node has at most one child. The document is not in the table, so it answers
            // with an empty list, which ends a walk down the tree.
            if (child.contains(node))
                children.append({m_connection.baseService(), QDBusObjectPath(base + QLatin1Char('/') + child[node])});
            reply << QVariant::fromValue(children);
        } else if (member == QLatin1String("GetState")) {
            // AT-SPI states are bit numbers that can exceed 31, hence the 64-bit one being
            // shifted. The frame alone is active, which marks it as the window in use.
            quint64 bits = (quint64(1) << ATSPI_STATE_SHOWING) | (quint64(1) << ATSPI_STATE_VISIBLE);
            if (node == QLatin1String("frame"))
                bits |= quint64(1) << ATSPI_STATE_ACTIVE;
            // The state set travels as two 32-bit words, low word first: state 33 would be bit 1
            // of the second word.
            reply << QVariant::fromValue(QList<uint>{uint(bits), uint(bits >> 32)});
        } else if (member == QLatin1String("GetRole")) {
            static const QHash<QString, uint> roles{{QStringLiteral("root"), ATSPI_ROLE_APPLICATION},
                                                    {QStringLiteral("frame"), ATSPI_ROLE_FRAME},
                                                    {QStringLiteral("panel"), ATSPI_ROLE_PANEL},
                                                    {QStringLiteral("document"), ATSPI_ROLE_DOCUMENT_FRAME}};
            reply << roles.value(node, ATSPI_ROLE_UNKNOWN);
        } else if (member == QLatin1String("GetAttributeValue") && node == QLatin1String("document")
                   && message.arguments().value(0).toString() == QLatin1String("DocURL")) {
            // Just the document has this attribute; the same question to another node, or for
            // another attribute, counts as not handled.
            reply << m_url;
        } else {
            return false;
        }
        // Qt does not send a reply for a virtual object by itself, so it is sent here.
        return connection.send(reply);
    }

private:
    QDBusConnection m_connection;
    QString m_url;
};

// `--document <url>`: DocumentApp registered with the accessibility registry.
int runDocument(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Both types have to be registered before they are put in a message: the list for GetChildren,
    // the single reference for Embed.
    qDBusRegisterMetaType<Ref>();
    qDBusRegisterMetaType<QList<Ref>>();
    // Accessibility runs on a bus of its own, whose address is asked for on the session bus.
    const QDBusMessage address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress")));
    // Each failing step has its own exit code, 2 to 4. The parent sees merely that "ready" does
    // not come.
    if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty())
        return 2;
    QDBusConnection bus = QDBusConnection::connectToBus(address.arguments().constFirst().toString(), QStringLiteral("a11y"));
    DocumentApp tree(bus, QString::fromLocal8Bit(argv[2]));
    // SubPath sends calls for every path below base to the one object. It is registered before
    // Embed, because once the registry knows the application, readers may ask for its nodes.
    if (!bus.registerVirtualObject(base, &tree, QDBusConnection::SubPath))
        return 3;
    QDBusMessage embed = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"), base + QStringLiteral("/root"),
                                                        QStringLiteral("org.a11y.atspi.Socket"), QStringLiteral("Embed"));
    // Names this connection and the root node, from which a reader reaches the rest through
    // GetChildren.
    embed << QVariant::fromValue(Ref{bus.baseService(), QDBusObjectPath(base + QStringLiteral("/root"))});
    if (bus.call(embed, QDBus::Block, 5000).type() != QDBusMessage::ReplyMessage)
        return 4;
    // Printed after the registry has answered, so the parent can count on the registration being
    // done.
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

// Runs this same executable again with an option that main recognises. The result is false when
// the peer ends early or writes nothing for 15 seconds.
bool startPeer(QProcess& peer, const QStringList& arguments)
{
    // Starts from a copy of the environment, through which the peer gets the private display and
    // session bus. The two additions force an X11 window and have Qt expose its tree without
    // waiting for an assistive program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    peer.setProcessEnvironment(env);
    peer.start(QCoreApplication::applicationFilePath(), arguments);
    return peer.waitForReadyRead(15000) && peer.readAll().contains("ready");
}

void stopPeer(QProcess& peer)
{
    ::kill(pid_t(peer.processId()), SIGCONT);
    // On Unix this is SIGKILL, which needs no cooperation from the peer and works even if a failed
    // test left it stopped. Waiting afterwards collects the process before the QProcess goes away.
    peer.kill();
    peer.waitForFinished(3000);
}

} // namespace

// Both peers start once and serve all tests, which reach them through the same view and focus
// objects. As the trees appear at their own pace, the tests poll for them up to a limit.
class DocumentAtspiTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(folder() + QStringLiteral("/sub")));
        for (const char* name : {"notes.txt", "README.md"}) {
            QFile file(QDir(folder()).filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The text names its file, so a test can tell from the content which file was read.
            file.write(QByteArray("text of ") + name);
        }
        // The link's target is a real file in a separate directory. A dangling link would be left
        // out for a different reason and prove nothing.
        QFile secret(m_outside.filePath(QStringLiteral("secret.txt")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("outside");
        secret.close();
        QVERIFY(QFile::link(secret.fileName(), QDir(folder()).filePath(QStringLiteral("link.txt"))));
        QVERIFY(startPeer(m_manager, {QStringLiteral("--files"), folder()}));
        // The document peer shows the URL of notes.txt, so that the path found through it can be
        // compared with notes().
        QVERIFY(startPeer(m_document, {QStringLiteral("--document"), QUrl::fromLocalFile(notes()).toString()}));
    }

    void cleanupTestCase()
    {
        stopPeer(m_manager);
        stopPeer(m_document);
    }

    void readsTheLocationEntryAndTheSelection()
    {
        std::optional<FileManagerView::Window> shown = readUntilShown();
        QVERIFY(shown);
        QCOMPARE(shown->folder, folder());
        // README.md is listed but not selected, so it has to be absent here.
        QCOMPARE(shown->selected, (QStringList{QStringLiteral("notes.txt"), QStringLiteral("sub"), QStringLiteral("link.txt")}));
        const auto capped = m_view.frontWindow(1, std::chrono::milliseconds(4000));
        QVERIFY(capped);
        QCOMPARE(capped->selected, QStringList{QStringLiteral("notes.txt")});
    }

    void aQuestionReadsOnlyTheSelectedRegularFile()
    {
        // Waits until the tree is complete, as the calls below ask once and do not retry.
        QVERIFY(readUntilShown());
        // The last service is left empty; reading a plain text file does without it.
        ActiveDocument documents(ActiveDocument::Services{&m_view, &m_focused, {}});
        // The folder and the link out of it are not read.
        QCOMPARE(documents.fileManagerSelection(5), QStringList{notes()});
        const QList<ActiveDocument::Document> read
            = documents.selectedFiles(QStringLiteral("summarise this file"), {}, true, 30000);
        // A failed comparison leaves the test at once, so front() is not reached on an empty list.
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.front().name, QStringLiteral("notes.txt"));
        QCOMPARE(read.front().text, QStringLiteral("text of notes.txt"));
        QCOMPARE(documents.fileManagerFrontFolder().value_or(QString()), folder());
    }

    void theFocusedDocumentURL()
    {
        ActiveDocument documents(ActiveDocument::Services{&m_view, &m_focused, {}});
        QString url;
        // The outcome of the wait is not used: on a time-out url is empty and the comparison below
        // fails showing both values.
        [[maybe_unused]] const bool done = QTest::qWaitFor([&] {
            url = m_focused.documentURL(m_document.processId(), std::chrono::milliseconds(200)).value_or(QString());
            return !url.isEmpty();
        }, 15000);
        QCOMPARE(url, QUrl::fromLocalFile(notes()).toString());
        // The same document, now as a local path instead of a file URL.
        QCOMPARE(documents.frontDocumentPath(m_document.processId()).value_or(QString()), notes());
        // A window without a document; a process without a tree.
        QVERIFY(!m_focused.documentURL(m_manager.processId(), std::chrono::milliseconds(200)));
        QVERIFY(!m_focused.documentURL(QCoreApplication::applicationPid(), std::chrono::milliseconds(200)));
    }

    void aStoppedFileManagerIsNoAnswerWithinTheBudget()
    {
        // The tree has to be readable first; otherwise a missing answer could mean that the window
        // was not up yet.
        QVERIFY(readUntilShown());
        ::kill(pid_t(m_manager.processId()), SIGSTOP);
        QElapsedTimer took;
        took.start();
        // A stopped process keeps its window, and the X server still lists it as active, but it
        // answers no accessibility calls. That has to give no value, not an empty selection.
        QVERIFY(!m_view.frontWindow(200, std::chrono::milliseconds(1000)));
        // The budget and at most a few message time-outs.
        QVERIFY2(took.elapsed() < 1000 + 4 * 500, qPrintable(QString::number(took.elapsed())));
        ::kill(pid_t(m_manager.processId()), SIGCONT);
    }

private:
    QString folder() const { return m_dir.filePath(QStringLiteral("shown")); }
    QString notes() const { return QDir(folder()).filePath(QStringLiteral("notes.txt")); }

    // The window is active and its tree exposed a little after it maps.
    std::optional<FileManagerView::Window> readUntilShown()
    {
        std::optional<FileManagerView::Window> shown;
        [[maybe_unused]] const bool done = QTest::qWaitFor([&] {
            shown = m_view.frontWindow(200, std::chrono::milliseconds(4000));
            // Three is the number of items that runFileManager selects; a change to its list has
            // to be made here too. A lower count means that the tree is still filling.
            return shown && shown->selected.size() == 3;
        }, 15000);
        // After a time-out this is the last reading, possibly incomplete, so the caller's
        // comparisons show what was there.
        return shown;
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_outside;
    QProcess m_manager;
    QProcess m_document;
    platform::AtspiAccessibilityTree m_tree;
    platform::X11WindowList m_windows;
    // The view and the focus reader are built from m_tree and m_windows. Members are initialised
    // in the order of declaration, so these two have to stay below them.
    AccessibleFileManagerView m_view{m_tree, m_windows};
    AccessibleFocusedDocument m_focused{m_tree, m_windows};
};

int main(int argc, char** argv)
{
    // The peer modes come before the desktop is set up; otherwise each peer would start a private
    // desktop of its own instead of joining the test's.
    if (argc > 2 && qstrcmp(argv[1], "--files") == 0)
        return runFileManager(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--document") == 0)
        return runDocument(argc, argv);
    // The test process runs without windows, which is why theFocusedDocumentURL can use its own
    // pid as a process without a tree.
    return test::runOnPrivateDesktop<DocumentAtspiTest, QCoreApplication>(
        argc, argv, test::DesktopOptions().withSessionBus());
}

#include "tst_documentatspi.moc"
