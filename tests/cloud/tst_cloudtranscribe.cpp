/*
 * Runs the cloud transcription call against a scripted local peer and checks both directions: the
 * multipart body that was sent, and the text or error that comes back. Python's own MIME parser,
 * run as a child process, reads the body back, so the form writer is not judged by its own rules;
 * short bodies are also compared byte for byte. Tests that expect an answer must store a token and
 * register the reply with the fixture's peer before they wait for the call.
 */
#include "CloudFixture.h"

#include "cloud/AccountTranscriber.h"
#include "cloud/MultipartForm.h"

#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace vimsel;
using namespace vimsel::test;
using Reply = AccountPeer::Reply;

namespace {

// Reads a multipart/form-data body back with Python's own MIME parser and
// prints each part (name, file name, type, payload in Base64) as JSON.
const char* mimeReader = R"PY(
import base64, email, email.policy, json, sys
body = open(sys.argv[1], 'rb').read()
head = b'Content-Type: ' + sys.argv[2].encode() + b'\r\n\r\n'
message = email.message_from_bytes(head + body, policy=email.policy.HTTP)
parts = []
for part in message.iter_parts():
    parts.append({
        'name': part.get_param('name', header='content-disposition'),
        'filename': part.get_filename(),
        'type': part.get_content_type(),
        'payload': base64.b64encode(part.get_payload(decode=True)).decode(),
        'defects': [str(d) for d in part.defects],
    })
print(json.dumps({'multipart': message.is_multipart(), 'defects': [str(d) for d in message.defects],
                  'epilogue': message.epilogue, 'parts': parts}))
)PY";

// A WAV header and samples that hold line breaks and dashes, as audio may.
QByteArray sampleWav()
{
    // The explicit lengths matter: the literals hold zero bytes, and a conversion from a plain C
    // string would stop at the first one, here after five bytes.
    QByteArray wav("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
    wav += QByteArray("\x10\x00\x00\x00\x01\x00\x01\x00\x80\x3e\x00\x00\x00\x7d\x00\x00\x02\x00\x10\x00", 20);
    wav += QByteArray("data\x10\x00\x00\x00", 8);
    // The payload imitates a delimiter, with a line break, dashes and the "--vimsel-" prefix that
    // real boundaries share, so a body split on the prefix alone would break. The count of 21
    // takes in the literal's closing NUL, so the last byte is zero.
    wav += QByteArray("\r\n--\r\n\r\n--vimsel-\x00\xff\r", 21);
    return wav;
}

// Both members stay empty when the body could not be parsed; the caller's check that "multipart"
// is true then fails.
struct ParsedForm {
    QJsonObject whole;
    QJsonArray parts;
};

// Hands the body over in a file and the header value as an argument. The parser finds the parts
// only if the boundary in the header matches the one in the body.
ParsedForm parseWithPython(const QByteArray& body, const QByteArray& contentType)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("body.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size())
        return {};
    // Closing flushes the buffered bytes, so the child process reads the whole body.
    file.close();
    QProcess python;
    // The arguments go to the process as a list without a shell, so the script's quotes and line
    // breaks need no escaping.
    python.start(QStandardPaths::findExecutable(QStringLiteral("python3")),
                 {QStringLiteral("-c"), QString::fromLatin1(mimeReader), path, QString::fromLatin1(contentType)});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {};
    }
    const QJsonObject whole = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    return {whole, whole.value("parts").toArray()};
}

// Builds one part in the shape the Python reader prints. The defaults describe a plain form field:
// no file name comes out as JSON null, and a part without its own Content-Type is reported as
// text/plain.
QJsonObject part(const QString& name, const QByteArray& payload, const QJsonValue& filename = QJsonValue::Null,
                 const QString& type = QStringLiteral("text/plain"))
{
    return {{"name", name},
            {"filename", filename},
            {"type", type},
            {"payload", QString::fromLatin1(payload.toBase64())},
            {"defects", QJsonArray()}};
}

} // namespace

