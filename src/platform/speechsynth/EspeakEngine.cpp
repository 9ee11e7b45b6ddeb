/*
 * Runs eSpeak NG jobs one after another on a single worker thread. submit() queues a job, run()
 * takes it off and synthesize() hands it to the library, which calls takeSamples() on that same
 * thread with audio and word events. The sample rate and voices are fixed before the worker
 * starts, so they are read without the lock.
 */
#include "platform/speechsynth/EspeakEngine.h"

#include <espeak-ng/speak_lib.h>

namespace vimsel::platform {

namespace {

// The job being synthesised; only the worker thread touches it.
thread_local EspeakEngine::Job* current = nullptr;
thread_local int currentRate = 0;

// Returning 1 tells the library to stop synthesising, 0 to go on. A cancel therefore takes effect
// at the next callback.
int takeSamples(short* samples, int count, espeak_EVENT* events)
{
    EspeakEngine::Job* job = current;
    if (!job)
        return 1;
    if (job->cancelled->load())
        return 1;
    QList<EspeakEngine::Word> words;
    for (espeak_EVENT* event = events; event && event->type != espeakEVENT_LIST_TERMINATED; ++event) {
        if (event->type != espeakEVENT_WORD)
            continue;
        // Event times are in milliseconds: 500 at 22050 samples per second gives sample 11025. An
        // int product would overflow after about 97 seconds, hence qint64. Text positions count
        // from 1.
        words.append({qint64(event->audio_position) * currentRate / 1000, event->text_position - 1, event->length});
    }
    QByteArray bytes;
    // Copied, because the buffer is the library's and is reused after the callback.
    if (samples && count > 0)
        bytes = QByteArray(reinterpret_cast<const char*>(samples), qsizetype(count) * 2);
    if (!bytes.isEmpty() || !words.isEmpty())
        job->onChunk(std::move(bytes), std::move(words));
    return 0;
}

QList<SpeechSynthesizer::Voice> listVoices()
{
    QList<SpeechSynthesizer::Voice> voices;
    const espeak_VOICE** list = espeak_ListVoices(nullptr);
    for (; list && *list; ++list) {
        const espeak_VOICE* voice = *list;
        // Languages: a priority byte, a zero-terminated name, repeated; a
        // zero priority byte ends the list.
        for (const char* entry = voice->languages; entry && *entry;) {
            const int priority = static_cast<unsigned char>(*entry);
            const char* language = entry + 1;
            voices.append({QString::fromUtf8(voice->identifier), QString::fromUtf8(voice->name),
                           QString::fromUtf8(language).toLower(), priority});
            // For the bytes 5, 'e', 'n', 0 this moves on by four: priority, two letters and the
            // zero.
            entry = language + qstrlen(language) + 1;
        }
    }
    return voices;
}

} // namespace

EspeakEngine& EspeakEngine::shared()
{
    static EspeakEngine engine;
    return engine;
}

EspeakEngine::EspeakEngine()
{
    // Initialising reads the voice files; done once, before the worker runs.
    m_sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 50, nullptr, espeakINITIALIZE_DONT_EXIT);
    // An error code becomes zero, which isAvailable() and the destructor take as not running.
    if (m_sampleRate <= 0) {
        m_sampleRate = 0;
        return;
    }
    // Set up before the thread starts; from then on only the worker calls the library, until the
    // destructor has joined it.
    espeak_SetSynthCallback(takeSamples);
    m_voices = listVoices();
    m_thread = std::thread([this] { run(); });
}

EspeakEngine::~EspeakEngine()
{
    {
        std::lock_guard lock(m_lock);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_sampleRate > 0)
        espeak_Terminate();
}

void EspeakEngine::submit(Job job)
{
    if (!isAvailable()) {
        job.onDone();
        return;
    }
    {
        std::lock_guard lock(m_lock);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void EspeakEngine::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
            // Quitting wins over waiting jobs, which are dropped without onDone.
            if (m_quit)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        if (!job.cancelled->load())
            synthesize(job);
        // Reached by cancelled jobs too, and outside the lock, so the callback may submit again.
        job.onDone();
    }
}

void EspeakEngine::synthesize(Job& job)
{
    if (!job.voice.isEmpty())
        espeak_SetVoiceByName(job.voice.toUtf8().constData());
    else
        espeak_SetVoiceByName("en");
    espeak_SetParameter(espeakRATE, job.wordsPerMinute, 0);
    current = &job;
    currentRate = m_sampleRate;
    espeak_Synth(job.textUtf8.constData(), size_t(job.textUtf8.size()) + 1, 0, POS_CHARACTER, 0,
                 espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, nullptr);
    // The job is a local of run(), so the pointer must not outlast this call.
    current = nullptr;
}

} // namespace vimsel::platform
