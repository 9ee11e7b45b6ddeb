/*
 * Checks which signed prompt bundles PromptBundle takes into use, which it refuses, and how it
 * fetches and stores them. BundleSigner plays the service: it seals profiles as JSON, signs the
 * sealed bytes and puts both into a document as Base64. BundleFixture surrounds one bundle with a
 * temporary folder, a local peer, a token and a clock that tests change at will. A document
 * reaches the bundle directly through apply(), over the peer through refresh(), or from the cache
 * file through loadCache(). Fixtures and data rows share the keys of service(), and the log folder
 * is pinned before any test reads log lines.
 */
#include "AccountPeer.h"
#include "LogTail.h"
#include "TempDataFolder.h"

#include "cloud/PromptBundle.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <sodium.h>

#include <memory>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

namespace {

QString b64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// The service's side: a signing key pair and the two pieces of the
// symmetric key, all made by the test.
struct BundleSigner {
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
    QByteArray k1 = QByteArray(32, '\0');
    QByteArray k2 = QByteArray(32, '\0');

    BundleSigner()
    {
        // A second signer finds the library already running and gets 1, so only a negative result
        // is a failure. This has to come before the key pair and the random bytes.
        if (sodium_init() < 0)
            qFatal("libsodium did not start");
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secretKey.data()));
        randombytes_buf(k1.data(), 32);
        randombytes_buf(k2.data(), 32);
    }

    QByteArray keysJson() const
    {
        return QJsonDocument(QJsonObject{{"pub", b64(publicKey)}, {"k1", b64(k1)}, {"k2", b64(k2)}}).toJson();
    }

    PromptKeys keys() const { return *PromptKeys::fromJson(keysJson()); }

    // Builds nonce, ciphertext and tag in one array of 12 + text + 16 bytes, so 4 bytes of text
    // give a box of 32. The nonce is random, so sealing the same text twice gives different boxes;
    // a test that needs one exact payload keeps the sealed bytes.
    QByteArray seal(const QByteArray& plain) const
    {
        QByteArray key(32, '\0');
        // Neither piece alone is the key: each byte is the XOR of both, so 0x0F and 0xF0 give
        // 0xFF. PromptKeys has to join them in the same way.
        for (int i = 0; i < 32; ++i)
            key[i] = char(k1[i] ^ k2[i]);
        QByteArray box(12 + plain.size() + 16, '\0');
        auto* out = reinterpret_cast<unsigned char*>(box.data());
        randombytes_buf(out, 12);
        unsigned long long length = 0;
        // The output starts behind the nonce, and out itself is passed as the nonce, so those 12
        // bytes must be filled before this call.
        crypto_aead_chacha20poly1305_ietf_encrypt(out + 12, &length,
                                                  reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                                                  nullptr, 0, nullptr, out,
                                                  reinterpret_cast<const unsigned char*>(key.data()));
        return box;
    }

    QByteArray sign(const QByteArray& message) const
    {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                             reinterpret_cast<const unsigned char*>(secretKey.data()));
        return signature;
    }

    // A document whose payload (the sealed box, as bytes) is signed.
    QJsonObject document(const QByteArray& payloadBytes, const QJsonValue& version = 3) const
    {
        QJsonObject out{{"payload", b64(payloadBytes)}, {"signature", b64(sign(payloadBytes))}};
        // An undefined version stands for a document without one, so the key is left out
        // altogether. The signature does not cover this field.
        if (!version.isUndefined())
            out.insert("bundle_version", version);
        return out;
    }

    // The version goes into the signed payload and, for the log, beside it.
    QJsonObject bundle(const QJsonObject& profiles, const QJsonValue& version = 3) const
    {
        QJsonObject content{{"profiles", profiles}, {"note", "ignored"}};
        if (!version.isUndefined())
            content.insert("bundle_version", version);
        return document(seal(QJsonDocument(content).toJson()), version);
    }
};

// One service for the whole test, so that data rows can sign for it.
const BundleSigner& service()
{
    // Made on the first call and kept until the program ends. Rows are built before the test
    // function creates its fixture, so keys made afresh by that fixture would not match the
    // signatures in the rows.
    static const BundleSigner signer;
    return signer;
}

