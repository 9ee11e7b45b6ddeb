#include "platform/dates/IcuLocaleDateFormat.h"

#include <QTest>
#include <QTimeZone>

using namespace vimsel;

class IcuLocaleDateFormatTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theLocaleDecidesTheWording_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("US") << QStringLiteral("en_US") << QStringLiteral("Saturday, December 19, 2026 at 8:05 PM");
        QTest::newRow("UK") << QStringLiteral("en_GB") << QStringLiteral("Saturday, 19 December 2026 at 20:05");
        QTest::newRow("Germany") << QStringLiteral("de_DE") << QStringLiteral("Samstag, 19. Dezember 2026 um 20:05");
    }

    void theLocaleDecidesTheWording()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const QDateTime moment(QDate(2026, 12, 19), QTime(20, 5), QTimeZone("Europe/Berlin"));
        platform::IcuLocaleDateFormat format(locale);
        // ICU may put a narrow no-break space before the marker.
        QString text = format.format(moment, QStringLiteral("EEEEdMMMMyjmm"));
        text.replace(QChar(0x202f), u' ');
        QCOMPARE(text, expected);
    }

    void theMomentsOwnZoneCounts()
    {
        platform::IcuLocaleDateFormat format(QStringLiteral("en_GB"));
        const QDateTime utc(QDate(2026, 12, 19), QTime(8, 0), QTimeZone::utc());
        QCOMPARE(format.format(utc, QStringLiteral("Hmm")), QStringLiteral("08:00"));
        QCOMPARE(format.format(utc.toTimeZone(QTimeZone("Asia/Tokyo")), QStringLiteral("Hmm")), QStringLiteral("17:00"));
        // Formatting again in the first zone does not keep the last one.
        QCOMPARE(format.format(utc, QStringLiteral("Hmm")), QStringLiteral("08:00"));
        QCOMPARE(format.format(utc, QStringLiteral("dMMM")), QStringLiteral("19 Dec"));
    }
};

QTEST_GUILESS_MAIN(IcuLocaleDateFormatTest)
#include "tst_iculocaledateformat.moc"
