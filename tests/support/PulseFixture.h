#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vimsel::test {

// A private PulseAudio server for one test process, started in a temp
// folder and pointed at by PULSE_SERVER while the fixture lives. It has a
// silent speaker (the default output) and, unless asked otherwise, a test
// microphone (the default input) that hears whatever is played into its
// feed sink, and digital silence otherwise.
class PulseFixture {
public:
    struct Options {
        bool withMicrophone = true;
        int microphoneRate = 48000;
        int microphoneChannels = 1;
    };

    static constexpr const char* microphoneName = "vimsel_test_mic";
    static constexpr const char* microphoneDescription = "Test Microphone";
    static constexpr const char* feedSinkName = "vimsel_test_feed";
    static constexpr const char* speakerName = "vimsel_test_speaker";

    PulseFixture();
    explicit PulseFixture(Options options);
    ~PulseFixture();
    PulseFixture(const PulseFixture&) = delete;
    PulseFixture& operator=(const PulseFixture&) = delete;

    bool isRunning() const { return m_running; }
    // Why the server did not start.
    QString errorString() const { return m_error; }
    QString serverAddress() const;
    QString folder() const { return m_dir.path(); }

    // Runs pactl against this server; true on exit code 0.
    bool pactl(const QStringList& arguments, QString* output = nullptr) const;
    // Whether a stream records from the test microphone.
    bool microphoneOpen() const;
    // Loads a module; its index, or -1.
    int loadModule(const QString& name, const QString& arguments) const;
    bool unloadModule(int index) const;

    // The volumes of the streams playing into the microphone's feed, as
    // the server lists them ("100%"); empty when it does not answer.
    QStringList feedVolumes() const;

    // Plays a sound file into the microphone's feed; returns at once.
    bool play(const QString& path);
    // Whether the playback started by play() still runs, as the event loop
    // last heard.
    bool isPlaying() const { return m_player && m_player->state() != QProcess::NotRunning; }
    // Waits for the playback started by play() to end; true when it played
    // to its end.
    bool waitForPlayback(int timeoutMs = 30'000);

    // Speaks `text` with espeak-ng into a WAV file in the fixture's folder;
    // its path, or empty when espeak-ng failed.
    QString speech(const QString& text, const QString& fileName) const;

private:
    bool start(const Options& options);
    bool startSilence(const Options& options);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_daemon;
    std::unique_ptr<QProcess> m_player;
    std::unique_ptr<QProcess> m_silence;
    bool m_running = false;
    QString m_error;
    QByteArray m_previousServer;
    bool m_hadPreviousServer = false;
};

} // namespace vimsel::test
