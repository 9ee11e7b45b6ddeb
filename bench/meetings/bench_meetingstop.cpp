// Stopping a meeting after ten minutes of two-sided read speech (the
// LibriVox clips of pocketsphinx-testdata, looped, fed half again faster
// than real time), as the user meets it: the recogniser has caught up
// with everything before the last clip, the last clip is fed at the same
// pace, and stop is pressed with its last buffer, while the recognisers
// still work through it; timed from stop() to the meeting's file on disk.
// The floor does the same work with bare parts: two PocketSphinx decoders
// made as ours are (the model's own, with its dictionary and passes), each
// having decoded speech before as ours have when the last chunk starts,
// run as ours runs them (blocks, voice detector, guesses), fed the same clip
// at the same pace, timed from the last buffer to both decoders' words out
// and the same meetings file encoded and written as the store writes it.
// Both must hear the same words in the last clip. Prints both and their
// ratio (target <= 1.20). The check stops a meeting of a minute.

#include "BenchMain.h"
#include "ResultLine.h"
#include "FakeSystemAudioTap.h"
#include "MedianTime.h"
#include "SpeechClips.h"
#include "StoreFixture.h"
#include "TaskResult.h"

#include "meetings/LiveMeetingRecorder.h"
#include "meetings/MeetingMicrophone.h"
#include "meetings/MeetingSnapshots.h"
#include "platform/speechrec/PocketSphinxModel.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "speech/AudioBuffer.h"
#include "store/SafeFileWriter.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <pocketsphinx.h>

#include <memory>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

using namespace vimsel;

namespace {

const AudioFormat mono16k{16000, 1, AudioFormat::SampleType::Int16, true};
const double meetingSeconds = bench::checking() ? 60 : 600;
constexpr double speedUp = 1.5;
constexpr const char* path = "meeting stop after ten minutes beside bare decoders and the file";

std::vector<std::int16_t> g_speech;     // the clips, each followed by a second of quiet
// The meeting's end: 20 s of speech and a pause that close every chunk,
// then the last clip, which is all the stop has left to recognise.
std::vector<std::int16_t> g_tail;
std::vector<std::int16_t> g_lastChunk;
std::vector<double> g_stops;
std::vector<double> g_alone;
// Of the bare side's time, until both decoders' words were out.
std::vector<double> g_bareWords;
// What ours wrote, for the floor to encode and write again.
QJsonArray g_storedMeetings;
// The words ours kept of the last clip.
QStringList g_ourLastWords;
constexpr std::size_t bufferSamples = 8000;

class Microphone final : public MeetingMicrophone {
public:
    QCoro::Task<AudioFormat> open(QString) override { co_return mono16k; }
    QCoro::Task<void> start(MicrophoneInput::TapBlock tap) override
    {
        block = std::move(tap);
        co_return;
    }
    void stop() override { block = nullptr; }
    static inline MicrophoneInput::TapBlock block;
};

// The meeting's audio from `from`: looped clips, then the tail.
AudioBuffer slice(std::size_t from, std::size_t count, std::size_t total)
{
    const std::size_t loop = total - g_tail.size();
    AudioBuffer buffer(mono16k, qsizetype(count));
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = from + i;
        buffer.mutableSamples<std::int16_t>(0)[i] = at < loop ? g_speech[at % g_speech.size()] : g_tail[at - loop];
    }
    return buffer;
}

QByteArray stereoFloat(const AudioBuffer& mono)
{
    QByteArray bytes(mono.frameLength() * 2 * 4, Qt::Uninitialized);
    auto* out = reinterpret_cast<float*>(bytes.data());
    for (qsizetype i = 0; i < mono.frameLength(); ++i)
        out[2 * i] = out[2 * i + 1] = float(mono.samples<std::int16_t>(0)[i]) / 32768.0f;
    return bytes;
}

// A text's words, lower case, without punctuation.
QStringList plainWords(const QString& text)
{
    QStringList words;
    for (const QString& word : text.toLower().split(u' ', Qt::SkipEmptyParts)) {
        QString plain;
        for (const QChar c : word)
            if (c.isLetterOrNumber() || c == u'\'')
                plain += c;
        if (!plain.isEmpty())
            words << plain;
    }
    return words;
}

bool prepare()
{
    for (const test::SpeechClip& clip : test::libriVoxClips()) {
        const test::WavSamples wav = test::readWav(clip.wavPath);
        g_speech.insert(g_speech.end(), wav.samples.begin(), wav.samples.end());
        g_speech.insert(g_speech.end(), 16000, 0);
        g_lastChunk = wav.samples;
    }
    if (g_speech.empty())
        return false;
    for (std::size_t at = 0; g_tail.size() < 20 * 16000; ++at) {
        if (g_speech[at % g_speech.size()] != 0)
            g_tail.push_back(g_speech[at % g_speech.size()]);
    }
    g_tail.insert(g_tail.end(), 2 * 16000, 0);
    g_tail.insert(g_tail.end(), g_lastChunk.begin(), g_lastChunk.end());
    return true;
}

