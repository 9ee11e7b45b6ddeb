// The document readers' adapters over fakes: the file manager's location
// entry and selected items, the focused document and picture recognition.

#include "actions/documents/AccessibleFileManagerView.h"
#include "actions/documents/AccessibleFocusedDocument.h"
#include "actions/documents/PictureRecognizer.h"

#include "FakeAccessibilityTree.h"
#include "FakeTextRecognizer.h"
#include "FakeWindowList.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace vimsel;
using Node = platform::AccessibilityTree::Node;
using Nodes = std::vector<Node>;

// The macro has to stand outside any namespace. It registers the vector type, so that the "window"
// column of frontWindow_data can carry a whole tree.
Q_DECLARE_METATYPE(Nodes)

namespace {

// One process id ties the fakes together: the window list names it as the owner of the active
// window, and the tree files its nodes and document under it.
constexpr qint64 managerPid = 4242;

// An item's name goes in the title, a text field's content in the value. Node members not set here
// keep their defaults.
Node node(const char* role, const QString& title, bool selected = false, const QVariant& value = {})
{
    Node out;
    out.role = QString::fromLatin1(role);
    out.title = title;
    out.selected = selected;
    out.value = value;
    return out;
}

} // namespace

// The folder and m_windows are set up once and then left alone, while each test sets the part of
// m_tree it relies on, so the tests can run singly or in any order. Tests that need other windows
// build a local list.
class DocumentAccessTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    test::FakeAccessibilityTree m_tree;
    test::FakeWindowList m_windows;

    // The last component is a fixed name, which the "relative" row and the window title use.
    QString folder() const { return m_dir.filePath(QStringLiteral("shown")); }

