#include "StoreFixture.h"
#include "dictation/ShortcutRecorder.h"

#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using Kind = ShortcutTrigger::Kind;

namespace {

// Stands in for the hotkey monitor: keeps the capture hook the recorder
// hands over, and "presses" a trigger by calling it.
struct Monitor {
    std::optional<ShortcutRecorder::Completion> capture;
    int begins = 0;

    void install(ShortcutRecorder& recorder)
    {
        recorder.setBeginCapture([this](ShortcutRecorder::Completion completion) {
            ++begins;
            capture = std::move(completion);
        });
        recorder.setEndCapture([this] { capture.reset(); });
    }

    // The first complete trigger ends the capture.
    void press(std::optional<ShortcutTrigger> trigger)
    {
        QVERIFY(capture);
        const ShortcutRecorder::Completion completion = *std::exchange(capture, std::nullopt);
        completion(trigger);
    }
};

const ShortcutTrigger controlOption{Kind::chord, 0, 0xC0000};

QList<std::pair<ShortcutAction, ShortcutTrigger>> bindings(const Settings& settings)
{
    QList<std::pair<ShortcutAction, ShortcutTrigger>> out;
    for (const Shortcut& shortcut : settings.customShortcuts)
        out.append({shortcut.action, shortcut.trigger});
    return out;
}

} // namespace

class TestShortcutRecorder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void capturedTriggerTakesOverTriggerAndAction_data();
    void capturedTriggerTakesOverTriggerAndAction();
    void escapeChangesNothing();
    void cancelEndsTheCapture();
    void withoutHooksTheRecordingWaits();
    void anotherRecordingReplacesTheCapture();
    void goneRecorderChangesNothing();
    void startByRawValue();

private:
    std::unique_ptr<test::StoreFixture> m_fixture;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<ShortcutRecorder> m_recorder;
    Monitor m_monitor;
};

void TestShortcutRecorder::init()
{
    m_fixture = std::make_unique<test::StoreFixture>();
    m_store = m_fixture->open();
    // Let the save a fresh store schedules for itself go first.
    QTRY_VERIFY_WITH_TIMEOUT(!m_store->isSaveScheduled(), 10000);
    m_recorder = std::make_unique<ShortcutRecorder>(*m_store);
    m_monitor = Monitor();
    m_monitor.install(*m_recorder);
}

void TestShortcutRecorder::cleanup()
{
    m_recorder.reset();
    m_store.reset();
    m_fixture.reset();
}

void TestShortcutRecorder::capturedTriggerTakesOverTriggerAndAction_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<ShortcutTrigger>("trigger");
    QTest::addColumn<QList<int>>("keptDefaults"); // positions in Shortcut::defaults(), in order

    // The defaults: talk on Ctrl+Alt, typePrompt on double-tap, handsFreeTalk on
    // triple-tap of left Control.
    QTest::newRow("chord of Talk for typePrompt")
        << int(ShortcutAction::typePrompt) << controlOption << QList<int>{2};
    QTest::newRow("Talk's own trigger again") << int(ShortcutAction::talk) << controlOption
                                              << QList<int>{1, 2};
    QTest::newRow("new key for a new action")
        << int(ShortcutAction::openHome) << ShortcutTrigger{Kind::key, 4, 0x140000}
        << QList<int>{0, 1, 2};
    QTest::newRow("triple-tap's trigger for Talk")
        << int(ShortcutAction::talk) << ShortcutTrigger{Kind::tripleTap, 59, 0} << QList<int>{1};
}