void BM_StopAfterTenMinutes(benchmark::State& state)
{
    for (auto _ : state) {
        test::StoreFixture data;
        auto store = data.open();
        platform::PocketSphinxRecognitionService speech;
        test::FakeSystemAudioTap tap;
        MeetingSnapshots snapshots(data.dataPath);
        LiveMeetingRecorder::Services services{*store, speech, tap, snapshots};
        services.makeMicrophone = [] { return std::make_unique<Microphone>(); };
        LiveMeetingRecorder recorder(services);
        test::runTask(recorder.start(std::nullopt, false));
        // Ten minutes of each side, at the pace given from `wall`'s start.
        const std::size_t total = std::size_t(meetingSeconds * 16000);
        const std::size_t lastClipAt = total - g_lastChunk.size();
        QElapsedTimer wall;
        wall.start();
        const auto feed = [&](std::size_t from, std::size_t to) {
            for (std::size_t at = from; at < to; at += bufferSamples) {
                const AudioBuffer buffer = slice(at, std::min<std::size_t>(bufferSamples, to - at), total);
                Microphone::block(buffer);
                tap.play(stereoFloat(buffer), {16000, 2});
                const double fed = double(std::min(at + bufferSamples, to) - from) / 16000;
                while (double(wall.elapsed()) / 1000.0 < fed / speedUp)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
        };
        feed(0, lastClipAt);
        // Everything before the last clip is recognised first: on a loaded
        // machine the recogniser falls behind the feed and catches up here,
        // however long that takes.
        int seen = -1;
        while (seen != int(recorder.liveSegments().size())) {
            seen = int(recorder.liveSegments().size());
            std::fprintf(stderr, "waiting for the recogniser to catch up: %d segments so far\n", seen);
            QElapsedTimer quiet;
            quiet.start();
            while (quiet.elapsed() < 8000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        wall.restart();
        feed(lastClipAt, total);
        QElapsedTimer timer;
        timer.start();
        test::runTask(recorder.stop());
        store->flush();
        g_stops.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (store->meetings().isEmpty()) {
            state.SkipWithError("no meeting was stored");
            return;
        }
        g_storedMeetings = QJsonDocument::fromJson(data.read(QStringLiteral("meetings.json"))).array();
        const double lastClipStart = double(lastClipAt) / 16000;
        // Both sides heard the same speech: the meeting keeps the call's
        // side and drops the microphone's echo of it.
        for (const MeetingSegment& segment : store->meetings().first().segments)
            if (segment.end > lastClipStart && segment.speaker == QLatin1String("Others"))
                g_ourLastWords += plainWords(segment.text);
    }
}
BENCHMARK(BM_StopAfterTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(vimsel::bench::runCount(1));

// A bare decoder on a thread of its own, made as ours are and run as ours
// runs them: the audio decoded as it comes, the voice detector read after
// each block of the library's continuous example, a guess every quarter
// second of speech, a phrase ended where the detector hears a pause, the
// last at the audio's end.
class BareSide {
public:
    explicit BareSide(std::shared_ptr<platform::PocketSphinxModel> model)
        : m_model(std::move(model))
        , m_decoder(m_model ? m_model->lease() : nullptr)
    {
    }
    ~BareSide()
    {
        if (m_decoder)
            m_model->giveBack(m_decoder);
    }

    bool loaded() const { return m_decoder != nullptr; }

    void start()
    {
        m_words.clear();
        m_ended = false;
        m_thread = std::thread([this] { run(); });
    }
    void append(const std::int16_t* samples, std::size_t count)
    {
        const std::lock_guard lock(m_mutex);
        m_queue.emplace_back(samples, samples + count);
        m_wake.notify_one();
    }
    // Ends the audio and waits for the last phrase's words.
    QStringList finish()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ended = true;
            m_wake.notify_one();
        }
        m_thread.join();
        return m_words;
    }

private:
    static constexpr std::size_t blockSamples = 2048;
    static constexpr std::size_t guessSamples = 4000;

    void run()
    {
        ps_start_stream(m_decoder);
        ps_start_utt(m_decoder);
        m_inUtterance = false;
        std::size_t inBlock = 0;
        for (;;) {
            std::vector<std::int16_t> audio;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_ended || !m_queue.empty(); });
                if (m_queue.empty())
                    break;
                audio = std::move(m_queue.front());
                m_queue.pop_front();
            }
            for (std::size_t at = 0; at < audio.size();) {
                const std::size_t piece = std::min(audio.size() - at, blockSamples - inBlock);
                ps_process_raw(m_decoder, audio.data() + at, piece, FALSE, FALSE);
                at += piece;
                inBlock += piece;
                if (inBlock == blockSamples) {
                    inBlock = 0;
                    readDetector(blockSamples);
                }
            }
        }
        if (inBlock > 0)
            readDetector(inBlock);
        if (m_inUtterance)
            endPhrase();
        else
            ps_end_utt(m_decoder);
    }
    void readDetector(std::size_t count)
    {
        const bool inSpeech = ps_get_in_speech(m_decoder);
        if (inSpeech && !m_inUtterance) {
            m_inUtterance = true;
            m_sinceGuess = 0;
        }
        if (!inSpeech && m_inUtterance) {
            endPhrase();
            ps_start_utt(m_decoder);
            m_inUtterance = false;
            return;
        }
        if (m_inUtterance && (m_sinceGuess += count) >= guessSamples) {
            m_sinceGuess = 0;
            ps_get_hyp(m_decoder, nullptr);
        }
    }
    void endPhrase()
    {
        ps_end_utt(m_decoder);
        const char* hyp = ps_get_hyp(m_decoder, nullptr);
        m_words += plainWords(QString::fromUtf8(hyp ? hyp : ""));
    }

    std::shared_ptr<platform::PocketSphinxModel> m_model;
    ps_decoder_t* m_decoder = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::vector<std::int16_t>> m_queue;
    bool m_ended = false;
    // The decoding thread's own.
    bool m_inUtterance = false;
    std::size_t m_sinceGuess = 0;
    QStringList m_words;
};

