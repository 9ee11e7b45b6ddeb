#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace vimsel::platform {

class AudioDeviceService;

// Tells when what the desktop lets Vimsel do may have changed, from the
// desktop's own notices rather than a poll: the sound server's inputs or
// defaults changed, the accessibility bus was switched, or the accessibility
// bus, the keyring or the calendars' service came or went on the session
// bus (or the keyring was locked or unlocked), or the app became active
// again. The accessibility bus's launcher sends no notice when it is
// switched: that alone is looked at every 3 s while the watch lives. Over
// the connections the app keeps; main thread.
class DesktopAccessWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int busLookMs = 3000;

    DesktopAccessWatch(AudioDeviceService* audio, std::function<void()> noticed, QObject* parent = nullptr);
    ~DesktopAccessWatch() override;

private Q_SLOTS:
    void relay();

private:
    AudioDeviceService* m_audio;
    std::function<void()> m_noticed;
    QList<int> m_audioWatches;
    QTimer m_busLook;
};

} // namespace vimsel::platform
