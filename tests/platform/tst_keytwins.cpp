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
};

QTEST_GUILESS_MAIN(KeyTwinsTest)
#include "tst_keytwins.moc"
