/*
 * Draws 10,000 ids from localId() and checks the version and variant of each, keeping the earlier
 * ones in a set so that a repeat fails at once.
 */
#include "kit/LocalId.h"

#include <QSet>
#include <QTest>

using namespace vimsel;

class TestLocalId : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Random version-4 ids of the DCE variant, none twice.
    void idsAreVersion4AndFresh()
    {
        QSet<QUuid> seen;
        for (int i = 0; i < 10000; ++i) {
            const QUuid id = localId();
            QCOMPARE(id.version(), QUuid::Random);
            QCOMPARE(id.variant(), QUuid::DCE);
            QVERIFY(!seen.contains(id));
            seen.insert(id);
        }
    }
};

QTEST_GUILESS_MAIN(TestLocalId)
#include "tst_localid.moc"
