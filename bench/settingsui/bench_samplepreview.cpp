// "Preview voice" from the press to the first sample handed to the output
// (the voice list from a loopback account peer, the sample from a TLS
// peer), beside a bare fetch and decode of the same file from the same peer
// to its first sample. The target is at most 1.3 times the bare time.

#include "CloudFixture.h"
#include "BenchMain.h"
#include "ResultLine.h"
#include "FakeAudioOut.h"
#include "FakeFileTrash.h"
#include "HttpsPeer.h"
#include "Mp3Fixtures.h"

#include "settingsui/AssistantPreview.h"
#include "store/Store.h"
#include "voice/VoiceDecoder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QJsonArray>
#include <QSignalSpy>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace vimsel;

namespace {

constexpr const char* path = "preview voice to the first sample";

// Made on the first call and kept for the whole run, so both benchmarks serve the same bytes. Each
// calls it while setting up its peer, before its loop, so making the speech file is not timed.
QByteArray sample()
{
    static const QByteArray bytes = [] {
        test::Mp3Fixtures mp3;
        return test::Mp3Fixtures::readAll(mp3.speechMp3(QStringLiteral("This is my voice."), "sample", false));
    }();
    return bytes;
}

void preview(benchmark::State& state)
{
    test::CloudFixture f;
    test::FakeFileTrash trash{f.data.path()};
    Store store{f.data.file(QStringLiteral("store")), Store::Services{*f.preferences, trash}};
    test::HttpsPeer samples;
    samples.on("GET", QStringLiteral("/river.mp3"), test::AccountPeer::Reply::raw(200, sample(), "audio/mpeg"));
    f.storeToken();
    // The one voice listed is also the default, and the path in its preview_url has to match the
    // one the TLS peer answers above.
    f.peer.on("GET", QStringLiteral("/v1/voices"),
              test::AccountPeer::Reply::json(
                  200, QJsonObject{{"default_id", "river"},
                                   {"voices", QJsonArray{QJsonObject{{"id", "river"}, {"name", "River"},
                                                                     {"preview_url", samples.baseUrl() + "/river.mp3"}}}}}));
    test::FakeAudioOut out;
    AssistantPreview player(AssistantPreview::Inputs{&store, f.cloud.get(), &out, test::HttpsPeer::clientConfiguration()});
    for (auto _ : state) {
        QSignalSpy started(&player, &AssistantPreview::sampleStarted);
        const auto start = std::chrono::steady_clock::now();
        player.previewChosenVoice();
        // The count is read before waiting because QSignalSpy::wait only sees signals that come
        // after it is called. Without that, a sampleStarted sent during previewChosenVoice() would
        // be missed and the run would wait the full 60 s.
        const bool came = started.count() > 0 || started.wait(60000);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        vimsel::bench::checkWork(path, came && !out.history.isEmpty(), "ours handed no sample to the output");
        // Runs after the time is taken, so stopping is not counted, and before the next press.
        player.stop();
    }
}

void bareDecode(benchmark::State& state)
{
    test::HttpsPeer samples;
    samples.on("GET", QStringLiteral("/river.mp3"), test::AccountPeer::Reply::raw(200, sample(), "audio/mpeg"));
    QNetworkAccessManager network;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QNetworkRequest request(QUrl(samples.baseUrl() + QStringLiteral("/river.mp3")));
        request.setSslConfiguration(test::HttpsPeer::clientConfiguration());
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        VoiceDecoder decoder;
        QByteArray pcm;
        // Declared after the reply, the decoder and pcm, so it is destroyed first. It is the
        // context of the readyRead connection, which ends with it, so the lambda can't touch a
        // destroyed pcm or decoder while the reply is torn down.
        QEventLoop loop;
        // A chunk may decode to nothing yet, so the loop runs on until some PCM appears; the rest
        // of the file is not waited for.
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
            pcm += decoder.decode(reply->readAll());
            if (!pcm.isEmpty())
                loop.quit();
        });
        // Ends the wait when the transfer fails or the whole file gives no PCM; pcm is then empty,
        // which the check below catches.
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        vimsel::bench::checkWork(path, !pcm.isEmpty(), "the bare decode made no sample");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        reply->abort();
    }
}

} // namespace

// With manual time, the result is what each run passes to SetIterationTime, in seconds, so making
// the peers and the store stays out of it.
BENCHMARK(preview)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(vimsel::bench::runCount(20));
BENCHMARK(bareDecode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(vimsel::bench::runCount(20));

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return vimsel::bench::runRegistered(argc, argv, [] {
        using vimsel::bench::printResult;
        using vimsel::bench::realMs;
        using vimsel::bench::Target;
        printResult(path, realMs("preview"), realMs("bareDecode"), Target::ratio(1.3));
    });
}
