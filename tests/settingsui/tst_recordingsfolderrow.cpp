// The "Save recordings in" row on a fake move: refusals while recording,
// the counts, the home prefix, and the window's events running while the
// move is awaited.

#include "settingsui/RecordingsFolderRowModel.h"
#include "kit/SignalWait.h"

#include <QTest>
#include <QTimer>

using namespace vimsel;

namespace {

using Moved = RecordingsFolderRowModel::Moved;

// Ends the waiting move with the counts it is given.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    // Both counts travel as signal arguments, and the fake move unpacks them after its wait.
    void done(int moved, int stayed);
};

// Stands in for what surrounds the row: the current folder, the recording state, the move and the
// file manager. The lambdas capture this, so a fixture must stay where it was built. The model is
// declared last and so is destroyed first, while the members its inputs refer to still exist.
struct Fixture {
    QString current = QStringLiteral("/home/ada/Videos/Vimsel");
    bool recording = false;
    QList<std::optional<QString>> asked;
    QStringList shown;
    Gate gate;
    std::unique_ptr<RecordingsFolderRowModel> model;

    Fixture()
    {
        RecordingsFolderRowModel::Inputs in;
        in.folder = [this] { return current; };
        in.defaultFolder = QStringLiteral("/home/ada/Videos/Vimsel");
        in.home = QStringLiteral("/home/ada");
        in.recording = [this] { return recording; };
        // Notes the request at once, then suspends until the gate emits done. The folder comes by
        // value, so the coroutine keeps its own copy across the wait.
        in.move = [this](std::optional<QString> folder) -> QCoro::Task<Moved> {
            asked << folder;
            const auto [moved, stayed] = *co_await waitForSignal(&gate, &Gate::done);
            // The folder changes only after the wait. No value stands for the default folder.
            current = folder.value_or(QStringLiteral("/home/ada/Videos/Vimsel"));
            co_return Moved{moved, stayed};
        };
        in.showFolder = [this](const QString& folder) { shown << folder; };
        model = std::make_unique<RecordingsFolderRowModel>(std::move(in));
    }
};

} // namespace

class TestRecordingsFolderRow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void homePrefix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        QTest::newRow("inside") << "/home/ada/Videos/Vimsel" << "~/Videos/Vimsel";
        QTest::newRow("home itself") << "/home/ada" << "~";
        // "/home/adam" starts with the text "/home/ada" but is another folder, so the match has to
        // end at a path separator.
        QTest::newRow("a longer name") << "/home/adam/Videos" << "/home/adam/Videos";
        QTest::newRow("home further in") << "/mnt/home/ada/x" << "/mnt/home/ada/x";
    }

    void homePrefix()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        QCOMPARE(RecordingsFolderRowModel::homeShortened(path, QStringLiteral("/home/ada")), shown);
        // A home written with a closing slash has to give the same result.
        QCOMPARE(RecordingsFolderRowModel::homeShortened(path, QStringLiteral("/home/ada/")), shown);
    }

    void notes_data()
    {
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("stayed");
        QTest::addColumn<QString>("note");
        QTest::newRow("nothing") << 0 << 0 << "New recordings will be saved here.";
        QTest::newRow("one") << 1 << 0 << "Moved 1 recording.";
        QTest::newRow("some stayed") << 3 << 2 << "Moved 3 recordings; 2 couldn't move and stay where they were.";
        // Zero moved gets the plain "saved here" sentence only when zero stayed as well; here 4
        // stayed, so both counts are told.
        QTest::newRow("none moved") << 0 << 4 << "Moved 0 recordings; 4 couldn't move and stay where they were.";
    }

    void notes()
    {
        QFETCH(int, moved);
        QFETCH(int, stayed);
        QFETCH(QString, note);
        QCOMPARE(RecordingsFolderRowModel::outcomeNote({moved, stayed}), note);
    }

    void refusedWhileRecording()
    {
        Fixture f;
        f.recording = true;
        f.model->choose(QUrl::fromLocalFile("/data/recordings"));
        QCOMPARE(f.model->note(), "Finish the current recording first.");
        // The refusal comes before the move is asked for, so the folder stays as it was.
        QVERIFY(f.asked.isEmpty());
        QCOMPARE(f.model->folderText(), "~/Videos/Vimsel");
    }

    // The window keeps drawing while the move runs; the buttons wait.
    void theMoveIsAwaited()
    {
        Fixture f;
        QVERIFY(!f.model->showsDefaultLink());
        QCOMPARE(f.model->note(), "New recordings will be saved here. Existing ones move too.");
        // The closing slash is dropped on the way: the move is asked for "/data/recordings".
        f.model->choose(QUrl::fromLocalFile("/data/recordings/"));
        QVERIFY(f.model->moving());
        QCOMPARE(f.model->note(), "Moving recordings…");
        bool ticked = false;
        // A zero timer fires only when the event loop runs, so the tick shows that the waiting
        // move doesn't block it.
        QTimer::singleShot(0, [&] { ticked = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ticked, 20000);
        // A second request during a move is dropped, which is why asked still holds one entry
        // below.
        f.model->useDefault();
        QCOMPARE(f.asked, (QList<std::optional<QString>>{QStringLiteral("/data/recordings")}));

        // Resumes the waiting move with 3 moved and 2 left behind.
        Q_EMIT f.gate.done(3, 2);
        QTRY_VERIFY_WITH_TIMEOUT(!f.model->moving(), 20000);
        QCOMPARE(f.model->note(), "Moved 3 recordings; 2 couldn't move and stay where they were.");
        QCOMPARE(f.model->folderText(), "/data/recordings");
        QVERIFY(f.model->showsDefaultLink());
        f.model->showInFileManager();
        QCOMPARE(f.shown, QStringList{"/data/recordings"});

        f.model->useDefault();
        // The emission reaches the move only because useDefault() has already run it up to its
        // wait; a signal sent earlier would be lost.
        Q_EMIT f.gate.done(0, 0);
        QCOMPARE(f.asked.last(), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(f.model->note(), "New recordings will be saved here.", 20000);
        QVERIFY(!f.model->showsDefaultLink());

        // A move that ends after the row is gone writes nothing.
        f.model->choose(QUrl::fromLocalFile("/data/other"));
        f.model.reset();
        Q_EMIT f.gate.done(1, 0);
        QTest::qWait(50);
    }
};

QTEST_GUILESS_MAIN(TestRecordingsFolderRow)
#include "tst_recordingsfolderrow.moc"
