// The file-manager bridge against real file managers on a private X server
// and session bus with the accessibility bus: the folder of the location
// entry and the selection, through the views' selection interface (list
// views) or the status bar, which names the one item selected (views that
// show nothing of their items). "Summarise this pdf" reads the PDF.

#include "Prerequisite.h"
#include "SessionBus.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "actions/documents/AccessibleFileManagerView.h"
#include "actions/documents/ActiveDocument.h"
#include "platform/ChildProcess.h"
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

#include <algorithm>

using namespace vimsel;

class FileManagerSelectionTest : public QObject {
    Q_OBJECT

public:
    explicit FileManagerSelectionTest(test::XServer& x) : m_x(x) {}

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void views_data();
    void views();

private:
    QString folder() const { return m_home.filePath(QStringLiteral("Papers")); }
    QString pdf() const { return QDir(folder()).filePath(QStringLiteral("a-report.pdf")); }
    // Keys to the file manager's window, which is active, one after the other.
    void keys(const QString& combinations)
    {
        m_x.run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + combinations.split(QLatin1Char(' ')));
    }
    // The window once it shows the folder with `selected` items selected
    // (any number when none).
    std::optional<FileManagerView::Window> shownWith(std::optional<qsizetype> selected);
    // The file manager `program` showing the folder, started unless it runs.
    void show(const QString& program);

    test::XServer& m_x;
    QTemporaryDir m_home;
    QProcess m_manager;
    platform::AtspiAccessibilityTree m_tree;
    platform::X11WindowList m_windows;
    AccessibleFileManagerView m_view{m_tree, m_windows};
};

void FileManagerSelectionTest::initTestCase()
{
    for (const char* program : {"thunar", "pcmanfm", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            VIMSEL_MISSING_PREREQUISITE("thunar, pcmanfm or xdotool is missing");
    // Without GTK 2's bridge module PCManFM never joins the accessibility bus.
    const QStringList bridges = QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("*-linux-gnu")}, QDir::Dirs);
    if (std::none_of(bridges.begin(), bridges.end(), [](const QString& triplet) {
            return QFile::exists(QStringLiteral("/usr/lib/%1/gtk-2.0/modules/libatk-bridge.so").arg(triplet));
        }))
        VIMSEL_MISSING_PREREQUISITE("GTK 2's accessibility bridge (libatk-adaptor) is missing");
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
}

void FileManagerSelectionTest::cleanupTestCase()
{
    m_manager.kill();
    m_manager.waitForFinished(5000);
}

void FileManagerSelectionTest::show(const QString& program)
{
    if (m_manager.state() != QProcess::NotRunning && m_manager.program() == program)
        return;
    m_manager.kill();
    m_manager.waitForFinished(5000);
    // The toolkits complain of every interface asked of an element that lacks it.
    m_manager.setStandardErrorFile(QProcess::nullDevice());
    m_manager.setStandardOutputFile(QProcess::nullDevice());
    platform::ChildProcess::prepare(m_manager);
    // GTK 2 programs load the accessibility bridge only when told to.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (program == QLatin1String("pcmanfm"))
        environment.insert(QStringLiteral("GTK_MODULES"), QStringLiteral("gail:atk-bridge"));
    m_manager.setProcessEnvironment(environment);
    m_manager.start(program, {folder()});
    QVERIFY(m_manager.waitForStarted(10000));
}

std::optional<FileManagerView::Window> FileManagerSelectionTest::shownWith(std::optional<qsizetype> selected)
{
    std::optional<FileManagerView::Window> shown;
    [[maybe_unused]] const bool done = QTest::qWaitFor([&] {
        shown = m_view.frontWindow(ActiveDocument::maxSelectionExamined, std::chrono::milliseconds(4000));
        return shown && shown->folder == folder() && (!selected || shown->selected.size() == *selected);
    }, 20000);
    return shown;
}

void FileManagerSelectionTest::views_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QStringList>("selected");
    const QStringList both{QStringLiteral("a-report.pdf"), QStringLiteral("notes.txt")};
    const QStringList first{QStringLiteral("a-report.pdf")};
    // Down then Home leaves the first alone selected wherever the cursor was.
    const QString selectFirst = QStringLiteral("ctrl+a Down Home");
    QTest::newRow("Thunar, list view, both") << "thunar" << "ctrl+2" << "ctrl+a" << both;
    QTest::newRow("Thunar, list view, the first") << "thunar" << "ctrl+2" << selectFirst << first;
    QTest::newRow("Thunar, icon view, the first") << "thunar" << "ctrl+1" << "Home" << first;
    QTest::newRow("Thunar, compact view, the first") << "thunar" << "ctrl+3" << "Home" << first;
    QTest::newRow("PCManFM, list view, both") << "pcmanfm" << "ctrl+4" << "ctrl+a" << both;
    QTest::newRow("PCManFM, list view, the first") << "pcmanfm" << "ctrl+4" << selectFirst << first;
    QTest::newRow("PCManFM, icon view, both") << "pcmanfm" << "ctrl+1" << "ctrl+a" << both;
    QTest::newRow("PCManFM, icon view, the first") << "pcmanfm" << "ctrl+1" << selectFirst << first;
}

void FileManagerSelectionTest::views()
{
    QFETCH(QString, program);
    QFETCH(QString, view);
    QFETCH(QString, select);
    QFETCH(QStringList, selected);
    show(program);
    // The window is up once its folder shows.
    QVERIFY(shownWith(std::nullopt));
    keys(view);
    keys(select);
    const std::optional<FileManagerView::Window> shown = shownWith(selected.size());
    QVERIFY(shown);
    QCOMPARE(shown->selected, selected);

    // The file manager's read has all the time a loaded machine needs.
    ActiveDocument documents(ActiveDocument::Services{&m_view, nullptr, {}, std::chrono::seconds(30)});
    const QList<ActiveDocument::Document> read
        = documents.selectedFiles(QStringLiteral("summarise this pdf"), {}, true, 30000);
    QCOMPARE(read.size(), selected.size());
    QCOMPARE(read.front().name, QStringLiteral("a-report.pdf"));
    QVERIFY2(read.front().text.contains(QStringLiteral("Quarterly report of the tea shop")), qPrintable(read.front().text));
}

int main(int argc, char** argv)
{
    // The file managers, their settings daemons and the bus keep their files here.
    QTemporaryDir home;
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, QFile::encodeName(home.filePath(QString::fromLatin1(variable))));
    return test::runOnPrivateDesktop<FileManagerSelectionTest, QGuiApplication>(
        argc, argv, test::DesktopOptions().withScreen(1280, 800).withSessionBus());
}

#include "tst_filemanagerselection.moc"
