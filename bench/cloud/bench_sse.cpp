// Streamed replies: the event reader must keep up with the bytes (target:
// at most twice the time of splitting the same bytes into text lines), and
// the first piece of an answer must reach its handler as soon as it is in.
// Beside them, the split with every payload read by QJsonDocument: the work
// ours does that the floor leaves out.
#include "BenchMain.h"
#include "FakeKeychain.h"
#include "ResultLine.h"

#include "cloud/ServerEventReader.h"
#include "cloud/VimselCloud.h"
#include "store/Keychain.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr qsizetype fixtureBytes = 10 * 1024 * 1024;
// What one network read typically hands over.
constexpr qsizetype readSize = 16 * 1024;

// About 10 MB of a realistic reply: short deltas with the odd keep-alive,
// other event and multi-byte character, ending with "done".
const QByteArray& fixture()
{
    static const QByteArray bytes = [] {
        const char* words[] = {"The", " answer", " is", " forty", "-two", ",", " and", " caf\xC3\xA9", " \xE2\x80\x94",
                               " that\\u2019s", " \\\"quoted\\\"", " all", ".", "\\n\\n", " Next", " line"};
        QByteArray out;
        out.reserve(fixtureBytes + 256);
        out += "event: delta\n";
        int i = 0;
        while (out.size() < fixtureBytes) {
            out += "data: {\"text\":\"";
            out += words[i % 16];
            out += "\"}\n";
            if (i % 97 == 0)
                out += ": keep-alive\n\nevent: search\ndata: {}\nevent: delta\n";
            ++i;
        }
        out += "event: done\ndata: {}\n";
        return out;
    }();
    return bytes;
}

