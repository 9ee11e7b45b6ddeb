#include "platform/input/KeyTwins.h"

#include <QTest>

using vimsel::platform::InputEvent;
using vimsel::platform::KeyTwins;

Q_DECLARE_METATYPE(KeyTwins::Event)

namespace {

constexpr unsigned int keyV = 55;

KeyTwins::Event raw(bool press, unsigned long time, unsigned int detail = keyV)
{
    return {false, false, press, detail, time};
}

KeyTwins::Event grabbed(bool press, unsigned long time, unsigned int detail = keyV)
{
    return {true, false, press, detail, time};
}

} // namespace

class KeyTwinsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A copy handed on alone is found by its twin only: the other copy of
    // the same key, press or release, at the same server time.
    void aLoneCopyIsFoundByItsTwin_data()
    {
        QTest::addColumn<KeyTwins::Event>("alone");
        QTest::addColumn<KeyTwins::Event>("later");
        QTest::addColumn<bool>("found");
        QTest::newRow("our raw press, then the grab's") << raw(true, 100) << grabbed(true, 100) << true;
        QTest::newRow("the grab's release, then the raw") << grabbed(false, 100) << raw(false, 100) << true;
        QTest::newRow("the same copy again") << raw(true, 100) << raw(true, 100) << false;
        QTest::newRow("another time") << raw(true, 100) << grabbed(true, 101) << false;
        QTest::newRow("the release of the press") << raw(true, 100) << grabbed(false, 100) << false;
        QTest::newRow("another key") << raw(true, 100) << grabbed(true, 100, 56) << false;
        QTest::newRow("a button of that number")
            << raw(true, 100) << KeyTwins::Event{true, true, true, keyV, 100} << false;
    }

    void aLoneCopyIsFoundByItsTwin()
    {
        QFETCH(KeyTwins::Event, alone);
        QFETCH(KeyTwins::Event, later);
        QFETCH(bool, found);
        KeyTwins twins;
        twins.handedOnAlone(alone, InputEvent::Source::ours);
        const std::optional<InputEvent::Source> source = twins.takeTwin(later);
        QCOMPARE(source.has_value(), found);
        if (found) {
            QCOMPARE(*source, InputEvent::Source::ours);
            QVERIFY(!twins.takeTwin(later));
        }
    }

    // Copies whose twin never came are forgotten, the oldest first.
    void onlyTheLatestAreKept()
    {
        KeyTwins twins;
        for (int i = 0; i <= KeyTwins::kept; ++i)
            twins.handedOnAlone(raw(true, 100 + i), InputEvent::Source::hardware);
        QVERIFY(!twins.takeTwin(grabbed(true, 100)));
        QCOMPARE(twins.takeTwin(grabbed(true, 101)), std::optional(InputEvent::Source::hardware));
        QCOMPARE(twins.takeTwin(grabbed(true, 100 + KeyTwins::kept)), std::optional(InputEvent::Source::hardware));
    }

    // The server's clock is 32 bits: a twin is found across its wrap, and a
    // copy whose twin never came is not paired with a press at its time
    // once the clock comes round again.
    void theClockWraps()
    {
        KeyTwins twins;
        constexpr unsigned long last = 0xffffffffUL;
        twins.handedOnAlone(raw(true, last), InputEvent::Source::ours);
        twins.handedOnAlone(raw(true, 4, 56), InputEvent::Source::hardware);
        QCOMPARE(twins.takeTwin(grabbed(true, 4, 56)), std::optional(InputEvent::Source::hardware));
        QCOMPARE(twins.takeTwin(grabbed(true, last)), std::optional(InputEvent::Source::ours));

        twins.handedOnAlone(raw(true, 100), InputEvent::Source::ours);
        twins.handedOnAlone(raw(true, 100 + KeyTwins::forgottenAfterMs / 2, 56), InputEvent::Source::hardware);
        QCOMPARE(twins.takeTwin(grabbed(true, 100)), std::optional(InputEvent::Source::ours));
        twins.handedOnAlone(raw(true, 100), InputEvent::Source::ours);
        twins.handedOnAlone(raw(true, 100 + KeyTwins::forgottenAfterMs + 1, 56), InputEvent::Source::hardware);
        for (unsigned long time = 100 + (1UL << 30); time < 100 + (1UL << 32); time += 1UL << 30)
            twins.handedOnAlone(raw(false, time, 57), InputEvent::Source::hardware);
        QVERIFY(!twins.takeTwin(grabbed(true, 100)));
    }

    // Two presses of one key at one server time (a press of ours beside
    // the user's) are paired in the order they came.
    void alikeCopiesArePairedInOrder()
    {
        KeyTwins twins;
        twins.handedOnAlone(raw(true, 100), InputEvent::Source::hardware);
        twins.handedOnAlone(raw(true, 100), InputEvent::Source::ours);
        QCOMPARE(twins.takeTwin(grabbed(true, 100)), std::optional(InputEvent::Source::hardware));
        QCOMPARE(twins.takeTwin(grabbed(true, 100)), std::optional(InputEvent::Source::ours));
        QVERIFY(!twins.takeTwin(grabbed(true, 100)));
    }
};

QTEST_GUILESS_MAIN(KeyTwinsTest)
#include "tst_keytwins.moc"
