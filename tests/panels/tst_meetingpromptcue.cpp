#include "panels/MeetingPromptCue.h"
#include "panels/PlayfulCharacters.h"
#include "store/Preferences.h"
#include "voice/api/SoundCues.h"

#include "FakeMeetingServices.h"
#include "TempDataFolder.h"

#include <QTest>

using namespace vimsel;

namespace {

class RecordingCues : public SoundCues {
public:
    QList<std::pair<Cue, double>> played;
    void play(Cue cue, double volume) override { played.append({cue, volume}); }
};

using Prompt = MeetingDetector::Prompt;

} // namespace

class TstMeetingPromptCue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cuesNewOffers();
    void playfulPreference_data();
    void playfulPreference();
};

void TstMeetingPromptCue::cuesNewOffers()
{
    RecordingCues cues;
    test::FakeMeetingDetector detector;
    bool playful = true;
    MeetingPromptCue cue(&cues, [&playful] { return playful; });
    detector.current = Prompt{QStringLiteral("Zoom"), QStringLiteral("Standup")};
    cue.watch(detector);
    QCOMPARE(cues.played.size(), 1);
    QCOMPARE(cues.played.first().first, SoundCues::Cue::question);
    QCOMPARE(cues.played.first().second, 1.0);

    detector.publish(Prompt{QStringLiteral("Zoom"), QStringLiteral("Standup")});
    QCOMPARE(cues.played.size(), 1);
    detector.publish(Prompt{QStringLiteral("Zoom"), QStringLiteral("Retro")});
    QCOMPARE(cues.played.size(), 2);
    detector.publish(Prompt{QStringLiteral("Teams"), QStringLiteral("Retro")});
    QCOMPARE(cues.played.size(), 3);
    detector.publish(std::nullopt);
    QCOMPARE(cues.played.size(), 3);
    detector.publish(Prompt{QStringLiteral("Teams"), QStringLiteral("Retro")});
    QCOMPARE(cues.played.size(), 4);

    playful = false;
    detector.publish(Prompt{QStringLiteral("Meet"), QStringLiteral("1:1")});
    QCOMPARE(cues.played.size(), 4);
    // The island keeps its own listener.
    int island = 0;
    detector.onPromptChanged = [&island] { ++island; };
    detector.publish(std::nullopt);
    QCOMPARE(island, 1);
}

void TstMeetingPromptCue::playfulPreference_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("missing") << QVariant() << true;
    QTest::newRow("false") << QVariant(false) << false;
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("a text") << QVariant(QStringLiteral("sometimes")) << true;
}

void TstMeetingPromptCue::playfulPreference()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, enabled);
    test::TempDataFolder folder;
    const QString file = folder.file(QStringLiteral("preferences.conf"));
    {
        Preferences preferences(file);
        if (stored.isValid())
            preferences.setValue(QStringLiteral("playfulCharacters"), stored);
        QCOMPARE(playfulCharactersEnabled(preferences), enabled);
    }
    // Read back from the file, where no type is kept.
    const Preferences reread(file);
    QCOMPARE(playfulCharactersEnabled(reread), enabled);
}

QTEST_GUILESS_MAIN(TstMeetingPromptCue)
#include "tst_meetingpromptcue.moc"
