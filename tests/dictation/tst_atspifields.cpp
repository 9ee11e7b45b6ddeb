#include "AwaitTask.h"
#include "PrivateDesktop.h"
#include "StoreFixture.h"
#include "TestPaths.h"
#include "dictation/TextInserter.h"
#include "dictation/VocabularyLearner.h"
#include "platform/accessibility/AtspiTextFields.h"

#include <QProcess>
#include <QTest>

#include <qcoro/qcorotimer.h>

using namespace vimsel;
using namespace vimsel::test;
using Range = platform::TextField::Range;

namespace {

// Another application's focused line edit (see fieldhelper.cpp).
class FieldApp {
public:
    FieldApp(const QString& text, bool password, int start, int length)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        m_process.setProcessEnvironment(env);
        m_process.start(vimsel::test::builtFile("FIELD_HELPER"),
                        {text, password ? QStringLiteral("password") : QStringLiteral("plain"),
                         QString::number(start), QString::number(length)});
    }
    ~FieldApp()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    bool waitReady() { return m_process.waitForReadyRead(15000) && m_process.readAll().contains("ready"); }
    void setText(const QString& text) { m_process.write(("set " + text + "\n").toUtf8()); }

private:
    QProcess m_process;
};

} // namespace

class TestAtspiFields : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aFreshSessionFindsTheFieldAtTheFirstLook();
    void readsTheFocusedField();
    void selectionAndLeadingSpace();
    void passwordFieldsAreNeverRead();
    void learnsTheCorrectionMadeInTheField();

private:
    std::shared_ptr<platform::TextField> focused() { return awaitTask(m_fields->focusedField()); }
    // The helper's field once the accessibility tree shows it focused.
    std::shared_ptr<platform::TextField> field(const QString& expectedText);

    std::unique_ptr<platform::AtspiTextFields> m_fields;
};

void TestAtspiFields::initTestCase()
{
    m_fields = std::make_unique<platform::AtspiTextFields>();
}

void TestAtspiFields::aFreshSessionFindsTheFieldAtTheFirstLook()
{
    // Nothing has reached the accessibility bus yet: the application in
    // front joins it only once our look brings it up.
    FieldApp app(QStringLiteral("Hello"), false, 5, 0);
    QVERIFY(app.waitReady());
    // The second look comes late enough for the application to have joined
    // on a loaded machine.
    platform::AtspiTextFields patient(platform::AtspiBus::shared(), std::chrono::seconds(30), std::chrono::seconds(5));
    const std::shared_ptr<platform::TextField> first = awaitTask(patient.focusedField());
    QVERIFY(first);
    QCOMPARE(first->text(), std::optional<QString>(QStringLiteral("Hello")));
    QVERIFY(TextInserter::needsLeadingSpace(*first));
}

std::shared_ptr<platform::TextField> TestAtspiFields::field(const QString& expectedText)
{
    std::shared_ptr<platform::TextField> found;
    const bool shown = QTest::qWaitFor(
        [&] {
            found = focused();
            return found && found->text() == expectedText;
        },
        15000);
    return shown ? found : nullptr;
}

void TestAtspiFields::readsTheFocusedField()
{
    FieldApp app(QStringLiteral("deploy cubernetes today"), false, 23, 0);
    QVERIFY(app.waitReady());
    const std::shared_ptr<platform::TextField> focused = field(QStringLiteral("deploy cubernetes today"));
    QVERIFY(focused);
    const std::optional<Range> caret = focused->selectedRange();
    QVERIFY(caret);
    QCOMPARE(caret->location, 23);
    QCOMPARE(caret->length, 0);
    QCOMPARE(focused->selectedText(), std::optional<QString>(QString()));
    QCOMPARE(focused->textIn({7, 10}), std::optional<QString>(QStringLiteral("cubernetes")));
}

void TestAtspiFields::selectionAndLeadingSpace()
{
    {
        FieldApp app(QStringLiteral("deploy cubernetes today"), false, 7, 10);
        QVERIFY(app.waitReady());
        QVERIFY(field(QStringLiteral("deploy cubernetes today")));
        const std::shared_ptr<platform::TextField> selected = focused();
        QVERIFY(selected);
        QCOMPARE(selected->selectedText(), std::optional<QString>(QStringLiteral("cubernetes")));
        // The selection starts after a blank.
        QVERIFY(!TextInserter::needsLeadingSpace(*selected));
    }
    FieldApp app(QStringLiteral("Hello"), false, 5, 0);
    QVERIFY(app.waitReady());
    const std::shared_ptr<platform::TextField> hello = field(QStringLiteral("Hello"));
    QVERIFY(hello);
    QVERIFY(TextInserter::needsLeadingSpace(*hello));
}

void TestAtspiFields::passwordFieldsAreNeverRead()
{
    FieldApp app(QStringLiteral("hunter2"), true, 7, 0);
    QVERIFY(app.waitReady());
    // Handed out as secret: it keeps the focus, yet nothing of it is read.
    std::shared_ptr<platform::TextField> secret;
    QTRY_VERIFY_WITH_TIMEOUT((secret = focused()) && secret->isSecret(), 15000);
    QVERIFY(secret->hasFocus());
    QCOMPARE(secret->text(), std::nullopt);
    QCOMPARE(secret->selectedText(), std::nullopt);
    QCOMPARE(secret->selectedRange(), std::nullopt);
}

void TestAtspiFields::learnsTheCorrectionMadeInTheField()
{
    StoreFixture fixture;
    auto store = fixture.open();
    FieldApp app(QStringLiteral("deploy cubernetes today"), false, 23, 0);
    QVERIFY(app.waitReady());
    const std::shared_ptr<platform::TextField> focused = field(QStringLiteral("deploy cubernetes today"));
    QVERIFY(focused);

    // The user fixes the word during the first wait between reads.
    int pauses = 0;
    VocabularyLearner learner([&](std::chrono::milliseconds) -> QCoro::Task<> {
        if (++pauses == 2) {
            app.setText(QStringLiteral("deploy Kubernetes today"));
            for (int i = 0; i < 100 && focused->text() != QStringLiteral("deploy Kubernetes today"); ++i)
                co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        }
    });
    QStringList learned;
    learner.onLearned = [&](const QString& term) { learned.append(term); };
    learner.watch([focused] { return focused->text(); }, QStringLiteral("deploy cubernetes today"), *store);
    QTRY_VERIFY_WITH_TIMEOUT(!learner.isWatching(), 15000);
    QCOMPARE(learned, QStringList{"Kubernetes"});
}

int main(int argc, char** argv)
{
    return runOnPrivateDesktop<TestAtspiFields, QCoreApplication>(
        argc, argv, DesktopOptions().withScreen(1280, 800).withoutWindowManager().withSessionBus());
}

#include "tst_atspifields.moc"
