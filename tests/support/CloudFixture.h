#pragma once

#include "AccountPeer.h"
#include "FakeKeychain.h"
#include "TempDataFolder.h"

#include "cloud/VimselCloud.h"
#include "store/Keychain.h"
#include "store/Preferences.h"

#include <QHash>
#include <QTest>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace vimsel::test {

// A VimselCloud speaking to a loopback AccountPeer, with every hook recorded.
struct CloudFixture {
    TempDataFolder data;
    AccountPeer peer;
    FakeKeychain keyring;
    QTemporaryDir prefsDir;
    std::unique_ptr<Preferences> preferences;

    QString base;
    QString accountSite = QStringLiteral("https://vimsel.test");
    EngineChoice engines{CleanupEngineKind::apple, CleanupEngineKind::apple, TranscriptionEngine::cloudWhisper};
    int engineWrites = 0;
    int resets = 0;
    int reloads = 0;
    int pulls = 0;
    int pushCancels = 0;
    QList<QUrl> opened;
    // Whether a browser takes the pages opened; none: the answers wait in
    // `browserAnswers` for the test to give.
    std::optional<bool> browserOpens = true;
    QList<std::function<void(bool)>> browserAnswers;
    QList<std::chrono::milliseconds> pauses;
    QDateTime clock = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    std::optional<QString> machineID = QStringLiteral("0123456789abcdef0123456789abcdef");
    bool randomWorks = true;
    QString elevenVoiceID;
    QString vimselVoice = QStringLiteral("alloy");
    int voiceWrites = 0;

    std::unique_ptr<VimselCloud> cloud;

    CloudFixture()
        : preferences(std::make_unique<Preferences>(prefsDir.filePath(QStringLiteral("preferences.conf"))))
        , base(peer.baseUrl())
    {
        Keychain::install(&keyring);
        cloud = make();
    }

    ~CloudFixture() { Keychain::install(nullptr); }

    std::unique_ptr<VimselCloud> make()
    {
        CloudContext context;
        context.cloudURL = [this] { return base; };
        context.accountSite = accountSite;
        context.openURL = [this](const QUrl& url, const std::function<void(bool)>& took) {
            opened.append(url);
            if (took && browserOpens)
                took(*browserOpens);
            else if (took)
                browserAnswers.append(took);
        };
        context.engines = [this] { return engines; };
        context.setEngines = [this](const EngineChoice& choice) {
            engines = choice;
            ++engineWrites;
        };
        context.elevenVoiceID = [this] { return elevenVoiceID; };
        context.vimselVoice = [this] { return vimselVoice; };
        context.setElevenVoiceID = [this](const QString& id) {
            elevenVoiceID = id;
            ++voiceWrites;
        };
        context.resetConnectedApps = [this] { ++resets; };
        context.reloadConnectedApps = [this] { ++reloads; };
        context.pullMemory = [this]() -> QCoro::Task<> {
            ++pulls;
            co_return;
        };
        context.cancelMemoryPush = [this] { ++pushCancels; };
        context.platformIdentifier = [this] { return machineID; };
        context.hostName = [] { return QStringLiteral("desk-01"); };
        context.preferences = preferences.get();
        context.randomBytes = [this](QByteArray& bytes) {
            if (!randomWorks)
                return false;
            for (qsizetype i = 0; i < bytes.size(); ++i)
                bytes[i] = char(std::rand());
            return true;
        };
        context.now = [this] { return clock; };
        context.pause = [this](std::chrono::milliseconds ms) -> QCoro::Task<> {
            pauses.append(ms);
            co_return;
        };
        return std::make_unique<VimselCloud>(std::move(context));
    }

    static QString tokenName() { return QString::fromLatin1(Keychain::accountTokenName); }

    void storeToken(const QString& token = QStringLiteral("tok-123"))
    {
        QVERIFY(Keychain::write(token, tokenName()));
    }
    // The token as the keyring holds it, behind the cache.
    std::optional<QString> token() const
    {
        const auto item = keyring.item(QString::fromLatin1(Keychain::service), tokenName());
        return item ? std::optional(item->value) : std::nullopt;
    }

    // A base on which nothing listens.
    // An address where nothing listens: a port kept bound but never
    // listening for the whole run, so no test beside us can take it.
    static QString deadBase()
    {
        static const quint16 port = [] {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof address;
            if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0
                || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
                return quint16(0);
            return quint16(ntohs(address.sin_port));
        }();
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }
};

} // namespace vimsel::test