void BM_LastClipBare(benchmark::State& state)
{
    std::shared_ptr<platform::PocketSphinxModel> model;
    for (const auto& found : platform::PocketSphinxModel::scan(platform::PocketSphinxRecognitionService::defaultModelRoot()))
        if (!model && found->localeId().startsWith(QLatin1String("en"), Qt::CaseInsensitive))
            model = found;
    BareSide sides[2] = {BareSide(model), BareSide(model)};
    if (!sides[0].loaded() || !sides[1].loaded()) {
        state.SkipWithError("the speech model could not be loaded");
        return;
    }
    // Ours' decoders have decoded the meeting's earlier chunks when the last
    // one starts: these decode the chunk before it first.
    for (BareSide& side : sides) {
        side.start();
        const std::size_t before = g_tail.size() - g_lastChunk.size();
        side.append(g_tail.data(), before);
        side.finish();
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("meetings.json"));
    bool first = true;
    for (auto _ : state) {
        for (BareSide& side : sides)
            side.start();
        const auto began = std::chrono::steady_clock::now();
        for (std::size_t at = 0; at < g_lastChunk.size(); at += bufferSamples) {
            const std::size_t count = std::min(bufferSamples, g_lastChunk.size() - at);
            for (BareSide& side : sides)
                side.append(g_lastChunk.data() + at, count);
            std::this_thread::sleep_until(began + std::chrono::duration<double>(double(at + count) / 16000 / speedUp));
        }
        QElapsedTimer timer;
        timer.start();
        const QStringList words[2] = {sides[0].finish(), sides[1].finish()};
        g_bareWords.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Ours wrote these words among the rest of the meeting.
        const QJsonArray meetings = g_storedMeetings.isEmpty()
            ? QJsonArray{QJsonArray::fromStringList(words[0]), QJsonArray::fromStringList(words[1])}
            : g_storedMeetings;
        if (!SafeFileWriter::write(file, QJsonDocument(meetings).toJson(QJsonDocument::Compact)))
            state.SkipWithError("the file was not written");
        g_alone.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        if (first) {
            if (words[1] != g_ourLastWords)
                std::printf("the last clip's words:\n  ours: %s\n  bare: %s\n", qPrintable(g_ourLastWords.join(u' ')),
                            qPrintable(words[1].join(u' ')));
            bench::checkWork(path, !words[0].isEmpty() && words[0] == words[1] && words[1] == g_ourLastWords,
                             "the two heard other words in the last clip");
        }
        first = false;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LastClipBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::runCount(5));

} // namespace

int main(int argc, char** argv)
{
    if (!prepare()) {
        std::fprintf(stderr, "the LibriVox clips of pocketsphinx-testdata are missing\n");
        return 1;
    }
    return bench::runBenchmarks(argc, argv, [] {
        const double stop = bench::median(g_stops);
        const double alone = bench::median(g_alone);
        std::printf("the bare decoders' words were out after %.0f ms of the %.0f ms\n", bench::median(g_bareWords),
                    alone);
        bench::printResult(path, stop, alone, bench::Target::ratio(1.2));
    });
}