class TestCloudTranscribe : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void bodyReadsBack_data();
    void bodyReadsBack();
    void boundaries();
    void replies_data();
    void replies();
    void signedOut();
    void forTheRecognisers();
};

// A failure here stops the whole run, so a missing interpreter gives one clear message instead of
// a series of failed body comparisons.
void TestCloudTranscribe::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty(), "python3 is a test dependency");
}

// An empty language or prompt means that the field is left out of the form, not sent empty.
void TestCloudTranscribe::bodyReadsBack_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("sentPrompt");

    QTest::newRow("file part only") << "" << "" << "";
    QTest::newRow("language only") << "de" << "" << "";
    QTest::newRow("both") << "en" << QString::fromUtf8("Vimsel, Zo\u00EB, K\u00F6ln") << QString::fromUtf8("Vimsel, Zo\u00EB, K\u00F6ln");
    // An accented letter written as two code points counts once.
    const QString accented = QString::fromUtf8("e\u0301");
    // The input is 2000 UTF-16 units long and the expected text 1600; a cut by units would keep
    // only 400 accented letters.
    QTest::newRow("prompt cut to 800 characters") << "fr" << accented.repeated(1000) << accented.repeated(800);
}

void TestCloudTranscribe::bodyReadsBack()
{
    QFETCH(QString, language);
    QFETCH(QString, prompt);
    QFETCH(QString, sentPrompt);

    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", "/v1/ai/transcribe", Reply::json(200, QJsonObject{{"text", "hello"}}));
    QCOMPARE(QCoro::waitFor(f.cloud->transcribe(sampleWav(), language, prompt)).value(), QStringLiteral("hello"));

    const AccountPeer::Request sent = f.peer.requests().value(0);
    QCOMPARE(sent.header("Authorization"), QByteArray("Bearer tok-123"));
    const QByteArray contentType = sent.header("Content-Type").value_or(QByteArray());
    QVERIFY(contentType.startsWith("multipart/form-data; boundary=vimsel-"));

    const ParsedForm form = parseWithPython(sent.body, contentType);
    QCOMPARE(form.whole.value("multipart"), QJsonValue(true));
    QCOMPARE(form.whole.value("defects"), QJsonValue(QJsonArray()));
    // An empty epilogue means that nothing follows the closing boundary line.
    QCOMPARE(form.whole.value("epilogue"), QJsonValue(""));
    // Array comparison is ordered, so this also fixes the sequence: language, prompt, then the
    // file last.
    QJsonArray expected;
    if (!language.isEmpty())
        expected.append(part("language", language.toUtf8()));
    if (!sentPrompt.isEmpty())
        expected.append(part("prompt", sentPrompt.toUtf8()));
    expected.append(part("file", sampleWav(), "audio.wav", "audio/wav"));
    QCOMPARE(form.parts, expected);
}

void TestCloudTranscribe::boundaries()
{
    const QString first = MultipartForm::newBoundary();
    // Seven characters for "vimsel-" plus 36 for a UUID without braces make 43.
    QCOMPARE(first.size(), 43);
    QVERIFY(first.startsWith("vimsel-"));
    QVERIFY(QUuid::fromString(first.mid(7)).isNull() == false);

    // The text part as written by hand, byte for byte.
    QByteArray body;
    // A fixed boundary "B" makes the output predictable, so it can be compared literally.
    MultipartForm::appendFormField("language", "en", body, "B");
    QCOMPARE(body, QByteArray("--B\r\nContent-Disposition: form-data; name=\"language\"\r\n\r\nen\r\n"));
    QCOMPARE(MultipartForm::transcriptionBody("WAV", "", "", "B"),
             QByteArray("--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"audio.wav\"\r\n"
                        "Content-Type: audio/wav\r\n\r\nWAV\r\n--B--\r\n"));
    QCOMPARE(MultipartForm::transcriptionBody("M4A", "", "", "B", {"audio.m4a", "audio/mp4"}),
             QByteArray("--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"audio.m4a\"\r\n"
                        "Content-Type: audio/mp4\r\n\r\nM4A\r\n--B--\r\n"));

    // Two calls on one client must differ in their Content-Type, which shows that the boundary is
    // made anew for each request.
    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", "/v1/ai/transcribe", Reply::json(200, QJsonObject{{"text", "x"}}));
    (void)QCoro::waitFor(f.cloud->transcribe("a", "", ""));
    (void)QCoro::waitFor(f.cloud->transcribe("b", "", ""));
    const auto requests = f.peer.requests();
    QCOMPARE(requests.size(), 2);
    QVERIFY(requests[0].header("Content-Type") != requests[1].header("Content-Type"));
}

