/*
 * Takes one FakeCloud from signed out to signed in and back, checking that scripted answers come
 * back and that calls are recorded.
 */
#include "FakeCloud.h"

#include <QSignalSpy>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;

// The fake other areas test against: scripted answers, recorded calls.
class TestFakeCloud : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scriptedAndRecorded()
    {
        FakeCloud cloud;
        QVERIFY(!cloud.canUseAI());
        QVERIFY(QCoro::waitFor(cloud.complete({})).error().isSignedOut());

        cloud.token = QStringLiteral("t");
        QVERIFY(cloud.canUseAgent());
        cloud.onComplete.answer([](const CompletionRequest& r) { return CloudResult<QString>(r.prompt.toUpper()); });
        QCOMPARE(QCoro::waitFor(cloud.complete({"ask", "s", "hi", std::nullopt, 10, std::nullopt, {}, std::nullopt})).value(),
                 QStringLiteral("HI"));
        // Two, because the refused call made while signed out is recorded as well.
        QCOMPARE(cloud.onComplete.count(), 2);
        QCOMPARE(std::get<0>(cloud.onComplete.calls().last()).kind, QStringLiteral("ask"));

        QSignalSpy changed(&cloud, &CloudService::accountChanged);
        cloud.setAccount(CloudAccount{"a@b.c", std::nullopt, false});
        QCoro::waitFor(cloud.signOut());
        // The total for setAccount() and signOut() together, counted from the spy's creation.
        QCOMPARE(changed.size(), 2);
        QVERIFY(!cloud.canUseAI());
    }
};

QTEST_GUILESS_MAIN(TestFakeCloud)
#include "tst_fakecloud.moc"
