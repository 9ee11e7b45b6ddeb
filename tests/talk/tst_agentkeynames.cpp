/*
 * Checks the table that turns spoken or written key names into stored key codes, and the second
 * table that turns those codes into X keysyms and keycodes. The data-driven test follows sample
 * names through both steps, name to code to keysym. The other test walks the full list of names
 * and then tries strings that must be refused. Both lookups return an optional, so an unknown name
 * is an empty result and not a special code.
 */
#include "platform/KeyCodes.h"
#include "talk/AgentKeyNames.h"

#include <QTest>

#include <xkbcommon/xkbcommon.h>

using namespace vimsel;

class AgentKeyNamesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<quint32>("keysym");  // what the stored code types here
        // Code 0 is a real key here, so a caller must test whether the optional holds a value, not
        // whether the code is zero.
        QTest::newRow("a") << QStringLiteral("a") << qint64(0) << quint32(XKB_KEY_a);
        QTest::newRow("s") << QStringLiteral("s") << qint64(1) << quint32(XKB_KEY_s);
        QTest::newRow("q") << QStringLiteral("q") << qint64(12) << quint32(XKB_KEY_q);
        QTest::newRow("1") << QStringLiteral("1") << qint64(18) << quint32(XKB_KEY_1);
        QTest::newRow("0") << QStringLiteral("0") << qint64(29) << quint32(XKB_KEY_0);
        QTest::newRow("grave") << QStringLiteral("`") << qint64(50) << quint32(XKB_KEY_grave);
        QTest::newRow("backslash") << QStringLiteral("\\") << qint64(42) << quint32(XKB_KEY_backslash);
        QTest::newRow("return") << QStringLiteral("return") << qint64(36) << quint32(XKB_KEY_Return);
        // "return" and "enter" are two names for code 36, so codes are not unique across the table
        // and a reverse lookup could not tell the names apart.
        QTest::newRow("enter") << QStringLiteral("enter") << qint64(36) << quint32(XKB_KEY_Return);
        QTest::newRow("backspace") << QStringLiteral("backspace") << qint64(51) << quint32(XKB_KEY_BackSpace);
        QTest::newRow("esc") << QStringLiteral("esc") << qint64(53) << quint32(XKB_KEY_Escape);
        QTest::newRow("up") << QStringLiteral("up") << qint64(126) << quint32(XKB_KEY_Up);
        QTest::newRow("pageup") << QStringLiteral("pageup") << qint64(116) << quint32(XKB_KEY_Prior);
        QTest::newRow("pagedown") << QStringLiteral("pagedown") << qint64(121) << quint32(XKB_KEY_Next);
        QTest::newRow("end") << QStringLiteral("end") << qint64(119) << quint32(XKB_KEY_End);
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(qint64, code);
        QFETCH(quint32, keysym);
        QCOMPARE(AgentKeyNames::code(name), std::optional<qint64>(code));
        QCOMPARE(platform::KeyCodes::keysym(code), std::optional<quint32>(keysym));
    }

    // 63 names, every one reaching an X key; nothing else is a name.
    void theWholeTable()
    {
        QStringList names;
        for (char c = 'a'; c <= 'z'; ++c)
            names << QString(QLatin1Char(c));
        for (char c = '0'; c <= '9'; ++c)
            names << QString(QLatin1Char(c));
        names << QStringLiteral("=") << QStringLiteral("-") << QStringLiteral("[") << QStringLiteral("]")
              << QStringLiteral("'") << QStringLiteral(";") << QStringLiteral("\\") << QStringLiteral(",")
              << QStringLiteral("/") << QStringLiteral(".") << QStringLiteral("`");
        names << QStringLiteral("return") << QStringLiteral("enter") << QStringLiteral("tab") << QStringLiteral("space")
              << QStringLiteral("delete") << QStringLiteral("backspace") << QStringLiteral("escape")
              << QStringLiteral("esc") << QStringLiteral("left") << QStringLiteral("right") << QStringLiteral("down")
              << QStringLiteral("up") << QStringLiteral("home") << QStringLiteral("end") << QStringLiteral("pageup")
              << QStringLiteral("pagedown");
        // 26 letters, 10 digits, 11 punctuation marks and 16 words make 63; a name added to the
        // table has to be added here too.
        QCOMPARE(names.size(), AgentKeyNames::count);
        // A set drops duplicates, so two letters that shared a code would leave fewer than 26
        // entries.
        QSet<qint64> letters;
        for (const QString& name : names) {
            const std::optional<qint64> code = AgentKeyNames::code(name);
            QVERIFY2(code, qPrintable(name));
            QVERIFY2(platform::KeyCodes::xkbKeycode(*code), qPrintable(name));
            if (name.size() == 1 && name[0].isLetter())
                letters.insert(*code);
        }
        QCOMPARE(letters.size(), 26);
        // Names match exactly: capitals, a leading space and the empty string all give no code.
        for (const QString& other : {QStringLiteral("A"), QStringLiteral("Return"), QStringLiteral("cmd"),
                                     QStringLiteral("f1"), QString(), QStringLiteral(" a")})
            QVERIFY2(!AgentKeyNames::code(other), qPrintable(other));
    }
};

QTEST_GUILESS_MAIN(AgentKeyNamesTest)
#include "tst_agentkeynames.moc"