private Q_SLOTS:
    void initTestCase()
    {
        // Creates "shown" and "sub" in one call. It comes first because opening a file for writing
        // does not create its directory.
        QVERIFY(QDir().mkpath(QDir(folder()).filePath(QStringLiteral("sub"))));
        // The files stay empty: these tests use their names and existence, not their text.
        for (const char* name : {"notes.txt", "report.md", "b c.pdf"}) {
            QFile file(QDir(folder()).filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The link leads out of the folder, yet the details view row expects its name. The view
        // reports what is selected; whether a target may be read is settled by its users.
        QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), QDir(folder()).filePath(QStringLiteral("link.txt"))));
        // The first two values are the window's id and its process; the active id below has to
        // equal the first for the view to find the process.
        m_windows.windows = {{7, managerPid, QStringLiteral("thunar"), {}, QStringLiteral("shown - Thunar"), {}, 0, {}}};
        m_windows.active = 7;
    }

    // An empty expected folder means that the text must not be taken for a location.
    void locationEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("folder");
        const QString shown = folder();
        QTest::newRow("absolute") << shown << shown;
        // Blanks around the text and the closing slash both go, so "  /tmp/x/shown/ " gives
        // "/tmp/x/shown".
        QTest::newRow("trailing slash and blanks") << QStringLiteral("  %1/ ").arg(shown) << shown;
        QTest::newRow("file URL") << QUrl::fromLocalFile(shown).toString() << shown;
        QTest::newRow("file URL with an escape") << QUrl::fromLocalFile(QDir(shown).filePath(QStringLiteral("sub"))).toString()
                                                 << QDir(shown).filePath(QStringLiteral("sub"));
        QTest::newRow("home") << QStringLiteral("~") << QDir::homePath();
        // A relative name has no known starting point, since the file manager's working directory
        // is not this process's. It yields nothing, even though a folder of that name exists.
        QTest::newRow("relative") << QStringLiteral("shown") << QString();
        // The path is absolute and exists, but it is not a directory.
        QTest::newRow("a file") << QDir(shown).filePath(QStringLiteral("notes.txt")) << QString();
        QTest::newRow("missing") << QDir(shown).filePath(QStringLiteral("gone")) << QString();
        QTest::newRow("search text") << QStringLiteral("notes") << QString();
        QTest::newRow("web address") << QStringLiteral("https://example.org/") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void locationEntry()
    {
        QFETCH(QString, entry);
        QFETCH(QString, folder);
        QCOMPARE(AccessibleFileManagerView::folderOf(entry), folder);
    }

    // Each tree is a flat list in walking order. The order matters: names are expected in it, and
    // the cap cuts it from the end.
    void frontWindow_data()
    {
        QTest::addColumn<Nodes>("window");
        QTest::addColumn<int>("maxSelected");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("selected");
        const QString shown = folder();
        const Node frame = node("AXWindow", QStringLiteral("shown - Thunar"));
        const Node entry = node("AXTextField", {}, false, shown);
        // Every cell of a selected row is marked selected, so "0 bytes" and "Folder" arrive like
        // names. They drop out because the folder holds no such entry; report.md exists but is not
        // selected.
        QTest::newRow("details view: a row's other cells are no names")
            << Nodes{frame, entry, node("AXCell", QStringLiteral("notes.txt"), true), node("AXCell", QStringLiteral("0 bytes"), true),
                     node("AXCell", QStringLiteral("report.md")), node("AXCell", QStringLiteral("sub"), true),
                     node("AXCell", QStringLiteral("Folder"), true), node("AXCell", QStringLiteral("link.txt"), true)}
            << 200 << shown << QStringList{QStringLiteral("notes.txt"), QStringLiteral("sub"), QStringLiteral("link.txt")};
        // The tab and the menu item bear names of existing files, so their role alone excludes
        // them. The picture named twice is reported once.
        QTest::newRow("icon view; a selected tab and menu item are not items")
            << Nodes{frame, node("AXRadioButton", QStringLiteral("notes.txt"), true), node("AXMenuItem", QStringLiteral("report.md"), true),
                     entry, node("AXImage", QStringLiteral("b c.pdf"), true), node("AXImage", QStringLiteral("b c.pdf"), true)}
            << 200 << shown << QStringList{QStringLiteral("b c.pdf")};
        QTest::newRow("the cap")
            << Nodes{frame, entry, node("AXCell", QStringLiteral("notes.txt"), true), node("AXCell", QStringLiteral("report.md"), true)}
            << 1 << shown << QStringList{QStringLiteral("notes.txt")};
        // A cap of zero asks for no names but must still deliver the folder.
        QTest::newRow("the folder alone")
            << Nodes{frame, entry, node("AXCell", QStringLiteral("notes.txt"), true)} << 0 << shown << QStringList{};
        // "notes" does not resolve to a folder, so the search has to go on to the next text field.
        QTest::newRow("a search field before the location entry")
            << Nodes{frame, node("AXTextField", {}, false, QStringLiteral("notes")), entry} << 0 << shown << QStringList{};
        // Without a folder there is nothing to check names against, so notes.txt passes as it is.
        // "../x" and ".." are dropped because joined to a folder they would lead out of it.
        QTest::newRow("no location entry: names unchecked, none resolvable")
            << Nodes{frame, node("AXCell", QStringLiteral("notes.txt"), true), node("AXCell", QStringLiteral("../x"), true),
                     node("AXCell", QStringLiteral(".."), true)}
            << 200 << QString() << QStringList{QStringLiteral("notes.txt")};
    }

    void frontWindow()
    {
        QFETCH(Nodes, window);
        QFETCH(int, maxSelected);
        QFETCH(QString, folder);
        QFETCH(QStringList, selected);
        m_tree.windows = {{managerPid, window}};
        // The tree is shared by all rows; pids left from an earlier row would spoil the last
        // comparison.
        m_tree.walkedPids.clear();
        AccessibleFileManagerView view(m_tree, m_windows);
        const auto shown = view.frontWindow(maxSelected, std::chrono::milliseconds(4000));
        QVERIFY(shown);
        QCOMPARE(shown->folder, folder);
        QCOMPARE(shown->selected, selected);
        // Exactly one walk, of the active window's process: folder and selection come from the
        // same reading.
        QCOMPARE(m_tree.walkedPids, QList<qint64>{managerPid});
    }

    void aSilentFileManagerIsNoAnswer()
    {
        // Window 7 is still active but its process has no tree, so the result is no value rather
        // than an empty window.
        m_tree.windows.clear();
        AccessibleFileManagerView view(m_tree, m_windows);
        QVERIFY(!view.frontWindow(200, std::chrono::milliseconds(4000)));
        // No active window: nothing is in front, which is an answer.
        test::FakeWindowList none;
        AccessibleFileManagerView nothing(m_tree, none);
        const auto empty = nothing.frontWindow(200, std::chrono::milliseconds(4000));
        QVERIFY(empty);
        QVERIFY(empty->folder.isEmpty() && empty->selected.isEmpty());
    }

    void focusedDocument()
    {
        m_tree.documents = {{managerPid, QStringLiteral("file:///tmp/a.pdf")}};
        test::FakeWindowList windows;
        // Windows 2 and 3 share a process, and window 1 belongs to another. The order counts as
        // front to back.
        windows.windows = {{1, 9, {}, {}, QStringLiteral("other"), {}, 0, {}},
                           {2, managerPid, {}, {}, QStringLiteral("front of the app"), {}, 0, {}},
                           {3, managerPid, {}, {}, QStringLiteral("a.pdf - Viewer"), {}, 0, {}}};
        AccessibleFocusedDocument focused(m_tree, windows);
        QCOMPARE(focused.documentURL(managerPid, std::chrono::milliseconds(200)).value_or(QString()),
                 QStringLiteral("file:///tmp/a.pdf"));
        // Process 9 has a window but no document. In the next check the document exists, but a
        // zero budget leaves no time to ask.
        QVERIFY(!focused.documentURL(9, std::chrono::milliseconds(200)));
        QVERIFY(!focused.documentURL(managerPid, std::chrono::milliseconds(0)));
        // The application's active window, else its frontmost.
        windows.active = 3;
        QCOMPARE(focused.windowTitle(managerPid), QStringLiteral("a.pdf - Viewer"));
        // The active window now belongs to process 9, so the title falls back to the first listed
        // window of the asked process, number 2.
        windows.active = 1;
        QCOMPARE(focused.windowTitle(managerPid), QStringLiteral("front of the app"));
        QCOMPARE(focused.windowTitle(77), QString());
    }

    void picturesGoThroughTheRecognizer()
    {
        test::FakeTextRecognizer recognizer;
        recognizer.lines = {{QStringLiteral("Total 42"), {}, 0.9}, {QStringLiteral("Paid"), {}, 0.8}};
        // The function works on this very recognizer, not on a copy: the changes made to it below
        // show in later calls.
        const ActiveDocument::TextRecognizer recognize = pictureRecognizer(recognizer, 5.0);
        QImage picture(30, 20, QImage::Format_RGB888);
        picture.fill(Qt::white);
        QCOMPARE(recognize(picture).value_or(QStringList{}), (QStringList{QStringLiteral("Total 42"), QStringLiteral("Paid")}));
        // Sizes and budgets are compared after one call, while each list should hold a single
        // entry.
        QCOMPARE(recognizer.sizes, QList<QSize>{QSize(30, 20)});
        QCOMPARE(recognizer.budgets, QList<double>{5.0});
        recognizer.lines.clear();
        const auto blank = recognize(picture);
        // A picture without text gives an empty list, which must stay distinct from the missing
        // value of a recognizer that is not installed.
        QVERIFY(blank && blank->isEmpty());
        recognizer.installed = false;
        QVERIFY(!recognize(picture));
        QVERIFY(!recognize(QImage()));
    }
};

// No GUI application is needed, since QImage works without a display.
QTEST_GUILESS_MAIN(DocumentAccessTest)

#include "tst_documentaccess.moc"
