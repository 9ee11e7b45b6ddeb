// A meeting being recorded until the process is killed: the recorder over
// a silent microphone, no call sound, and a stream that has heard what the
// arguments say, on a clock that stands 26 s into the recording, before
// the 30 s snapshot is due. Prints "snapshot" once the first snapshot is
// on disk. Arguments: the data folder, then lines to say.
#include "meetings/LiveMeetingRecorder.h"
#include "meetings/MeetingMicrophone.h"
#include "meetings/MeetingSnapshots.h"
#include "platform/SystemAudioTap.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include "platform/FileTrash.h"

using namespace vimsel;

namespace {

// Opens as 16 kHz mono but drops the tap block, so no buffer ever arrives.
class Silence final : public MeetingMicrophone {
public:
    QCoro::Task<AudioFormat> open(QString) override { co_return AudioFormat::standardMono(16000); }
    QCoro::Task<void> start(MicrophoneInput::TapBlock) override { co_return; }
    void stop() override {}
};

// Fails every start, which leaves the recorder without call sound.
class NoTap final : public platform::SystemAudioTap {
public:
    std::optional<Failure> start(Handler) override { return Failure{QStringLiteral("create tap"), 6}; }
    void stop() override {}
};

// Ignores the audio and finishes with no segments; the text comes through the callback main()
// keeps instead.
class Heard final : public MeetingTranscriptStream {
public:
    bool muted() const override { return false; }
    void setMuted(bool) override {}
    void append(const AudioBuffer&) override {}
    QCoro::Task<QList<MeetingSegment>> finish() override { co_return QList<MeetingSegment>{}; }
};

// Time stays at 26 and the callbacks given to after() are dropped, so nothing scheduled on this
// clock ever runs.
class StoppedClock final : public platform::Clock {
public:
    double now() const override { return 26; }
    std::unique_ptr<Timer> after(double, std::function<void()>) override { return std::make_unique<Timer>(); }
};

class NoTrash final : public platform::FileTrash {
public:
    std::optional<QString> trashFile(const QString&) override { return std::nullopt; }
    bool restoreFile(const QString&, const QString&) override { return false; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // Without a data folder there is nowhere to record; the exit code is 2.
    if (arguments.size() < 2)
        return 2;
    const QString data = arguments[1];
    Preferences preferences(data + QStringLiteral("/preferences.conf"));
    NoTrash trash;
    Store store(data, {preferences, trash});
    platform::PocketSphinxRecognitionService speech;
    NoTap tap;
    MeetingSnapshots snapshots(data);
    // Empty until the recorder asks for its streams. It is declared before the recorder, so it
    // outlives it.
    std::function<void(const MeetingSegment&)> heard;
    LiveMeetingRecorder::Services services{store, speech, tap, snapshots};
    services.makeMicrophone = [] { return std::make_unique<Silence>(); };
    services.makeStreams = [&heard](QString, std::function<void(const MeetingSegment&)> onSegment)
        -> QCoro::Task<SegmentStreamFactory> {
        // Keeps the recorder's own segment callback, so that main() can speak in the stream's
        // place.
        heard = onSegment;
        co_return [](const QString&) -> std::unique_ptr<MeetingTranscriptStream> { return std::make_unique<Heard>(); };
    };
    StoppedClock clock;
    services.clock = &clock;
    LiveMeetingRecorder recorder(services);
    // This has to reach makeStreams before it returns, as the loop calls heard at once and an
    // empty std::function throws. The fakes finish without suspending, so they do not hold it up.
    recorder.start(std::nullopt, std::nullopt);
    // Lines start at 2, 5, 8 and so on and last 3 s. The first two are by "You", the rest by
    // "Others". The eighth ends at 26, just where the clock stands.
    double at = 2;
    for (const QString& line : arguments.mid(2)) {
        heard({at < 6 ? QStringLiteral("You") : QStringLiteral("Others"), at, at + 3, line});
        at += 3;
    }
    QTimer watch;
    // Looks every 20 ms and reports once. Qt::endl flushes, so a reader on a pipe sees the word at
    // once, and the process then runs on until it is killed.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QFile::exists(snapshots.path())) {
            QTextStream(stdout) << "snapshot" << Qt::endl;
            watch.stop();
        }
    });
    watch.start(20);
    return app.exec();
}