const QJsonObject twoProfiles{{"core", "CORE TEXT"}, {"write", "WRITE TEXT"}};

// The lambdas in the context and in the peer's handler hold this, so a fixture has to stay where
// it was made. Order matters among the members: base reads from peer, and bundle comes after
// everything its context refers to, so it is destroyed before them.
struct BundleFixture {
    TempDataFolder data;
    AccountPeer peer;
    BundleSigner signer = service();
    QString base = peer.baseUrl();
    std::optional<QString> token = QStringLiteral("tok-9");
    // Stands still until a test moves it, so the limit of one request a minute is tested without
    // waiting.
    QDateTime clock = QDateTime(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC);
    PromptTemplates templates{PromptTemplates::Table{{"profile.core", "BUILT-IN CORE"},
                                                     {"profile.talk", "BUILT-IN TALK"},
                                                     {"assistant.talk", "ASSISTANT"}}};
    std::unique_ptr<PromptBundle> bundle;

    // What the bundle route answers now.
    std::optional<Reply> answer;

    explicit BundleFixture(bool withKeys = true)
    {
        bundle = make(withKeys);
        // answer is read when a request arrives, so a test can change the reply between two
        // refreshes without setting a new handler.
        peer.setHandler([this](const AccountPeer::Request& request) -> std::optional<Reply> {
            if (request.path == QLatin1String("/v1/prompts/bundle"))
                return answer;
            return std::nullopt;
        });
    }

    // Makes a bundle that has no downloaded profiles yet. URL, token and time are read from the
    // fixture whenever the bundle asks, so later changes reach it; the keys are handed over once,
    // here. templates goes in by address and has to outlive the bundle.
    std::unique_ptr<PromptBundle> make(bool withKeys = true)
    {
        PromptBundle::Context context;
        context.cloudURL = [this] { return base; };
        context.token = [this] { return token; };
        context.directory = data.path();
        if (withKeys)
            context.keys = signer.keys();
        context.now = [this] { return clock; };
        context.templates = &templates;
        return std::make_unique<PromptBundle>(std::move(context));
    }

    // The inner quotes are part of the ETag value and must come back unchanged in the next
    // request. An empty etag leaves the header out.
    void serve(const QJsonObject& document, const QByteArray& etag = "\"v3\"")
    {
        Reply reply = Reply::json(200, document);
        if (!etag.isEmpty())
            reply.withHeader("ETag", etag);
        answer = reply;
    }

