// The Shortcuts page over a real store in a temp folder and the recorder
// on a fake capture hook: rows, pickers, recording and its refusals, and
// every warning in its order.

#include "StoreFixture.h"
#include "FakeKeyboardLayout.h"
#include "FakeSystemShortcutList.h"

#include "dictation/ShortcutRecorder.h"
#include "kit/KeyNames.h"
#include "settingsui/ShortcutsPageModel.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;
using Kind = ShortcutTrigger::Kind;

namespace {

// Short names for the flags used below. The texts on the page use other words for two of them:
// option reads as Alt and command as Super.
constexpr quint64 ctrl = modifierFlag::control;
constexpr quint64 alt = modifierFlag::option;
constexpr quint64 shift = modifierFlag::shift;
constexpr quint64 super = modifierFlag::command;

// model is declared last and so destroyed first. Its end can cancel a recording, which runs the
// end callback on ended and waiting, so the recorder and both of these must still exist then.
struct Fixture {
    test::StoreFixture stores;
    std::unique_ptr<Store> opened = stores.open();
    Store& store = *opened;
    Preferences& preferences = stores.preferences;
    ShortcutRecorder recorder{store};
    test::FakeSystemShortcutList system;
    // Holds the callback of the recording in progress and is empty when none runs. Beginning a
    // capture fills it; ending one or delivering a trigger empties it.
    std::optional<ShortcutRecorder::Completion> waiting;
    int begun = 0;
    int ended = 0;
    std::unique_ptr<ShortcutsPageModel> model;

    // Starts each test with no shortcuts and Right Ctrl as the only dictation key, so the chips
    // and warnings a test finds come from its own steps.
    Fixture()
    {
        Settings settings = store.settings();
        settings.customShortcuts.clear();
        settings.triggerKey = TriggerKey::rightControl;
        settings.alternateTriggerKey.reset();
        store.setSettings(settings);
        // Captures nothing by itself and only keeps the callback for deliver(). A second recording
        // overwrites it, so the first one can no longer be answered.
        recorder.setBeginCapture([this](ShortcutRecorder::Completion completion) {
            ++begun;
            waiting = std::move(completion);
        });
        // Runs when a recording is called off. recording() finds a count of 1 after five
        // deliveries and one cancel, so a delivered trigger doesn't come through here.
        recorder.setEndCapture([this] {
            ++ended;
            waiting.reset();
        });
        open();
    }

    ShortcutsPageModel& open()
    {
        ShortcutsPageModel::Inputs in;
        in.store = &store;
        in.recorder = &recorder;
        in.system = &system;
        in.preferences = &preferences;
        model = std::make_unique<ShortcutsPageModel>(std::move(in));
        return *model;
    }

    // Stands in for the user pressing keys; nullopt means no trigger was given. A recording must
    // be waiting. QVERIFY leaves only this function when it fails, so the test that called it runs
    // on.
    void deliver(std::optional<ShortcutTrigger> trigger)
    {
        QVERIFY(waiting);
        const ShortcutRecorder::Completion completion = *waiting;
        // Emptied before the callback runs. If the callback began another recording, emptying it
        // afterwards would throw the new one away.
        waiting.reset();
        completion(trigger);
    }

    // Writes to the store past the recorder, which would take a trigger away from the action that
    // had it. This is how a test gives two actions the same trigger.
    void bind(ShortcutAction action, ShortcutTrigger trigger)
    {
        Settings settings = store.settings();
        settings.customShortcuts.append(Shortcut{QUuid::createUuid(), action, trigger});
        store.setSettings(settings);
    }

    // Leaving out the second key clears a stored one; it doesn't keep it.
    void setKeys(TriggerKey first, std::optional<TriggerKey> second = std::nullopt)
    {
        Settings settings = store.settings();
        settings.triggerKey = first;
        settings.alternateTriggerKey = second;
        store.setSettings(settings);
    }

    // Looks through both groups of rows at each call, so it shows the current state. An unknown
    // action gives an empty map, whose values read as empty text, false or an empty list.
    QVariantMap row(const QString& action) const
    {
        for (const QVariant& row : model->holdRows() + model->actionRows()) {
            if (row.toMap().value("action") == action)
                return row.toMap();
        }
        return {};
    }

