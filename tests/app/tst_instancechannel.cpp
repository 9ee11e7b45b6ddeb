#include "app/InstanceChannel.h"

#include <QFile>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <future>

using namespace vimsel;

class TestInstanceChannel : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString socketPath() const { return m_dir.filePath(QStringLiteral("run/instance")); }

    // A second launch, run on its own thread while this one keeps serving.
    InstanceChannel::Role launchAgain(const QStringList& links)
    {
        auto second = std::async(std::launch::async, [this, links] {
            InstanceChannel channel(socketPath());
            return channel.claim(links);
        });
        // Going straight to get() would stop this thread's event loop, and the second claim would
        // wait on a server that cannot run.
        while (second.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        return second.get();
    }

private Q_SLOTS:
    void secondLaunchForwardsItsLinks()
    {
        InstanceChannel primary(socketPath());
        QCOMPARE(primary.claim({}), InstanceChannel::Role::Primary);
        // Group members must not be able to list the socket's folder, and others must not list or
        // enter it.
        QCOMPARE(QFileInfo(QFileInfo(socketPath()).absolutePath()).permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                 QFile::Permissions());
        QSignalSpy links(&primary, &InstanceChannel::linkReceived);
        QSignalSpy reopens(&primary, &InstanceChannel::reopenRequested);

        QCOMPARE(launchAgain({QStringLiteral("vimsel://meetings/abc"), QStringLiteral("vimsel://signin")}),
                 InstanceChannel::Role::Forwarded);
        QTRY_COMPARE_WITH_TIMEOUT(links.size(), 2, 20000);
        QCOMPARE(links[0][0].toString(), QStringLiteral("vimsel://meetings/abc"));
        QCOMPARE(links[1][0].toString(), QStringLiteral("vimsel://signin"));
        QCOMPARE(reopens.size(), 0);

        QCOMPARE(launchAgain({}), InstanceChannel::Role::Forwarded);
        QTRY_COMPARE_WITH_TIMEOUT(reopens.size(), 1, 20000);
    }

    void staleSocketIsTakenOver()
    {
        {
            InstanceChannel gone(socketPath());
            QCOMPARE(gone.claim({}), InstanceChannel::Role::Primary);
        }
        QFile stale(socketPath());
        stale.open(QIODevice::WriteOnly); // a leftover of a run that died
        stale.close();
        InstanceChannel next(socketPath());
        QCOMPARE(next.claim({QStringLiteral("vimsel://signin")}), InstanceChannel::Role::Primary);
    }

    void silentInstanceIsNotReplaced()
    {
        // Something listens on the socket but never answers.
        QDir().mkpath(QFileInfo(socketPath()).absolutePath());
        // Connections to this server succeed but nothing here reads or replies, so the claim has
        // to give up by itself. A listener that is still alive keeps its socket, unlike the stale
        // file above.
        QLocalServer mute;
        QLocalServer::removeServer(socketPath());
        QVERIFY(mute.listen(socketPath()));
        QCOMPARE(launchAgain({QStringLiteral("vimsel://signin")}), InstanceChannel::Role::Unanswered);
        QVERIFY(mute.isListening());
    }

    void oversizedMessageIsDropped()
    {
        InstanceChannel primary(socketPath());
        QCOMPARE(primary.claim({}), InstanceChannel::Role::Primary);
        QSignalSpy links(&primary, &InstanceChannel::linkReceived);
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        QVERIFY(socket.waitForConnected(3000));
        // The run of letters alone is 10 bytes over the limit. This side never closes the socket,
        // so the unconnected state below means the receiver hung up.
        socket.write("open " + QByteArray(InstanceChannel::maxMessageBytes + 10, 'a'));
        socket.write("\nend\n");
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 20000);
        QCOMPARE(links.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"