    QByteArray cacheFile() const
    {
        QFile file(data.file(QStringLiteral("prompt-bundle.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

// A slot with the _data suffix runs once before the test of the same name, which then runs once
// for each row. Bundles, clocks and cache files belong to the fixtures a test makes, so none of
// them carries over to the next test; the pinned log folder is shared.
class TestPromptBundle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void keys_data();
    void keys();
    void acceptedBundle();
    void everySingleByteChange();
    void contentRules_data();
    void contentRules();
    void profileLimits();
    void olderBundleRefused();
    void rollbackGuardIsSigned();
    void talkSystemPrompt();
    void refresh();
    void refreshLimits();
    void refusedBundleChangesNothing();
    void launchCache();

private:
    QTemporaryDir m_logFolder;
};

void TestPromptBundle::initTestCase()
{
    QVERIFY(LogTail::pinFolder(m_logFolder.path()));
}

void TestPromptBundle::keys_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("loads");
    const BundleSigner signer;
    const QJsonObject good = QJsonDocument::fromJson(signer.keysJson()).object();
    // Changes one field of a good key set, or removes it when the value is undefined. A row
    // differs from "good" in that field alone, so the field decides the result.
    auto with = [&good](const char* key, const QJsonValue& value) {
        QJsonObject changed = good;
        if (value.isUndefined())
            changed.remove(key);
        else
            changed.insert(key, value);
        return QJsonDocument(changed).toJson();
    };
    QTest::newRow("good") << signer.keysJson() << true;
    QTest::newRow("extra string key") << with("note", "x") << true;
    QTest::newRow("no pub") << with("pub", QJsonValue::Undefined) << false;
    QTest::newRow("no k2") << with("k2", QJsonValue::Undefined) << false;
    QTest::newRow("k1 of 31 bytes") << with("k1", b64(QByteArray(31, 'a'))) << false;
    QTest::newRow("pub of 33 bytes") << with("pub", b64(QByteArray(33, 'a'))) << false;
    // Four foreign characters and the 40 that 30 bytes take make 44, the length of 32 bytes in
    // Base64, so counting characters would not catch this row.
    QTest::newRow("bad base64") << with("k1", "!!!!" + b64(QByteArray(30, 'a'))) << false;
    QTest::newRow("a number") << with("note", 5) << false;
    QTest::newRow("not json") << QByteArray("pub=1") << false;
}

void TestPromptBundle::keys()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, loads);
    const std::optional<PromptKeys> keys = PromptKeys::fromJson(json);
    QCOMPARE(keys.has_value(), loads);
    if (keys) {
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        const QByteArray k1 = QByteArray::fromBase64(object["k1"].toString().toLatin1());
        const QByteArray k2 = QByteArray::fromBase64(object["k2"].toString().toLatin1());
        QCOMPARE(keys->symmetricKey.size(), 32);
        for (int i = 0; i < 32; ++i)
            QCOMPARE(char(keys->symmetricKey[i]), char(k1[i] ^ k2[i]));
    }
    // The build was given no keys file: no bundle is ever used.
    QVERIFY(!PromptKeys::builtIn());
}

void TestPromptBundle::acceptedBundle()
{
    BundleFixture f;
    QSignalSpy changed(f.bundle.get(), &PromptBundle::profilesChanged);
    QVERIFY(f.bundle->apply(f.signer.bundle(twoProfiles)));
    QCOMPARE(f.bundle->profiles(), (QHash<QString, QString>{{"core", "CORE TEXT"}, {"write", "WRITE TEXT"}}));
    QCOMPARE(changed.size(), 1);

    // Without keys nothing is accepted.
    BundleFixture keyless(false);
    QVERIFY(!keyless.bundle->apply(f.signer.bundle(twoProfiles)));
    // Nor with another service's keys.
    BundleSigner stranger;
    // The stranger's document is whole and properly signed, but by another key pair. The profile
    // read next shows that the refusal left the earlier bundle in use.
    QVERIFY(!f.bundle->apply(stranger.bundle({{"core", "X"}})));
    QCOMPARE(f.bundle->profile("core"), QStringLiteral("CORE TEXT"));
}

void TestPromptBundle::everySingleByteChange()
{
    BundleFixture f;
    // Sealed and signed by hand, because every round below has to start from the same bytes, and
    // bundle() would draw a new nonce.
    const QByteArray payload = f.signer.seal(QJsonDocument(QJsonObject{{"profiles", twoProfiles}}).toJson());
    const QByteArray signature = f.signer.sign(payload);
    auto document = [](const QByteArray& p, const QByteArray& s) {
        return QJsonObject{{"payload", b64(p)}, {"signature", b64(s)}};
    };
    QVERIFY(f.bundle->apply(document(payload, signature)));
    const auto accepted = f.bundle->profiles();

    for (qsizetype i = 0; i < payload.size(); ++i) {
        // The lowest and the highest bit of each byte. The loop runs through the nonce (the first
        // 12 bytes), the ciphertext and the tag (the last 16), since the signature covers them
        // all.
        for (char bit : {char(0x01), char(0x80)}) {
            QByteArray changed = payload;
            changed[i] = char(changed[i] ^ bit);
            QVERIFY2(!f.bundle->apply(document(changed, signature)), qPrintable(QString::number(i)));
        }
    }
    for (qsizetype i = 0; i < signature.size(); ++i) {
        QByteArray changed = signature;
        changed[i] = char(changed[i] ^ 0x01);
        QVERIFY2(!f.bundle->apply(document(payload, changed)), qPrintable(QString::number(i)));
    }
    // One character of the Base64 text.
    QString text = b64(payload);
    // The new character is valid Base64 and always differs from the old one: "A" becomes "B",
    // anything else becomes "A". Position 10 carries bits of bytes 7 and 8, which lie in the
    // nonce.
    text[10] = text[10] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    QVERIFY(!f.bundle->apply(QJsonObject{{"payload", text}, {"signature", b64(signature)}}));
    QCOMPARE(f.bundle->profiles(), accepted);
}

void TestPromptBundle::contentRules_data()
{
    QTest::addColumn<QJsonObject>("document");
    QTest::addColumn<bool>("accepted");
    const BundleSigner& signer = service();
    auto sealed = [&signer](const QByteArray& plain) { return signer.document(signer.seal(plain)); };

    QTest::newRow("core and more") << signer.bundle(twoProfiles) << true;
    QTest::newRow("no core, good signature") << signer.bundle({{"write", "W"}}) << false;
    QTest::newRow("empty core") << signer.bundle({{"core", ""}}) << true;
    QTest::newRow("a profile not a string") << signer.bundle({{"core", "C"}, {"n", 1}}) << false;
    QTest::newRow("profiles not an object") << sealed(R"({"profiles":["core"]})") << false;
    QTest::newRow("payload not an object") << sealed(R"(["profiles"])") << false;
    QTest::newRow("payload not json") << sealed("core") << false;
    // Nonce and tag take 12 + 16 = 28 bytes even around empty text, so 27 bytes cannot be a box,
    // although their signature is right.
    QTest::newRow("signed box under 28 bytes") << signer.document(QByteArray(27, 'x')) << false;
    QTest::newRow("signed but not sealed") << signer.document(QJsonDocument(QJsonObject{{"profiles", twoProfiles}}).toJson())
                                           << false;
    QJsonObject noSignature = signer.bundle(twoProfiles);
    noSignature.remove("signature");
    QTest::newRow("no signature") << noSignature << false;
    QJsonObject numeric = signer.bundle(twoProfiles);
    numeric.insert("payload", 12);
    QTest::newRow("payload a number") << numeric << false;
    QJsonObject badBase64 = signer.bundle(twoProfiles);
    // A decoder that skips foreign characters would still read the right signature from this text,
    // so only strict decoding refuses it.
    badBase64.insert("signature", "**" + badBase64["signature"].toString());
    QTest::newRow("signature not base64") << badBase64 << false;
}

void TestPromptBundle::contentRules()
{
    QFETCH(QJsonObject, document);
    QFETCH(bool, accepted);
    BundleFixture f;
    QCOMPARE(f.bundle->apply(document), accepted);
    // This counts profiles, not their text: the row with the empty core leaves one entry. After a
    // refusal there are none, because the fixture starts without any.
    QCOMPARE(f.bundle->profiles().isEmpty(), !accepted);
}

void TestPromptBundle::profileLimits()
{
    BundleFixture f;
    // Text over the limit is cut and the bundle stays valid: 400001 characters become 400000. A
    // name over its limit costs that one profile, so three of the four entries remain.
    QVERIFY(f.bundle->apply(f.signer.bundle({{"core", QString(400001, 'c')},
                                             {QString(40, 'n'), "forty"},
                                             {QString(41, 'n'), "forty-one"},
                                             {QString::fromUtf8("\U0001F1E9\U0001F1EA").repeated(40), "flags"}})));
    const auto profiles = f.bundle->profiles();
    QCOMPARE(profiles.size(), 3);
    QCOMPARE(profiles.value("core").size(), 400000);
    QCOMPARE(profiles.value(QString(40, 'n')), QStringLiteral("forty"));
    QVERIFY(!profiles.contains(QString(41, 'n')));
    // A flag is two code points and four UTF-16 units, so this name has a size() of 160. It is
    // kept, so the limit of 40 counts visible characters.
    QVERIFY(profiles.contains(QString::fromUtf8("\U0001F1E9\U0001F1EA").repeated(40)));
}

void TestPromptBundle::olderBundleRefused()
{
    BundleFixture f;
    // Versions given as numbers and as text are compared with each other: "4" is below 5 and "5.1"
    // is above it. An equal version is accepted, even with other content.
    QVERIFY(f.bundle->apply(f.signer.bundle({{"core", "five"}}, 5)));
    QVERIFY(!f.bundle->apply(f.signer.bundle({{"core", "three"}}, 3)));
    QVERIFY(!f.bundle->apply(f.signer.bundle({{"core", "four"}}, "4")));
    QCOMPARE(f.bundle->profile("core"), QStringLiteral("five"));
    QVERIFY(f.bundle->apply(f.signer.bundle({{"core", "five again"}}, 5)));
    QVERIFY(f.bundle->apply(f.signer.bundle({{"core", "dotted"}}, "5.1")));
    // A version that cannot be compared does not block.
    QVERIFY(f.bundle->apply(f.signer.bundle({{"core", "unnamed"}}, QJsonValue::Undefined)));
    QVERIFY(f.bundle->apply(f.signer.bundle({{"core", "odd"}}, "spring")));
    // The two bundles without a usable version did not reset the guard: 2 is still measured
    // against an earlier version that could be compared.
    QVERIFY(!f.bundle->apply(f.signer.bundle({{"core", "old"}}, 2)));
    QCOMPARE(f.bundle->profile("core"), QStringLiteral("odd"));
}

// The document's own "bundle_version" is not signed: changing or removing
// it must not bring an older payload back, nor may a replaced payload
// without any version come back.
void TestPromptBundle::rollbackGuardIsSigned()
{
    BundleFixture f;
    const QJsonObject older = f.signer.bundle({{"core", "three"}}, 3);
    QVERIFY(f.bundle->apply(f.signer.bundle({{"core", "five"}}, 5)));
    // Both altered copies keep the payload and signature of version 3, so the signature still
    // holds. The refusal has to come from the 3 inside the payload, whatever number stands beside
    // it.
    QJsonObject raised = older;
    raised.insert("bundle_version", 9);
    QVERIFY(!f.bundle->apply(raised));
    QJsonObject stripped = older;
    stripped.remove("bundle_version");
    QVERIFY(!f.bundle->apply(stripped));
    QCOMPARE(f.bundle->profile("core"), QStringLiteral("five"));

    BundleFixture plain;
    // These payloads hold no version; 1 and 2 stand only outside, unsigned. The bundle has to
    // recognise a payload it has already replaced: second may be applied again while it is in use,
    // but first may not return.
    const QJsonObject first = plain.signer.document(plain.signer.seal(R"({"profiles":{"core":"first"}})"), 1);
    const QJsonObject second = plain.signer.document(plain.signer.seal(R"({"profiles":{"core":"second"}})"), 2);
    QVERIFY(plain.bundle->apply(first));
    QVERIFY(plain.bundle->apply(second));
    QVERIFY(plain.bundle->apply(second));
    QVERIFY(!plain.bundle->apply(first));
    QCOMPARE(plain.bundle->profile("core"), QStringLiteral("second"));
}

void TestPromptBundle::talkSystemPrompt()
{
    BundleFixture f;
    // Built-in profiles until a bundle is accepted.
    QCOMPARE(f.bundle->talkSystemPrompt("talk"), QStringLiteral("BUILT-IN CORE\n\nBUILT-IN TALK"));
    // No table has a "write" profile yet, so core stands alone, without the blank line that would
    // join the two.
    QCOMPARE(f.bundle->talkSystemPrompt("write"), QStringLiteral("BUILT-IN CORE"));
    QVERIFY(f.bundle->apply(f.signer.bundle({{"core", "CORE"}, {"write", "WRITE"}, {"talk", ""}})));
    QCOMPARE(f.bundle->talkSystemPrompt("write"), QStringLiteral("CORE\n\nWRITE"));
    // A downloaded empty profile wins over the built-in one.
    QCOMPARE(f.bundle->profile("talk"), QString());
    QCOMPARE(f.bundle->talkSystemPrompt("talk"), QStringLiteral("CORE"));
    QCOMPARE(f.bundle->profile("nothing"), QString());

    // No core anywhere: the assistant template.
    f.templates = PromptTemplates(PromptTemplates::Table{{"assistant.talk", "ASSISTANT"}, {"profile.write", "W"}});
    // A new bundle starts without downloaded profiles; in the old one the accepted CORE would
    // still be found and hide the fallback.
    f.bundle = f.make();
    QCOMPARE(f.bundle->talkSystemPrompt("write"), QStringLiteral("ASSISTANT"));
    // apply() accepts an empty core, but here it counts as none. The assistant text then stands
    // alone, without profile.write.
    QVERIFY(f.bundle->apply(f.signer.bundle({{"core", ""}})));
    QCOMPARE(f.bundle->talkSystemPrompt("write"), QStringLiteral("ASSISTANT"));
}

void TestPromptBundle::refresh()
{
    BundleFixture f;
    // The slash and the blank at the end have to be dropped, or the request would not go to the
    // expected path.
    f.base = f.peer.baseUrl() + "/ ";
    const QJsonObject document = f.signer.bundle(twoProfiles);
    f.serve(document);
    const LogTail log;
    QCoro::waitFor(f.bundle->refresh());
    const auto first = f.peer.requests().value(0);
    QCOMPARE(first.path, QStringLiteral("/v1/prompts/bundle"));
    QCOMPARE(first.header("Authorization"), QByteArray("Bearer tok-9"));
    QVERIFY(!first.header("If-None-Match"));
    QCOMPARE(f.bundle->profiles().size(), 2);
    QCOMPARE(f.bundle->etag(), std::optional<QString>("\"v3\""));
    // The reply's body, byte for byte.
    QCOMPARE(f.cacheFile(), QJsonDocument(document).toJson(QJsonDocument::Compact));
    QCOMPARE(log.lines(), QStringList{"prompt bundle 3 in use (2 profiles)"});

    // The next one is conditional; 304 changes nothing.
    f.clock = f.clock.addSecs(61);
    f.answer = Reply::raw(304, {});
    QCoro::waitFor(f.bundle->refresh());
    QCOMPARE(f.peer.requests().size(), 2);
    QCOMPARE(f.peer.requests().value(1).header("If-None-Match"), QByteArray("\"v3\""));
    // The 304 reply carried no ETag, so the one from the first reply has to stay for the next
    // request.
    QCOMPARE(f.bundle->etag(), std::optional<QString>("\"v3\""));
    QCOMPARE(f.bundle->profiles().size(), 2);
    QCOMPARE(f.cacheFile(), QJsonDocument(document).toJson(QJsonDocument::Compact));
}

void TestPromptBundle::refreshLimits()
{
    BundleFixture f;
    f.serve(f.signer.bundle(twoProfiles), {});
    // Two refreshes within a minute send one request, a failed one included.
    QCoro::waitFor(f.bundle->refresh());
    // Exactly 60 seconds later is still too soon; the next request goes out at 61.
    f.clock = f.clock.addSecs(60);
    QCoro::waitFor(f.bundle->refresh());
    QCOMPARE(f.peer.requests().size(), 1);
    QVERIFY(!f.bundle->etag());
    f.clock = f.clock.addSecs(1);
    QCoro::waitFor(f.bundle->refresh());
    QCOMPARE(f.peer.requests().size(), 2);

    // Signed out, or without keys: no request at all.
    f.clock = f.clock.addSecs(600);
    f.token.reset();
    QCoro::waitFor(f.bundle->refresh());
    BundleFixture keyless(false);
    QCoro::waitFor(keyless.bundle->refresh());
    QCOMPARE(keyless.peer.requests().size(), 0);
    QCOMPARE(f.peer.requests().size(), 2);

    // An address that is not a URL, or plain http to another machine.
    f.token = QStringLiteral("tok");
    f.base = QStringLiteral("http://vimsel.example");
    QCoro::waitFor(f.bundle->refresh());
    f.base = QStringLiteral("::");
    f.clock = f.clock.addSecs(600);
    QCoro::waitFor(f.bundle->refresh());
    QCOMPARE(f.peer.requests().size(), 2);
}

void TestPromptBundle::refusedBundleChangesNothing()
{
    BundleFixture f;
    const QJsonObject good = f.signer.bundle(twoProfiles);
    f.serve(good);
    QCoro::waitFor(f.bundle->refresh());
    const QByteArray cached = f.cacheFile();

    QJsonObject forged = f.signer.bundle({{"core", "FORGED"}});
    forged.insert("signature", good.value("signature"));
    // If this tag were kept, the next request would ask about a bundle that is not in use, and a
    // 304 would then leave the old profiles in place.
    f.answer = Reply::json(200, forged).withHeader("ETag", "\"forged\"");
    f.clock = f.clock.addSecs(120);
    // Made after the first refresh, so the line about the accepted bundle is not among its lines.
    const LogTail log;
    QCoro::waitFor(f.bundle->refresh());
    QCOMPARE(log.lines(), QStringList{"prompt bundle rejected (signature or format)"});
    QCOMPARE(f.bundle->profile("core"), QStringLiteral("CORE TEXT"));
    QCOMPARE(f.bundle->etag(), std::optional<QString>("\"v3\""));
    QCOMPARE(f.cacheFile(), cached);

    // An older bundle, properly signed, is refused too.
    f.answer = Reply::json(200, f.signer.bundle({{"core", "OLD"}}, 2));
    f.clock = f.clock.addSecs(120);
    const LogTail older;
    QCoro::waitFor(f.bundle->refresh());
    QCOMPARE(older.lines(), QStringList{"prompt bundle rejected (older than the one in use)"});
    QCOMPARE(f.bundle->profile("core"), QStringLiteral("CORE TEXT"));
    QCOMPARE(f.cacheFile(), cached);

    // Server errors and bodies that are not objects are silent.
    f.answer = Reply::raw(200, "[1]", "application/json");
    f.clock = f.clock.addSecs(120);
    const LogTail quiet;
    QCoro::waitFor(f.bundle->refresh());
    QCOMPARE(quiet.lines(), QStringList());
    QCOMPARE(f.bundle->profile("core"), QStringLiteral("CORE TEXT"));
}

void TestPromptBundle::launchCache()
{
    BundleFixture f;
    // With a token, loadCache() would also start a refresh; without one, the profiles can only
    // come from the file.
    f.token.reset();
    const QByteArray body = QJsonDocument(f.signer.bundle(twoProfiles)).toJson(QJsonDocument::Compact);
    f.data.writeFile("prompt-bundle.json", body);
    f.bundle->loadCache();
    QCOMPARE(f.bundle->profile("write"), QStringLiteral("WRITE TEXT"));
    // Signed out: nothing is fetched, the cached profiles stay.
    QTest::qWait(50);
    QCOMPARE(f.peer.requests().size(), 0);

    // A cache that fails the check is not used and stays on disk.
    BundleFixture other;
    other.token.reset();
    QJsonObject broken = other.signer.bundle(twoProfiles);
    // 64 bytes is the length of a real signature, so the document fails in verification and not on
    // its size.
    broken.insert("signature", b64(QByteArray(64, 'x')));
    const QByteArray brokenBody = QJsonDocument(broken).toJson();
    other.data.writeFile("prompt-bundle.json", brokenBody);
    other.bundle->loadCache();
    QVERIFY(other.bundle->profiles().isEmpty());
    QCOMPARE(other.bundle->profile("core"), QStringLiteral("BUILT-IN CORE"));
    QCOMPARE(other.cacheFile(), brokenBody);

    // A link in place of the cache is not followed.
    BundleFixture linked;
    linked.token.reset();
    linked.data.writeFile("elsewhere.json", QJsonDocument(linked.signer.bundle(twoProfiles)).toJson());
    // The target holds a valid, signed bundle, so the link itself is the only reason to refuse it.
    QVERIFY(QFile::link(linked.data.file("elsewhere.json"), linked.data.file("prompt-bundle.json")));
    linked.bundle->loadCache();
    QVERIFY(linked.bundle->profiles().isEmpty());

    // Signed in, the launch refreshes at once.
    BundleFixture online;
    online.serve(online.signer.bundle({{"core", "FRESH"}}));
    online.bundle->loadCache();
    // The refresh goes on after loadCache() has returned, so the test polls with the event loop
    // running and gives up after 20 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(online.bundle->profile("core"), QStringLiteral("FRESH"), 20000);
}

QTEST_GUILESS_MAIN(TestPromptBundle)
#include "tst_promptbundle.moc"
