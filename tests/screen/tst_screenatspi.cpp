#include "Prerequisite.h"
#include "SessionBus.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "platform/accessibility/AtspiAccessibilityTree.h"
#include "platform/windows/X11WindowList.h"
#include "screen/FocusReader.h"
#include "screen/ScreenElementReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <csignal>
#include <cstdio>

using namespace vimsel;

namespace {

const QString ninety = QString(90, QLatin1Char('n'));
const QString ninetyOne = QString(91, QLatin1Char('e'));

// The other application (`--window`): a checked box, two long labels, a
// button 3 px high and a focused field; beside it two bare windows 120 and
// 121 px wide.
int runWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Fixture"));
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QCheckBox(QStringLiteral("Wrap lines"));
    box->setChecked(true);
    layout->addWidget(box);
    layout->addWidget(new QLabel(ninety));
    layout->addWidget(new QLabel(ninetyOne));
    auto* thin = new QPushButton(QStringLiteral("Thin"));
    thin->setFixedHeight(3);
    layout->addWidget(thin);
    auto* edit = new QLineEdit;
    layout->addWidget(edit);
    window.setGeometry(100, 100, 900, 400);
    window.show();

    QWidget narrow;
    narrow.setWindowTitle(QStringLiteral("Narrow"));
    narrow.setGeometry(100, 600, 120, 200);
    narrow.show();
    QWidget wide;
    wide.setWindowTitle(QStringLiteral("Wide"));
    wide.setGeometry(400, 600, 121, 200);
    wide.show();

    window.raise();
    window.activateWindow();
    edit->setFocus();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

QStringList labels(const QList<ScreenElement>& elements)
{
    QStringList out;
    for (const ScreenElement& e : elements)
        out.append(e.label);
    return out;
}

const ScreenElement* find(const QList<ScreenElement>& elements, const QString& label)
{
    for (const ScreenElement& e : elements)
        if (e.label == label)
            return &e;
    return nullptr;
}

const QRectF screen(0, 0, 1440, 900);

} // namespace

class ScreenAtspiTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        m_window.setProcessEnvironment(env);
        m_window.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--window")});
        QVERIFY(m_window.waitForReadyRead(15000));
        QVERIFY(m_window.readAll().contains("ready"));
    }

    void cleanupTestCase()
    {
        ::kill(pid_t(m_window.processId()), SIGCONT);
        m_window.kill();
        m_window.waitForFinished(3000);
    }

    void readsTheFixture()
    {
        const QList<ScreenElement> elements = readUntilShown();
        const ScreenElement* box = find(elements, QStringLiteral("Wrap lines"));
        QVERIFY2(box, qPrintable(labels(elements).join(" / ")));
        QCOMPARE(box->role, QStringLiteral("AXCheckBox"));
        QCOMPARE(box->state, std::optional<QString>("on"));
        QVERIFY(find(elements, ninety.left(60)));
        QVERIFY(find(elements, ninetyOne.left(57) + QChar(0x2026)));
        QVERIFY(!find(elements, QStringLiteral("Thin")));
        const auto field = std::find_if(elements.begin(), elements.end(),
                                        [](const ScreenElement& e) { return e.role == QLatin1String("AXTextField"); });
        QVERIFY(field != elements.end());
        QCOMPARE(field->label, QString());
        QCOMPARE(field->state, std::optional<QString>("focused"));
        for (qsizetype i = 0; i < elements.size(); ++i)
            QCOMPARE(elements[i].id, i + 1);

        FocusReader focus(m_tree, m_windows);
        QCOMPARE(focus.focusedWindowTitle(m_window.processId()), std::optional<QString>("Fixture"));
        QVERIFY(focus.focusIsTextEntry(m_window.processId()));
        QVERIFY(!focus.focusIsSearchField(m_window.processId()));
        const ScreenReading::WindowText text = focus.windowText(m_window.processId(), 12000, true, 0.8);
        QVERIFY2(text.text.contains(ninety + QLatin1Char('\n')), qPrintable(text.text));
        QVERIFY(text.complete);
    }

    void windowsAgainstTheWindowManager()
    {
        readUntilShown();
        const QList<ScreenElement> windows = m_reader.windowsOnScreen(8, screen);
        const QStringList names = labels(windows);
        QVERIFY2(std::any_of(names.begin(), names.end(), [](const QString& n) { return n.endsWith(": Wide"); }),
                 qPrintable(names.join(" / ")));
        QVERIFY(std::none_of(names.begin(), names.end(), [](const QString& n) { return n.endsWith(": Narrow"); }));
        for (const ScreenElement& window : windows) {
            QCOMPARE(window.role, QStringLiteral("window"));
            QVERIFY(window.frame.width() > 120 && window.frame.height() > 80);
        }
    }

    void aStoppedPeerEndsWithinTheBudget()
    {
        readUntilShown();
        ::kill(pid_t(m_window.processId()), SIGSTOP);
        QElapsedTimer took;
        took.start();
        const QList<ScreenElement> elements = m_reader.read(m_window.processId(), 200, screen, 0.3);
        // The budget and at most a few message time-outs.
        QVERIFY2(took.elapsed() < 300 + 4 * 200, qPrintable(QString::number(took.elapsed())));
        Q_UNUSED(elements);
        ::kill(pid_t(m_window.processId()), SIGCONT);
    }

private:
    QList<ScreenElement> readUntilShown()
    {
        QList<ScreenElement> elements;
        [[maybe_unused]] const bool shown = QTest::qWaitFor(
            [&] {
                elements = m_reader.read(m_window.processId(), 200, screen, 2.0);
                return find(elements, QStringLiteral("Wrap lines")) != nullptr;
            },
            15000);
        return elements;
    }

    QProcess m_window;
    platform::AtspiAccessibilityTree m_tree;
    platform::X11WindowList m_windows;
    ScreenElementReader m_reader{m_tree, m_windows};
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--window") == 0)
        return runWindow(argc, argv);
    return test::runOnPrivateDesktop<ScreenAtspiTest, QCoreApplication>(
        argc, argv, test::DesktopOptions().withSessionBus());
}

#include "tst_screenatspi.moc"
