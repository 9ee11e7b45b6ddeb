/*
 * Runs LogText::escaped over a table of texts and compares the whole result. An escape is a
 * backslash, a "u" and four lower-case hex digits for one UTF-16 unit, so the expected strings
 * spell the backslash out as a doubled one.
 */
#include "platform/LogText.h"

#include <QTest>

using namespace vimsel::platform;

class TestLogText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What could break the line or reorder it is written out; the rest of
    // the text, other scripts and emoji among it, stays.
    void escaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("plain") << "Personal" << "Personal";
        QTest::newRow("other scripts and emoji") << QStringLiteral("\u05E2\u05D1\u05D5\u05D3\u05D4 \u4ED5\u4E8B \U0001F4C5")
                                                 << QStringLiteral("\u05E2\u05D1\u05D5\u05D3\u05D4 \u4ED5\u4E8B \U0001F4C5");
        QTest::newRow("a right-to-left override") << QStringLiteral("bidi2-\u202Etxt.evil")
                                                  << QStringLiteral("bidi2-\\u202etxt.evil");
        QTest::newRow("every bidi control")
            << QStringLiteral("\u061C\u200E\u200F\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069")
            << QStringLiteral("\\u061c\\u200e\\u200f\\u202a\\u202b\\u202c\\u202d\\u2066\\u2067\\u2068\\u2069");
        // The quote before the line feed stays as it is; the line feed alone is escaped, which
        // keeps the forged entry on the same line.
        QTest::newRow("a forged line") << "Work\" did not answer\n2026-01-01T00:00:00Z launch: started"
                                       << "Work\" did not answer\\u000a2026-01-01T00:00:00Z launch: started";
        QTest::newRow("carriage return, tab, escape, delete")
            << QStringLiteral("a\rb\tc\u001B[31md\u007Fe\u0085f")
            << QStringLiteral("a\\u000db\\u0009c\\u001b[31md\\u007fe\\u0085f");
        QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029c")
                                                       << QStringLiteral("a\\u2028b\\u2029c");
        // Built from QChar, because a string literal cannot name half a pair. A high half followed
        // by "x" and a low half with nothing before it are each escaped alone.
        QTest::newRow("lone surrogates") << QString(QChar(0xD83D)) + "x" + QChar(0xDC00)
                                         << QStringLiteral("\\ud83dx\\udc00");
        // The valid pair stays whole, while the high half in last place has no next unit to look
        // at.
        QTest::newRow("a pair cut at the end") << QStringLiteral("\U0001F600") + QChar(0xD83D)
                                               << QStringLiteral("\U0001F600\\ud83d");
        // 1,048,576 units grow to 6,291,456, so work that rose with the square of the length would
        // show here.
        QTest::newRow("a megabyte of controls") << QString(1 << 20, QChar(0x202E))
                                                << QStringLiteral("\\u202e").repeated(1 << 20);
    }

    void escaped()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        QCOMPARE(LogText::escaped(text), logged);
    }
};

QTEST_GUILESS_MAIN(TestLogText)
#include "tst_logtext.moc"