void sseParsing(benchmark::State& state)
{
    const QByteArray& bytes = fixture();
    for (auto _ : state) {
        qsizetype pieces = 0;
        vimsel::ServerEventReader reader([&pieces](const QString& text) {
            benchmark::DoNotOptimize(text.constData());
            ++pieces;
        });
        for (qsizetype at = 0; at < bytes.size(); at += readSize)
            reader.feed(QByteArrayView(bytes).sliced(at, std::min(readSize, bytes.size() - at)));
        if (reader.finish() != vimsel::ServerEventReader::State::done || pieces == 0)
            state.SkipWithError("the fixture did not read to its end");
        benchmark::DoNotOptimize(pieces);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(sseParsing)->Unit(benchmark::kMillisecond);

// The same bytes split into text lines (LF, CR or CR LF), each decoded as
// UTF-8 and handed to `take`, as a plain line reader hands them on.
template <typename Take>
void splitLines(benchmark::State& state, const Take& take)
{
    const QByteArray& bytes = fixture();
    for (auto _ : state) {
        qsizetype lines = 0;
        QByteArray partial;
        bool skipLineFeed = false;
        for (qsizetype at = 0; at < bytes.size(); at += readSize) {
            const char* data = bytes.constData() + at;
            const qsizetype size = std::min(readSize, bytes.size() - at);
            qsizetype from = 0;
            if (skipLineFeed && size > 0 && data[0] == '\n')
                from = 1;
            skipLineFeed = false;
            for (qsizetype i = from; i < size; ++i) {
                if (data[i] != '\n' && data[i] != '\r')
                    continue;
                QString line;
                if (partial.isEmpty()) {
                    line = QString::fromUtf8(data + from, i - from);
                } else {
                    partial.append(data + from, i - from);
                    line = QString::fromUtf8(partial);
                    partial.clear();
                }
                take(line);
                ++lines;
                if (data[i] == '\r') {
                    if (i + 1 < size && data[i + 1] == '\n')
                        ++i;
                    else if (i + 1 == size)
                        skipLineFeed = true;
                }
                from = i + 1;
            }
            partial.append(data + from, size - from);
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void bareLineSplit(benchmark::State& state)
{
    splitLines(state, [](const QString& line) { benchmark::DoNotOptimize(line.constData()); });
}
BENCHMARK(bareLineSplit)->Unit(benchmark::kMillisecond);

// Not the floor: the split with each data line's JSON read by Qt's parser
// and its "text" taken, the work ours does beyond the split.
void bareLineSplitAndJson(benchmark::State& state)
{
    splitLines(state, [](const QString& line) {
        if (!line.startsWith(QLatin1String("data:")))
            return;
        const QJsonDocument payload = QJsonDocument::fromJson(QStringView(line).sliced(5).toUtf8());
        const QString text = payload.object().value(QLatin1String("text")).toString();
        benchmark::DoNotOptimize(text.constData());
    });
}
BENCHMARK(bareLineSplitAndJson)->Unit(benchmark::kMillisecond);

// A loopback peer that answers every request with an event stream: the
// head and the first delta in one write, then "done". Records when it wrote.
class StreamPeer : public QObject {
public:
    StreamPeer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    QElapsedTimer written;

private:
    void answer(QTcpSocket* socket)
    {
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        const qsizetype headEnd = request.indexOf("\r\n\r\n");
        if (headEnd < 0 || socket->property("answered").toBool())
            return;
        const qsizetype lengthAt = request.toLower().indexOf("content-length:");
        const qsizetype length =
            lengthAt < 0 ? 0 : request.mid(lengthAt + 15, request.indexOf("\r\n", lengthAt) - lengthAt - 15).trimmed().toLongLong();
        if (request.size() < headEnd + 4 + length)
            return;
        socket->setProperty("answered", true);
        const QByteArray event = "event: delta\ndata: {\"text\":\"Hello\"}\n";
        QByteArray first = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n"
                           "Connection: close\r\n\r\n";
        first += QByteArray::number(event.size(), 16) + "\r\n" + event + "\r\n";
        written.start();
        socket->write(first);
        socket->flush();
        const QByteArray done = "event: done\ndata: {}\n";
        socket->write(QByteArray::number(done.size(), 16) + "\r\n" + done + "\r\n0\r\n\r\n");
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
};

void firstDeltaLatency(benchmark::State& state)
{
    vimsel::test::FakeKeychain keyring;
    vimsel::Keychain::install(&keyring);
    vimsel::Keychain::write(QStringLiteral("tok"), QString::fromLatin1(vimsel::Keychain::accountTokenName));
    StreamPeer peer;
    vimsel::CloudContext context;
    context.cloudURL = [&peer] { return peer.base(); };
    vimsel::VimselCloud cloud(std::move(context));

    for (auto _ : state) {
        qint64 nanoseconds = -1;
        const auto result = QCoro::waitFor(cloud.stream(QStringLiteral("/v1/ai/stream"), QJsonObject{},
                                                        [&](const QString&) {
                                                            if (nanoseconds < 0)
                                                                nanoseconds = peer.written.nsecsElapsed();
                                                        }));
        if (!result.ok() || nanoseconds < 0) {
            state.SkipWithError("the stream failed");
            break;
        }
        state.SetIterationTime(double(nanoseconds) / 1e9);
    }
    vimsel::Keychain::install(nullptr);
}
BENCHMARK(firstDeltaLatency)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(vimsel::bench::runCount(200));

} // namespace

int main(int argc, char** argv)
{
    return vimsel::bench::runBenchmarks(argc, argv, [] {
        const double sse = vimsel::bench::realMs("sseParsing");
        const double lines = vimsel::bench::realMs("bareLineSplit");
        const double json = vimsel::bench::realMs("bareLineSplitAndJson");
        if (sse > 0 && lines > 0)
            std::printf("\nSSE reading / bare line split: %.2fx (target at most 2x); the split with each payload "
                        "read by QJsonDocument %.1f ms, ours %.1f ms\n",
                        sse / lines, json, sse);
        vimsel::bench::printResult("reading 10 MB of a streamed reply", sse, lines, vimsel::bench::Target::ratio(2.0));
    });
}
