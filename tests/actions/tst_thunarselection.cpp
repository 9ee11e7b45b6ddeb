// The file-manager bridge against the real Thunar on a private X server and
// session bus with the accessibility bus: the folder of its location entry
// and its selection in the list view (the view's selection interface) and
// in the icon and compact views (which show nothing of their items: the
// status bar names the one selected). "Summarise this pdf" reads the PDF.

#include "Prerequisite.h"
#include "SessionBus.h"
#include "XServer.h"

#include "actions/documents/AccessibleFileManagerView.h"
#include "actions/documents/ActiveDocument.h"
#include "platform/accessibility/AtspiAccessibilityTree.h"
#include "platform/windows/X11WindowList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace vimsel;

class ThunarSelectionTest : public QObject {
    Q_OBJECT

public:
    explicit ThunarSelectionTest(test::XServer& x) : m_x(x) {}

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void views_data();
    void views();

private:
    QString folder() const { return m_home.filePath(QStringLiteral("Papers")); }
    QString pdf() const { return QDir(folder()).filePath(QStringLiteral("a-report.pdf")); }
    // Keys to the Thunar window, which is active.
    void keys(const QString& combination) { m_x.run(QStringLiteral("xdotool"), {QStringLiteral("key"), combination}); }
    std::optional<FileManagerView::Window> shownWith(int selected);

    test::XServer& m_x;
    QTemporaryDir m_home;
    QProcess m_thunar;
    platform::AtspiAccessibilityTree m_tree;
    platform::X11WindowList m_windows;
    AccessibleFileManagerView m_view{m_tree, m_windows};
};

void ThunarSelectionTest::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("thunar")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        VIMSEL_MISSING_PREREQUISITE("thunar or xdotool is missing");
    QVERIFY(QDir().mkpath(folder()));
    {
        QPdfWriter writer(pdf());
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Quarterly report of the tea shop"));
    }
    QFile notes(QDir(folder()).filePath(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("the notes");
    notes.close();
    // The toolkit exposes its tree only when accessibility is on as it starts.
    QTRY_VERIFY_WITH_TIMEOUT(m_tree.setEnabled(true), 10000);
    m_thunar.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_thunar.setStandardOutputFile(QProcess::nullDevice());
    m_thunar.start(QStringLiteral("thunar"), {folder()});
    QVERIFY(m_thunar.waitForStarted(10000));
}

void ThunarSelectionTest::cleanupTestCase()
{
    m_thunar.kill();
    m_thunar.waitForFinished(5000);
}

std::optional<FileManagerView::Window> ThunarSelectionTest::shownWith(int selected)
{
    std::optional<FileManagerView::Window> shown;
    [[maybe_unused]] const bool done = QTest::qWaitFor([&] {
        shown = m_view.frontWindow(ActiveDocument::maxSelectionExamined, std::chrono::milliseconds(4000));
        return shown && shown->folder == folder() && shown->selected.size() == selected;
    }, 20000);
    return shown;
}

void ThunarSelectionTest::views_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QStringList>("selected");
    const QStringList both{QStringLiteral("a-report.pdf"), QStringLiteral("notes.txt")};
    const QStringList first{QStringLiteral("a-report.pdf")};
    QTest::newRow("list view, both") << "ctrl+2" << "ctrl+a" << both;
    QTest::newRow("list view, the first") << "ctrl+2" << "Home" << first;
    QTest::newRow("icon view, the first") << "ctrl+1" << "Home" << first;
    QTest::newRow("compact view, the first") << "ctrl+3" << "Home" << first;
}

void ThunarSelectionTest::views()
{
    QFETCH(QString, view);
    QFETCH(QString, select);
    QFETCH(QStringList, selected);
    // The window is up once its folder shows.
    QVERIFY(shownWith(0) || shownWith(1) || shownWith(2));
    keys(view);
    keys(select);
    const std::optional<FileManagerView::Window> shown = shownWith(int(selected.size()));
    QVERIFY(shown);
    QCOMPARE(shown->selected, selected);

    ActiveDocument documents(ActiveDocument::Services{&m_view, nullptr, {}});
    const QList<ActiveDocument::Document> read
        = documents.selectedFiles(QStringLiteral("summarise this pdf"), {}, true, 30000);
    QCOMPARE(read.size(), selected.size());
    QCOMPARE(read.front().name, QStringLiteral("a-report.pdf"));
    QVERIFY2(read.front().text.contains(QStringLiteral("Quarterly report of the tea shop")), qPrintable(read.front().text));
}

int main(int argc, char** argv)
{
    // Thunar, its settings daemon and the bus keep their files here.
    QTemporaryDir home;
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, QFile::encodeName(home.filePath(QString::fromLatin1(variable))));
    test::XServer x;
    if (!x.start(1280, 800) || !x.startWindowManager()) {
        std::printf("%s: no Xvfb and openbox\n", test::prerequisitesRequired() ? "FAIL" : "SKIP");
        return test::prerequisitesRequired() ? 1 : 0;
    }
    test::SessionBus bus;
    if (!bus.isRunning()) {
        std::printf("%s: no session bus: %s\n", test::prerequisitesRequired() ? "FAIL" : "SKIP",
                    qPrintable(bus.errorString()));
        return test::prerequisitesRequired() ? 1 : 0;
    }
    QGuiApplication app(argc, argv);
    ThunarSelectionTest test(x);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_thunarselection.moc"
