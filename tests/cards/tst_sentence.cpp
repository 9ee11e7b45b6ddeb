/*
 * Checks asSentence row by row: text is trimmed, its first letter capitalised and a full stop
 * added unless it already ends in a stop or question mark.
 */
#include "cards/Sentence.h"

#include <QTest>

using namespace vimsel;

class TestSentence : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sentences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trimmed, capital, stop") << " golden gate bridge \n" << "Golden gate bridge.";
        QTest::newRow("rest unchanged") << "eiffel Tower" << "Eiffel Tower.";
        QTest::newRow("question") << "where is it?" << "Where is it?";
        QTest::newRow("stop kept") << "Done." << "Done.";
        // An exclamation mark does not count as an ending, so the stop is still added.
        QTest::newRow("exclamation") << "wow!" << "Wow!.";
        // The capital of ß is two letters, so the result can grow by more than the stop.
        QTest::newRow("first may grow") << QStringLiteral("ßtraße") << QStringLiteral("SStraße.");
        QTest::newRow("blank") << " \n " << "";
    }
    void sentences()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(asSentence(text), expected);
    }
};

QTEST_APPLESS_MAIN(TestSentence)
#include "tst_sentence.moc"
