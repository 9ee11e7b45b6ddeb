#include "app/ShellLink.h"

#include <QTest>

using namespace vimsel;
using Kind = ShellLink::Kind;

Q_DECLARE_METATYPE(vimsel::ShellLink::Kind)

class TestShellLink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("meetingID"); // empty: none
        QTest::addColumn<QString>("email");     // "-": none

        const QString id = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
        QTest::newRow("meeting") << "vimsel://meetings/" + id << Kind::Meeting << id << "-";
        QTest::newRow("meeting lower-case id") << "vimsel://meetings/" + id.toLower()
                                               << Kind::Meeting << id << "-";
        QTest::newRow("meeting host in capitals") << "vimsel://MEETINGS/" + id << Kind::Meeting
                                                  << id << "-";
        QTest::newRow("meeting id cut to 36") << "vimsel://meetings/" + id + "trailing/more"
                                              << Kind::Meeting << id << "-";
        QTest::newRow("meeting without id") << "vimsel://meetings" << Kind::Meeting << "" << "-";
        QTest::newRow("meeting with bad id") << "vimsel://meetings/not-a-uuid" << Kind::Meeting
                                             << "" << "-";
        QTest::newRow("meeting with braces") << "vimsel://meetings/{" + id + "}" << Kind::Ignored
                                             << "" << "-";
        QTest::newRow("meeting with a query") << "vimsel://meetings/" + id + "?x=1"
                                              << Kind::Ignored << "" << "-";
        QTest::newRow("scheme and host in any case") << "VIMSEL://Meetings/" + id << Kind::Meeting << id
                                                     << "-";
        QTest::newRow("other scheme") << "https://meetings/" + id << Kind::Ignored << "" << "-";
        QTest::newRow("no host") << "vimsel:meetings" << Kind::Ignored << "" << "-";
        QTest::newRow("user info") << "vimsel://me@meetings/" + id << Kind::Ignored << "" << "-";
        QTest::newRow("unknown host") << "vimsel://settings" << Kind::Ignored << "" << "-";

        QTest::newRow("sign-in prefill") << "vimsel://signin?email=a%40b.com" << Kind::SignIn
                                         << "" << "a@b.com";
        QTest::newRow("sign-in first email") << "vimsel://signin?email=a@b.com&email=c@d.com"
                                             << Kind::SignIn << "" << "a@b.com";
        QTest::newRow("sign-in plain") << "vimsel://signin" << Kind::SignIn << "" << "-";
        QTest::newRow("sign-in extra item") << "vimsel://signin?email=a@b.com&next=x"
                                            << Kind::Ignored << "" << "-";
        QTest::newRow("sign-in host in capitals") << "vimsel://SIGNIN?email=a@b.com"
                                                  << Kind::Ignored << "" << "-";
        QTest::newRow("callback") << "vimsel://auth?code=vc_123&state=abc" << Kind::BrowserSignIn
                                  << "" << "-";
        QTest::newRow("callback extra item") << "vimsel://auth?code=1&state=2&redirect=x"
                                             << Kind::Ignored << "" << "-";
        QTest::newRow("callback with path") << "vimsel://auth/x?code=1" << Kind::Ignored << ""
                                            << "-";
        QTest::newRow("too long") << "vimsel://meetings/" + QString(5000, QLatin1Char('a'))
                                  << Kind::Ignored << "" << "-";
        QTest::newRow("garbage") << "vimsel://meetings/%zz" << Kind::Ignored << "" << "-";
    }

    void parse()
    {
        QFETCH(QString, link);
        QFETCH(Kind, kind);
        QFETCH(QString, meetingID);
        QFETCH(QString, email);
        const ShellLink parsed = ShellLink::parse(link);
        QCOMPARE(parsed.kind, kind);
        QCOMPARE(parsed.meetingID.has_value(), !meetingID.isEmpty());
        if (!meetingID.isEmpty())
            QCOMPARE(*parsed.meetingID, QUuid::fromString(meetingID));
        QCOMPARE(parsed.email.value_or(QStringLiteral("-")), email);
        if (kind == Kind::Ignored)
            QVERIFY(!parsed.note.isEmpty());
        // A note never repeats the link, which may carry a code or an address.
        QVERIFY(!parsed.note.contains(QStringLiteral("@")));
        QVERIFY(!parsed.note.contains(QStringLiteral("code")));
    }
};

QTEST_APPLESS_MAIN(TestShellLink)
#include "tst_shelllink.moc"
