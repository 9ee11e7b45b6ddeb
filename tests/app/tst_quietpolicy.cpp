#include "FakeFocusStatus.h"
#include "kit/FocusMonitor.h"
#include "app/QuietPolicy.h"
#include "store/Settings.h"

#include <QTest>

using namespace vimsel;

namespace {

enum class Call { NoDetector, NotOnCall, OnCall };
enum class Focus { Empty, Off, On };

} // namespace

Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Focus)

class TestQuietPolicy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decision_data();
    void decision();
    void processWideRuleReadsTheFocusMonitor();
};

void TestQuietPolicy::decision_data()
{
    QTest::addColumn<bool>("quietOnCalls");
    QTest::addColumn<bool>("quietInFocus");
    QTest::addColumn<Call>("call");
    QTest::addColumn<Focus>("focus");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("focusRead");

    QTest::newRow("both off") << false << false << Call::OnCall << Focus::On << false << false;
    QTest::newRow("on a call") << true << true << Call::OnCall << Focus::On << true << false;
    QTest::newRow("on a call, quiet-on-calls off") << false << false << Call::OnCall << Focus::Off << false << false;
    QTest::newRow("no detector counts as no call") << true << false << Call::NoDetector << Focus::On << false << false;
    QTest::newRow("not on a call") << true << false << Call::NotOnCall << Focus::On << false << false;
    QTest::newRow("not on a call, in Focus") << true << true << Call::NotOnCall << Focus::On << true << true;
    QTest::newRow("in Focus") << false << true << Call::NoDetector << Focus::On << true << true;
    QTest::newRow("Focus off") << false << true << Call::OnCall << Focus::Off << false << true;
    QTest::newRow("Focus unknown") << false << true << Call::NoDetector << Focus::Empty << false << true;
    QTest::newRow("in Focus, quiet-in-Focus off") << true << false << Call::NotOnCall << Focus::On << false << false;
}

void TestQuietPolicy::decision()
{
    QFETCH(bool, quietOnCalls);
    QFETCH(bool, quietInFocus);
    QFETCH(Call, call);
    QFETCH(Focus, focus);
    QFETCH(bool, quiet);
    QFETCH(bool, focusRead);

    int focusReads = 0;
    QuietSources sources;
    sources.preferences = [&] { return QuietPreferences{quietOnCalls, quietInFocus}; };
    if (call != Call::NoDetector)
        sources.onCall = [&] { return call == Call::OnCall; };
    sources.focusState = [&]() -> std::optional<bool> {
        ++focusReads;
        if (focus == Focus::Empty)
            return std::nullopt;
        return focus == Focus::On;
    };

    QCOMPARE(shouldStayQuiet(sources), quiet);
    QCOMPARE(focusReads > 0, focusRead);
}

void TestQuietPolicy::processWideRuleReadsTheFocusMonitor()
{
    QVERIFY(!shouldStayQuiet()); // nothing installed

    test::FakeFocusStatus status;
    status.focused = true;
    status.authorization = platform::FocusStatus::Authorization::Denied;
    FocusMonitor monitor(status);
    installFocusMonitor(&monitor);
    Settings settings;
    settings.quietOnCalls = false;
    installQuietSources({[&] { return QuietPreferences::from(settings); }, [] { return true; },
                         currentFocusState});
    // Without access the Focus never holds anything back.
    QVERIFY(!shouldStayQuiet());
    QCOMPARE(status.reads, 0);

    status.authorization = platform::FocusStatus::Authorization::Authorized;
    FocusMonitor allowed(status);
    installFocusMonitor(&allowed);
    QVERIFY(shouldStayQuiet());
    QCOMPARE(status.reads, 1);

    // The preferences are read from the settings at each decision.
    settings.quietInFocus = false;
    QVERIFY(!shouldStayQuiet());
    settings.quietOnCalls = true;
    QVERIFY(shouldStayQuiet());

    installQuietSources({});
    installFocusMonitor(nullptr);
}

QTEST_GUILESS_MAIN(TestQuietPolicy)
#include "tst_quietpolicy.moc"
