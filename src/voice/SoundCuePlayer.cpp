/*
 * Plays short interface sounds through one mixer. play() filters a cue by settings and spacing,
 * has prepare() load or synthesise the samples and start the output, then gives the sound to the
 * next slot. The output's render callback reads the mixer, so the output must stop before the
 * mixer goes.
 */
#include "voice/SoundCuePlayer.h"

#include "voice/CueFile.h"
#include "voice/CueRecipes.h"

#include <QDir>

namespace vimsel {

namespace {

using Cue = SoundCues::Cue;

bool isEssential(Cue cue)
{
    switch (cue) {
    case Cue::start: case Cue::stop: case Cue::pen: case Cue::ding: case Cue::nope: case Cue::tada:
    case Cue::needsYou: case Cue::done: case Cue::notice: case Cue::error: case Cue::nothingHeard:
    case Cue::meetingStart: case Cue::meetingStop:
        return true;
    default:
        return false;
    }
}

// Never silenced by the quiet rules.
bool isAlways(Cue cue)
{
    switch (cue) {
    case Cue::start: case Cue::stop: case Cue::error: case Cue::nothingHeard: case Cue::meetingStart:
    case Cue::meetingStop:
        return true;
    default:
        return false;
    }
}

} // namespace

SoundCuePlayer::SoundCuePlayer(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

SoundCuePlayer::~SoundCuePlayer()
{
    // The output's render thread reads the mixer.
    m_deps.output->stop();
}

// The order of tests is the rule: start and stop sound even at level off, while errors and the
// other cues in isAlways() escape the quiet rules but not the level.
bool SoundCuePlayer::shouldPlay(Cue cue) const
{
    if (cue == Cue::start || cue == Cue::stop)
        return true;
    const SoundLevel level = m_deps.soundLevel ? m_deps.soundLevel() : SoundLevel::essential;
    if (level == SoundLevel::off)
        return false;
    if (level == SoundLevel::essential && !isEssential(cue))
        return false;
    if (isAlways(cue))
        return true;
    return !(m_deps.stayQuiet && m_deps.stayQuiet());
}

float SoundCuePlayer::gain(Cue cue) const
{
    // Known after prepare() has run; before that every cue gets its recipe's gain.
    if (isFromFile(cue))
        return cue == Cue::pen ? 0.4f : 0.5f;
    return CueRecipes::gain(cue);
}

void SoundCuePlayer::play(Cue cue, double volume)
{
    if (!shouldPlay(cue))
        return;
    const double now = m_deps.clock->now();
    std::optional<double>& last = m_lastPlayed[size_t(cue)];
    // Limits repeats of the same cue: one played at 1.00 is dropped at 1.03 but heard at 1.05,
    // unless it is build, which needs 0.07 seconds.
    const double spacing = cue == Cue::build ? 0.07 : 0.04;
    if (last && now - *last < spacing)
        return;
    // Noted before preparing, so a failed start is not retried at once by the same cue.
    last = now;
    if (!prepare())
        return;
    const CueMixer::Sound& sound = m_buffers[size_t(cue)];
    // Cues with no samples keep a null sound and end here.
    if (!sound)
        return;
    const int slot = m_nextSlot;
    m_nextSlot = (slot + 1) % CueMixer::slotCount;
    m_mixer.play(slot, sound, float(volume) * gain(cue));
}

bool SoundCuePlayer::prepare()
{
    if (m_deps.output->isRunning())
        return true;
    // Samples are made once, while the output is started again whenever it is found stopped.
    if (!m_prepared) {
        m_prepared = true;
        const QDir folder(m_deps.soundsFolder);
        for (int i = 0; i < cueCount; ++i) {
            const Cue cue = Cue(i);
            std::optional<std::vector<float>> samples;
            if (!m_deps.soundsFolder.isEmpty())
                samples = loadCueFile(folder.filePath(name(cue) + QStringLiteral(".wav")));
            if (samples)
                m_fileCues.insert(cue);
            else
                samples = CueRecipes::synthesize(cue);
            if (!samples->empty())
                m_buffers[size_t(i)] = std::make_shared<const std::vector<float>>(std::move(*samples));
        }
    }
    // The callback holds a plain pointer to the mixer, which is why the destructor stops the
    // output.
    return m_deps.output->start(CueRecipes::sampleRate, 1,
                                [mixer = &m_mixer](float* out, int frames) { mixer->render(out, frames); });
}

} // namespace vimsel