// An empty failure column means that the call succeeds with the given text. A 200 reply without a
// usable "text" string gives an empty transcript, not an error.
void TestCloudTranscribe::replies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("failure");

    QTest::newRow("trimmed") << 200 << QByteArray(R"({"text":"  Hello there.\n "})") << "Hello there." << "";
    QTest::newRow("no text") << 200 << QByteArray(R"({"words":[]})") << "" << "";
    QTest::newRow("text not a string") << 200 << QByteArray(R"({"text":12})") << "" << "";
    QTest::newRow("not json") << 200 << QByteArray("Hello") << "" << "";
    QTest::newRow("refused") << 413 << QByteArray(R"({"error":"too_large"})") << "" << "Vimsel Cloud error 413: too_large";
    QTest::newRow("token refused") << 401 << QByteArray("{}") << ""
                                   << "Sign in to Vimsel (Settings \u203A Account) to use Vimsel AI.";
}

void TestCloudTranscribe::replies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(QString, failure);

    CloudFixture f;
    f.storeToken();
    f.peer.on("POST", "/v1/ai/transcribe", Reply::raw(status, body, "application/json"));
    const auto result = QCoro::waitFor(f.cloud->transcribe(sampleWav(), "en", "Vimsel"));
    if (failure.isEmpty()) {
        QCOMPARE(result.value(), text);
    } else {
        QCOMPARE(result.error().description(), failure);
    }
    // Only the 401 row ends the session; a refusal such as 413 keeps the stored token.
    QCOMPARE(f.token().has_value(), status != 401);
}

void TestCloudTranscribe::signedOut()
{
    CloudFixture f;
    QVERIFY(QCoro::waitFor(f.cloud->transcribe(sampleWav(), "", "")).error().isSignedOut());
    f.storeToken();
    // With a token but an unusable base, the call still reports being signed out rather than a bad
    // address.
    f.base = QStringLiteral("::not an address");
    QVERIFY(QCoro::waitFor(f.cloud->transcribe(sampleWav(), "", "")).error().isSignedOut());
    // A well-formed address with nobody listening gets as far as the network and fails there, so
    // the error is a transport one.
    f.base = CloudFixture::deadBase();
    QVERIFY(QCoro::waitFor(f.cloud->transcribe(sampleWav(), "", "")).error().transport());
    QCOMPARE(f.peer.requests().size(), 0);
}

// The adapter turns the client's result into an optional text and an error string. On failure the
// text is absent, which differs from an empty transcript. The same object works once a token is
// stored, so the token is not fixed at construction.
void TestCloudTranscribe::forTheRecognisers()
{
    CloudFixture f;
    AccountTranscriber transcriber(*f.cloud);
    const auto signedOut = QCoro::waitFor(transcriber.transcribe(sampleWav(), "", ""));
    QVERIFY(!signedOut.text);
    QCOMPARE(signedOut.error, QStringLiteral("Sign in to Vimsel (Settings \u203A Account) to use Vimsel AI."));

    f.storeToken();
    f.peer.on("POST", "/v1/ai/transcribe", Reply::json(200, QJsonObject{{"text", " Hi. "}}));
    const auto heard = QCoro::waitFor(transcriber.transcribe(sampleWav(), "en", ""));
    QCOMPARE(heard.text, std::optional<QString>("Hi."));
    QVERIFY(heard.error.isEmpty());
}

// The event loop is needed for sockets and the child process, but no display is.
QTEST_GUILESS_MAIN(TestCloudTranscribe)
#include "tst_cloudtranscribe.moc"