    QStringList warnings(const QString& action) const { return row(action).value("warnings").toStringList(); }
};

// Builds an entry in the nested form the system list uses: the key code is the second parameter
// and the modifiers the third, with "enabled" outside them as 1 or 0.
QVariantMap systemEntry(qint64 code, quint64 modifiers, int enabled = 1)
{
    return {{"enabled", enabled}, {"value", QVariantMap{{"parameters", QVariantList{65535, code, qint64(modifiers)}}}}};
}

// Keeps the order of the choices, so the comparisons cover the order on the page as well as its
// content.
QStringList values(const QVariantList& choices)
{
    QStringList out;
    for (const QVariant& choice : choices)
        out << choice.toMap().value("value").toString();
    return out;
}

} // namespace

// Needed to carry a trigger through the data table as a QVariant.
Q_DECLARE_METATYPE(ShortcutTrigger)

class TestShortcutsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Static because the tests after this function still use the installed pointer. The layout
        // gives codes their letters, so code 40 reads as K in a chip and code 37 as L.
        static test::FakeKeyboardLayout layout({{0, "a"}, {37, "l"}, {40, "k"}, {9, "v"}});
        installKeyboardLayout(&layout);
    }

    void rowsAndTheirTexts()
    {
        Fixture f;
        QStringList order;
        for (const QVariant& row : f.model->holdRows())
            order << row.toMap().value("action").toString();
        QCOMPARE(order, (QStringList{"talk", "typePrompt", "handsFreeTalk"}));
        QCOMPARE(f.model->actionRows().size(), 9);
        QCOMPARE(f.row("talk").value("label"), "Hold to talk to your screen");
        QCOMPARE(f.row("command").value("label"), "Command Mode (hold)");
        QCOMPARE(f.row("command").value("detail"), "Edit selected text by voice.");
        QCOMPARE(f.row("openHome").value("emptyText"), "—");

        // The keys that name the first dictation key only; a stored fn key
        // reads as the key that works it here.
        f.setKeys(TriggerKey::fnControl, TriggerKey::rightOption);
        // fnControl is stored, yet the text says Right Ctrl, and the second key, Right Alt here,
        // isn't mentioned.
        QCOMPARE(f.row("dictate").value("emptyText"), "Same as holding Right Ctrl");
        f.setKeys(TriggerKey::rightOption, TriggerKey::rightCommand);
        QCOMPARE(f.row("handsFree").value("emptyText"), "Same as double-tapping Right Alt");

        f.bind(ShortcutAction::pasteLast, {Kind::key, 9, ctrl | super});
        f.bind(ShortcutAction::pasteLast, {Kind::mouse, 3, 0});
        // Mouse buttons are stored from zero and shown from one, so code 3 reads as button 4.
        // Modifiers have a fixed order in the text, whatever the order of the flags.
        QCOMPARE(f.row("pasteLast").value("chips").toStringList(), (QStringList{"Ctrl+Super+V", "Mouse button 4"}));
        // Takes both triggers of the action away at once, the key and the mouse button.
        f.model->remove("pasteLast");
        QVERIFY(f.row("pasteLast").value("chips").toStringList().isEmpty());
    }

    void pickersOfferTheKeysThatWorkHere()
    {
        Fixture f;
        QCOMPARE(values(f.model->keyChoices()), (QStringList{"rightOption", "rightCommand", "rightControl"}));
        // The first entry is the empty value for no second key. The current first key, Right Ctrl,
        // is missing, as it can't be chosen twice.
        QCOMPARE(values(f.model->secondChoices()), (QStringList{"", "rightOption", "rightCommand"}));

        // A stored fn key shows as Right Ctrl and stays until the user picks.
        f.setKeys(TriggerKey::fn);
        QCOMPARE(f.model->keyValue(), "rightControl");
        // Right Ctrl is what the picker already shows for the stored fn key, so picking it is no
        // change and must not rewrite the setting.
        f.model->chooseKey("rightControl");
        QCOMPARE(f.store.settings().triggerKey, TriggerKey::fn);
        f.model->chooseKey("fn");
        QCOMPARE(f.store.settings().triggerKey, TriggerKey::fn);

        // Choosing the second key as the first keeps the second one stored.
        f.model->chooseSecondKey("rightCommand");
        f.model->chooseKey("rightCommand");
        QCOMPARE(f.store.settings().alternateTriggerKey, std::optional(TriggerKey::rightCommand));
        // Both stored keys are now Right Super. The picker reports this as "same", a value it can
        // show but doesn't offer among the choices.
        QCOMPARE(f.model->secondValue(), "same");
        QVERIFY(!values(f.model->secondChoices()).contains("same"));
        f.model->chooseSecondKey("");
        QCOMPARE(f.store.settings().alternateTriggerKey, std::nullopt);
    }

    void recording()
    {
        Fixture f;
        f.model->record("talk");
        QCOMPARE(f.begun, 1);
        QVERIFY(f.row("talk").value("recording").toBool());
        QVERIFY(!f.row("command").value("recording").toBool());

        // A second Record moves the recording; the first waits no more.
        f.model->record("command");
        QCOMPARE(f.begun, 2);
        QVERIFY(!f.row("talk").value("recording").toBool());
        // Goes to "command", the latest Record, since its callback replaced the one kept for
        // "talk".
        f.deliver(ShortcutTrigger{Kind::key, 40, ctrl | alt});
        QCOMPARE(f.row("command").value("chips").toStringList(), QStringList{"Ctrl+Alt+K"});
        QVERIFY(f.recorder.recordingForName().isEmpty());

        // Esc alone gives no trigger: nothing changes.
        f.model->record("command");
        f.deliver(std::nullopt);
        QCOMPARE(f.row("command").value("chips").toStringList(), QStringList{"Ctrl+Alt+K"});

        // A trigger another action has moves to the new one.
        f.model->record("talk");
        f.deliver(ShortcutTrigger{Kind::key, 40, ctrl | alt});
        // The recorder keeps a trigger with one action only: recording it for "talk" removes it
        // from "command" in the same step.
        QVERIFY(f.row("command").value("chips").toStringList().isEmpty());
        QCOMPARE(f.row("talk").value("chips").toStringList(), QStringList{"Ctrl+Alt+K"});

        // Super+Esc is a trigger; double taps are recorded as the hook gives them.
        f.model->record("openHome");
        f.deliver(ShortcutTrigger{Kind::key, 53, super});
        f.model->record("handsFreeTalk");
        f.deliver(ShortcutTrigger{Kind::doubleTap, modifierKey::rightOption, 0});
        QCOMPARE(f.row("openHome").value("chips").toStringList(), QStringList{"Super+Esc"});
        QCOMPARE(f.row("handsFreeTalk").value("chips").toStringList(), QStringList{"Double-tap Right Alt"});

        f.model->record("pasteLast");
        f.model->cancel();
        // Ended once in the whole test: neither the recording that was moved nor those that got an
        // answer called the end callback.
        QCOMPARE(f.ended, 1);
        QVERIFY(!f.waiting);
        QVERIFY(f.recorder.recordingForName().isEmpty());
    }

    // Leaving the page (the window changes page or hides it) ends a recording.
    void leavingThePageEndsTheRecording()
    {
        Fixture f;
        f.model->record("talk");
        f.model.reset();
        // Destroying the model cancels its recording, which also clears the recorder's name for
        // it.
        QCOMPARE(f.ended, 1);
        QVERIFY(f.recorder.recordingForName().isEmpty());
        f.open();
        f.model.reset();
        // The second page never recorded, so closing it must not end a capture, and the count
        // stays at 1.
        QCOMPARE(f.ended, 1);
    }

    // An empty refusal marks a trigger that is accepted. The refused rows share one ending, and
    // only the name of the key in front of it differs.
    void bareKeysAreRefused_data()
    {
        QTest::addColumn<ShortcutTrigger>("trigger");
        QTest::addColumn<QString>("refusal");
        const QString tail = " alone would stop working in every other app. Hold Ctrl, Alt or Super with it.";
        // Code 0 is the letter A in the test layout, so a zero code is a real key and not a
        // missing one.
        QTest::newRow("a") << ShortcutTrigger{Kind::key, 0, 0} << "A" + tail;
        QTest::newRow("space") << ShortcutTrigger{Kind::key, 49, 0} << "Space" + tail;
        // Shift isn't enough to make a letter acceptable, while the "alt+a" row shows that Alt is.
        QTest::newRow("shift+a") << ShortcutTrigger{Kind::key, 0, shift} << "Shift+A" + tail;
        QTest::newRow("f5") << ShortcutTrigger{Kind::key, 96, 0} << QString();
        // A function key is accepted without Ctrl, Alt or Super, and holding Shift with it doesn't
        // change that.
        QTest::newRow("f20") << ShortcutTrigger{Kind::key, 90, shift} << QString();
        QTest::newRow("alt+a") << ShortcutTrigger{Kind::key, 0, alt} << QString();
        QTest::newRow("a modifier key") << ShortcutTrigger{Kind::modifier, modifierKey::rightCommand, 0} << QString();
        QTest::newRow("a mouse button") << ShortcutTrigger{Kind::mouse, 3, 0} << QString();
    }

    void bareKeysAreRefused()
    {
        QFETCH(ShortcutTrigger, trigger);
        QFETCH(QString, refusal);
        Fixture f;
        f.model->record("openHome");
        f.deliver(trigger);
        QVERIFY(f.recorder.recordingForName().isEmpty());
        const QStringList chips = f.row("openHome").value("chips").toStringList();
        if (refusal.isEmpty()) {
            // The expected chip is the trigger's own display name, so this branch checks that the
            // trigger was stored, not how it is worded.
            QCOMPARE(chips, QStringList{trigger.displayName()});
            QVERIFY(f.warnings("openHome").isEmpty());
            return;
        }
        QVERIFY(chips.isEmpty());
        // A refused trigger isn't stored; the note on the row is all that is left of it, and other
        // rows stay free of it.
        QCOMPARE(f.warnings("openHome"), QStringList{refusal});
        QVERIFY(f.warnings("talk").isEmpty());
        // The next recording clears the note.
        f.model->record("openHome");
        // The note goes as soon as recording starts, before any new trigger has arrived.
        QVERIFY(f.warnings("openHome").isEmpty());
    }

    void warningsInTheirOrder()
    {
        Fixture f;
        const ShortcutTrigger superL{Kind::key, 37, super};
        // Binding the same trigger to two actions has to go through bind(), since recording it for
        // the second would take it from the first.
        f.bind(ShortcutAction::talk, superL);
        f.bind(ShortcutAction::openHome, superL);
        f.system.list = {systemEntry(37, super)};
        // The clash inside the app comes first and the desktop's own shortcut second. The
        // comparison is on the whole list, so swapping them fails the test.
        QCOMPARE(f.warnings("talk"),
                 (QStringList{"Super+L is also used by “Open Vimsel Home (press)”. Only one of them will run.",
                              "Your desktop already uses Super+L (Settings › Keyboard › Keyboard Shortcuts), so it "
                              "won't reach Vimsel. Pick another or turn that one off."}));
        // Turned off in the desktop's list since the last read: no warning
        // at the next one, and back when turned on again.
        f.system.list[0].insert(QStringLiteral("enabled"), 0);
        // What remains is the clash with the other action. The list was changed without telling
        // the page, so each read of the warnings has to look at it afresh.
        QCOMPARE(f.warnings("talk").size(), 1);
        f.system.list[0].insert(QStringLiteral("enabled"), 1);
        QCOMPARE(f.warnings("talk").size(), 2);

        // Off, or with other modifiers, the desktop's binding is no warning.
        f.system.list = {systemEntry(37, super, 0), systemEntry(37, super | shift)};
        QCOMPARE(f.warnings("talk").size(), 1);

        // A lone modifier that is a dictation key.
        f.model->remove("talk");
        f.model->remove("openHome");
        f.bind(ShortcutAction::command, ShortcutTrigger{Kind::modifier, modifierKey::rightCommand, 0x10});
        f.setKeys(TriggerKey::rightCommand);
        QCOMPARE(f.warnings("command"),
                 QStringList{"Right Super is your dictation key, so holding it dictates instead."});
        // The same binding gets a different sentence when its key is the second dictation key.
        f.setKeys(TriggerKey::rightOption, TriggerKey::rightCommand);
        QCOMPARE(f.warnings("command"),
                 QStringList{"Right Super is your second dictation key, so holding it dictates instead."});
        // A stored fn key covers the key that works it.
        f.model->remove("command");
        f.bind(ShortcutAction::command, ShortcutTrigger{Kind::modifier, modifierKey::rightControl, 0x2000});
        // fn and Right Ctrl are different stored values, yet they clash, because the warning
        // compares the key that really works.
        f.setKeys(TriggerKey::fn);
        QCOMPARE(f.warnings("command"),
                 QStringList{"Right Ctrl is your dictation key, so holding it dictates instead."});
    }

    void drawWhileTalkingIsOnUntilTurnedOff()
    {
        Fixture f;
        QVERIFY(f.model->drawWhileTalking());
        f.model->setDrawWhileTalking(false);
        QVERIFY(!f.model->drawWhileTalking());
        // A second Preferences object on the same file shows that the value is on disk once the
        // setter returns, not only in memory.
        Preferences reread(f.stores.folder.file(QStringLiteral("config/preferences.conf")));
        QCOMPARE(reread.boolValue("drawWhileTalking"), false);
        // The choice lives in the preferences file and must stay out of the store's settings.
        QVERIFY(!f.store.settings().toJson().contains("drawWhileTalking"));
    }
};

QTEST_GUILESS_MAIN(TestShortcutsPage)
#include "tst_shortcutspage.moc"
