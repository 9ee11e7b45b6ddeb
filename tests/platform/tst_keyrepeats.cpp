#include "platform/input/KeyRepeats.h"

#include <QRegularExpression>
#include <QTest>

using vimsel::platform::KeyRepeats;

namespace {

// X keycodes of the evdev keymap.
constexpr quint32 keyV = 55;

// Plays a script into a KeyRepeats and writes down what it hands on.
// Tokens, separated by blanks:
//   +55@100 / -55@100   keycode 55 goes down / up at server time 100 ms,
//                       read at that time in seconds (0.1), or at the
//                       time after a colon: +55@100:0.4
//   b                   a button event
//   ~0.2                the reader's clock reads 0.2 s: a release whose
//                       wait ran out is handed on
// Handed on: "+55" a press, "r55" a repeat, "-55" a release, "b" the button,
// "~0.2" the clock.
QString play(const QString& script)
{
    static const QRegularExpression key(QStringLiteral(R"(^([+-])(\d+)@(\d+)(?::([\d.]+))?$)"));
    KeyRepeats repeats;
    QStringList out;
    std::optional<quint32> held;
    const auto first = [&](bool releaseFirst) {
        if (releaseFirst)
            out << QStringLiteral("-%1").arg(*std::exchange(held, std::nullopt));
        held.reset();
    };
    for (const QString& token : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token == QLatin1String("b")) {
            first(repeats.settle());
            out << token;
            continue;
        }
        if (token.startsWith(QLatin1Char('~'))) {
            out << token;
            if (repeats.releaseDue(token.mid(1).toDouble()))
                first(true);
            continue;
        }
        const QRegularExpressionMatch match = key.match(token);
        if (!match.hasMatch()) {
            qWarning() << "bad token" << token;
            return {};
        }
        const bool press = match.captured(1) == QLatin1String("+");
        const quint32 keycode = match.captured(2).toUInt();
        const quint32 time = match.captured(3).toUInt();
        const double arrived = match.captured(4).isEmpty() ? time / 1000.0 : match.captured(4).toDouble();
        const std::optional<quint32> before = held;
        const KeyRepeats::Step step = repeats.see(keycode, press, time, arrived);
        first(step.releaseFirst);
        switch (step.meaning) {
        case KeyRepeats::Meaning::press:
            out << QStringLiteral("+%1").arg(keycode);
            break;
        case KeyRepeats::Meaning::repeat:
            out << QStringLiteral("r%1").arg(keycode);
            break;
        case KeyRepeats::Meaning::release:
            out << QStringLiteral("-%1").arg(keycode);
            break;
        case KeyRepeats::Meaning::heldBack:
            held = keycode;
            break;
        }
        // A release held back is settled by the next event, either way.
        if (before && !step.releaseFirst && step.meaning != KeyRepeats::Meaning::repeat)
            qWarning() << "a release stayed held back past" << token;
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestKeyRepeats : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void holdsAndTaps_data();
    void holdsAndTaps();
    void theReleaseWaitsForItsPress();
};

void TestKeyRepeats::holdsAndTaps_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("handedOn");

    QTest::newRow("a tap") << "+55@0 -55@80 ~0.2" << "+55 ~0.2 -55";
    QTest::newRow("held, repeating as presses")
        << "+55@0 +55@660 +55@700 +55@740 -55@760 ~1" << "+55 r55 r55 r55 ~1 -55";
    QTest::newRow("held, repeating as releases and presses")
        << "+55@0 -55@660 +55@660 -55@700 +55@701 -55@740 +55@741 -55@900 ~1" << "+55 r55 r55 r55 ~1 -55";
    QTest::newRow("a repeat's press the most apart its release can be")
        << "+55@0 -55@660 +55@680 -55@900 ~1" << "+55 r55 ~1 -55";
    QTest::newRow("a press further apart is a new one") << "+55@0 -55@660 +55@681 -55@900 ~1"
                                                        << "+55 -55 +55 ~1 -55";
    QTest::newRow("taps at 10 Hz") << "+55@0 -55@50 +55@100 -55@150 +55@200 -55@250 +55@300 -55@350 ~1"
                                   << "+55 -55 +55 -55 +55 -55 +55 ~1 -55";
    QTest::newRow("quick taps, held in between, repeating in pairs")
        << "+55@0 -55@40 +55@90 -55@750 +55@750 -55@800 ~1" << "+55 -55 +55 r55 ~1 -55";
    QTest::newRow("the server clock wraps within a pair")
        << "+55@4294967000 -55@4294967290 +55@4 -55@500 ~1" << "+55 r55 ~1 -55";
    QTest::newRow("another key settles a release") << "+55@0 -55@100 +38@100 -38@150 ~1" << "+55 -55 +38 ~1 -38";
    QTest::newRow("a modifier settles a release and is never held back")
        << "+37@0 +55@10 -55@100 -37@100 +37@101" << "+37 +55 -55 -37 +37";
    QTest::newRow("a button settles a release") << "+55@0 -55@100 b" << "+55 -55 b";
    QTest::newRow("releases of two keys at once") << "+55@0 +38@0 -55@100 -38@100 ~1" << "+55 +38 -55 ~1 -38";
    QTest::newRow("a release of a key held since before the reader")
        << "-55@100 +55@100 -55@400 ~1" << "r55 ~1 -55";
}

void TestKeyRepeats::holdsAndTaps()
{
    QFETCH(QString, script);
    QFETCH(QString, handedOn);
    QCOMPARE(play(script), handedOn);
}

// A release is handed on once it has waited its time with nothing after
// it, however its server time stands; a press that comes later, even at
// the pair's server time, is a new one.
void TestKeyRepeats::theReleaseWaitsForItsPress()
{
    const QString release = QStringLiteral("+%1@0 -%1@100:10").arg(keyV);
    QCOMPARE(play(release + QStringLiteral(" ~10.049")), QStringLiteral("+55 ~10.049"));
    QCOMPARE(play(release + QStringLiteral(" ~10.05")), QStringLiteral("+55 ~10.05 -55"));
    QCOMPARE(play(release + QStringLiteral(" ~10.049 +55@100:10.049")), QStringLiteral("+55 ~10.049 r55"));
    QCOMPARE(play(release + QStringLiteral(" ~10.05 +55@100:10.051")), QStringLiteral("+55 ~10.05 -55 +55"));

    KeyRepeats repeats;
    QCOMPARE(repeats.dueAt(), std::nullopt);
    repeats.see(keyV, true, 0, 9.9);
    repeats.see(keyV, false, 100, 10);
    QCOMPARE(repeats.dueAt(), std::optional<double>(10 + KeyRepeats::releaseWait));
}

QTEST_GUILESS_MAIN(TestKeyRepeats)
#include "tst_keyrepeats.moc"
