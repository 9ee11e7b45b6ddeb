#include "platform/AudioWatchList.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

using namespace vimsel::platform;

class TestAudioWatchList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void deliversOnlyToWatchesStillRegistered();
    void deliveryQueuedBeforeTheListIsGoneDoesNothing();
    void aWatchRemovedByAnEarlierHandlerIsNotCalled();
};

void TestAudioWatchList::deliversOnlyToWatchesStillRegistered()
{
    AudioWatchList list;
    int inputs = 0;
    int removed = 0;
    list.add(AudioWatchList::Watched::Devices, [&] { ++inputs; });
    const int gone = list.add(AudioWatchList::Watched::Devices, [&] { ++removed; });
    list.deliver(AudioWatchList::Watched::Devices);
    list.remove(gone);
    QCoreApplication::processEvents();
    QCOMPARE(inputs, 1);
    QCOMPARE(removed, 0);
}

void TestAudioWatchList::deliveryQueuedBeforeTheListIsGoneDoesNothing()
{
    bool called = false;
    {
        auto list = std::make_unique<AudioWatchList>();
        list->add(AudioWatchList::Watched::Devices, [&] { called = true; });
        list->deliver(AudioWatchList::Watched::Devices);
    }
    QCoreApplication::processEvents();
    QVERIFY(!called);
}

void TestAudioWatchList::aWatchRemovedByAnEarlierHandlerIsNotCalled()
{
    // As a page's watch, whose handler closes another page with its own.
    AudioWatchList list;
    auto later = std::make_unique<int>(0);
    int laterId = 0;
    list.add(AudioWatchList::Watched::DefaultOutput, [&] {
        list.remove(laterId);
        later.reset();
    });
    laterId = list.add(AudioWatchList::Watched::DefaultOutput, [&] { QVERIFY(later); ++*later; });
    list.deliver(AudioWatchList::Watched::DefaultOutput);
    QCoreApplication::processEvents();
    QVERIFY(!later);
}

QTEST_GUILESS_MAIN(TestAudioWatchList)
#include "tst_audiowatchlist.moc"