void TestShortcutRecorder::capturedTriggerTakesOverTriggerAndAction()
{
    QFETCH(int, action);
    QFETCH(ShortcutTrigger, trigger);
    QFETCH(QList<int>, keptDefaults);

    const QList<Shortcut> before = m_store->settings().customShortcuts;
    QCOMPARE(before, Shortcut::defaults());
    QSignalSpy recording(m_recorder.get(), &ShortcutRecorder::recordingForChanged);

    m_recorder->start(ShortcutAction(action));
    QCOMPARE(m_recorder->recordingFor(), std::optional<ShortcutAction>(ShortcutAction(action)));
    QCOMPARE(m_monitor.begins, 1);
    m_monitor.press(trigger);

    QCOMPARE(m_recorder->recordingFor(), std::nullopt);
    QCOMPARE(recording.count(), 2);
    const QList<Shortcut> after = m_store->settings().customShortcuts;
    QCOMPARE(after.size(), keptDefaults.size() + 1);
    for (int i = 0; i < keptDefaults.size(); ++i)
        QCOMPARE(after[i], before[keptDefaults[i]]);
    QCOMPARE(after.last().action, ShortcutAction(action));
    QCOMPARE(after.last().trigger, trigger);
    for (const Shortcut& old : before)
        QVERIFY(after.last().id != old.id);

    // Written once, after the save delay.
    QVERIFY(m_store->isSaveScheduled());
    QTRY_VERIFY_WITH_TIMEOUT(!m_store->isSaveScheduled(), 10000);
    m_store->flush();
    const QJsonArray stored = m_fixture->readJson("settings.json")["customShortcuts"].toArray();
    QCOMPARE(stored.size(), after.size());
    QCOMPARE(stored.last()["id"].toString(), after.last().id.toString(QUuid::WithoutBraces).toUpper());
}

void TestShortcutRecorder::escapeChangesNothing()
{
    m_recorder->start(ShortcutAction::talk);
    m_monitor.press(std::nullopt);
    QCOMPARE(m_recorder->recordingFor(), std::nullopt);
    QCOMPARE(m_store->settings().customShortcuts, Shortcut::defaults());
    QVERIFY(!m_store->isSaveScheduled());
}

void TestShortcutRecorder::cancelEndsTheCapture()
{
    m_recorder->start(ShortcutAction::dictate);
    QVERIFY(m_monitor.capture);
    m_recorder->cancel();
    QVERIFY(!m_monitor.capture);
    QCOMPARE(m_recorder->recordingFor(), std::nullopt);
    QCOMPARE(m_store->settings().customShortcuts, Shortcut::defaults());
}

void TestShortcutRecorder::withoutHooksTheRecordingWaits()
{
    ShortcutRecorder bare(*m_store);
    bare.start(ShortcutAction::pasteLast);
    QCOMPARE(bare.recordingFor(), std::optional<ShortcutAction>(ShortcutAction::pasteLast));
    bare.cancel();
    QCOMPARE(bare.recordingFor(), std::nullopt);
}

void TestShortcutRecorder::anotherRecordingReplacesTheCapture()
{
    m_recorder->start(ShortcutAction::talk);
    m_recorder->start(ShortcutAction::dictate);
    QCOMPARE(m_monitor.begins, 2);
    QCOMPARE(m_recorder->recordingFor(), std::optional<ShortcutAction>(ShortcutAction::dictate));

    const ShortcutTrigger middle{Kind::mouse, 2, 0};
    m_monitor.press(middle);
    const auto after = bindings(m_store->settings());
    QCOMPARE(after.last(), std::make_pair(ShortcutAction::dictate, middle));
    QCOMPARE(after.count(std::make_pair(ShortcutAction::talk, controlOption)), 1);
}

void TestShortcutRecorder::goneRecorderChangesNothing()
{
    m_recorder->start(ShortcutAction::talk);
    m_recorder.reset();
    m_monitor.press(ShortcutTrigger{Kind::key, 4, 0xC0000});
    QCOMPARE(m_store->settings().customShortcuts, Shortcut::defaults());
}

void TestShortcutRecorder::startByRawValue()
{
    QSignalSpy recording(m_recorder.get(), &ShortcutRecorder::recordingForChanged);
    m_recorder->start(QString("meetingNotes"));
    QCOMPARE(m_recorder->recordingForName(), QString("meetingNotes"));
    m_recorder->start(QString("notAnAction"));
    QCOMPARE(m_recorder->recordingForName(), QString("meetingNotes"));
    QCOMPARE(m_monitor.begins, 1);
    QCOMPARE(recording.count(), 1);
}

QTEST_GUILESS_MAIN(TestShortcutRecorder)
#include "tst_shortcutrecorder.moc"
