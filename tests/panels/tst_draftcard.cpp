#include "kit/CopyOf.h"
#include "panels/DraftCard.h"
#include "kit/SignalWait.h"

#include <QSignalSpy>
#include <QTest>

using namespace vimsel;

class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

namespace {

struct Fixture {
    QStringList log;
    QString copied;
    DraftCard card{DraftCard::Services{
        [this](DraftCard&) {
            struct Surface final : DraftCard::Surface {
                QStringList* log;
                explicit Surface(QStringList* l) : log(l) {}
                void present(const QRect& frame) override
                {
                    log->append(QStringLiteral("present %1,%2 %3x%4")
                                    .arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height()));
                }
                void dismiss() override { log->append(QStringLiteral("dismiss")); }
            };
            return std::make_unique<Surface>(&log);
        },
        [this](const QString& text) { copied = text; },
        [this](const QString& text) { log.append(QStringLiteral("bubble ") + text); }}};
};

// A rewrite that answers when the test says so. What it waits on is shared
// with the rewrites, which may outlive the test function's frame.
struct PendingRetone {
    struct State {
        Gate gate;
        std::optional<QString> answer;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    std::optional<QString>& answer = state->answer;
    DraftCard::Retone function()
    {
        return [state = state](DraftCard::Tone, QString) -> QCoro::Task<std::optional<QString>> {
            co_await waitForSignal(&state->gate, &Gate::opened);
            co_return copyOf(state->answer);
        };
    }
    void release() { Q_EMIT state->gate.opened(); }
};

} // namespace

class TestDraftCard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts_data();
    void texts();
    void statusByTone_data();
    void statusByTone();
    void placedOnTheRequestDisplay();
    void emptyDraftCannotBeInserted();
    void copyAndInsertTakeTheEditedText();
    void rewriteReplacesTheText();
    void lateRewriteIsDropped();
};

void TestDraftCard::texts_data()
{
    QTest::addColumn<QVariant>("app");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("hint");
    QTest::newRow("no target") << QVariant() << "Draft · reply" << "Insert"
                               << "Edit freely. Ctrl+Return puts it in the reply box. Nothing is sent until you send it.";
    QTest::newRow("Mail") << QVariant("Mail") << "Draft · Mail" << "Insert in \u2068Mail\u2069"
                          << "Edit freely. Ctrl+Return puts it in \u2068Mail\u2069's reply box. Nothing is sent until you send it.";
}

void TestDraftCard::texts()
{
    QFETCH(QVariant, app);
    QFETCH(QString, title);
    QFETCH(QString, button);
    QFETCH(QString, hint);
    Fixture f;
    const std::optional<QString> name = app.isValid() ? std::optional<QString>(app.toString()) : std::nullopt;
    f.card.show(QStringLiteral("Hi Ann"), name, QRect(0, 0, 1920, 1080), {}, {});
    QCOMPARE(f.card.title(), title);
    QCOMPARE(f.card.insertTitle(), button);
    QCOMPARE(f.card.hint(), hint);
}

void TestDraftCard::statusByTone_data()
{
    QTest::addColumn<int>("tone");
    QTest::addColumn<QString>("status");
    QTest::newRow("shorter") << int(DraftCard::Tone::shorter) << "Making it shorter";
    QTest::newRow("friendlier") << int(DraftCard::Tone::friendlier) << "Making it friendlier";
    QTest::newRow("formal") << int(DraftCard::Tone::formal) << "Making it more formal";
    QTest::newRow("redo") << int(DraftCard::Tone::redo) << "Writing it again";
}

void TestDraftCard::statusByTone()
{
    QFETCH(int, tone);
    QFETCH(QString, status);
    Fixture f;
    PendingRetone pending;
    f.card.show(QStringLiteral("Hi"), std::nullopt, QRect(), {}, pending.function());
    QCOMPARE(f.card.status(), QString());
    f.card.retoneAt(tone);
    QVERIFY(f.card.busy());
    QVERIFY(!f.card.canInsert());
    QCOMPARE(f.card.status(), status);
    f.card.close();
    pending.release();
}

void TestDraftCard::placedOnTheRequestDisplay()
{
    Fixture f;
    f.card.show(QStringLiteral("Hi"), std::nullopt, QRect(1920, -200, 1280, 800), {}, {});
    QCOMPARE(f.log, QStringList{QStringLiteral("present 2292,-168 536x386")});
}

void TestDraftCard::emptyDraftCannotBeInserted()
{
    Fixture f;
    f.card.show(QString(), std::nullopt, QRect(), {}, {});
    QVERIFY(!f.card.canInsert());
    f.card.copy();
    QCOMPARE(f.log.last(), QStringLiteral("dismiss"));
}

void TestDraftCard::copyAndInsertTakeTheEditedText()
{
    Fixture f;
    QStringList inserted;
    f.card.show(QStringLiteral("Draft one"), QStringLiteral("Mail"), QRect(), [&](QString text) {
        inserted.append(text + (f.log.last() == QLatin1String("dismiss") ? " after close" : ""));
    }, {});
    f.card.setText(QStringLiteral("Edited"));
    f.card.copy();
    QCOMPARE(f.copied, QStringLiteral("Edited"));
    QCOMPARE(f.log.mid(1), (QStringList{"bubble Draft copied", "dismiss"}));

    f.card.show(QStringLiteral("Draft two"), QStringLiteral("Mail"), QRect(), [&](QString text) {
        inserted.append(text + (f.log.last() == QLatin1String("dismiss") ? " after close" : ""));
    }, {});
    f.card.setText(QStringLiteral("Edited two"));
    f.card.insert();
    QCOMPARE(inserted, QStringList{QStringLiteral("Edited two after close")});
}

void TestDraftCard::rewriteReplacesTheText()
{
    Fixture f;
    PendingRetone pending;
    f.card.show(QStringLiteral("Long text"), std::nullopt, QRect(), {}, pending.function());
    pending.answer = QStringLiteral("Short");
    f.card.retone(DraftCard::Tone::shorter);
    f.card.retone(DraftCard::Tone::redo); // ignored while busy
    QCOMPARE(f.card.tone(), DraftCard::Tone::shorter);
    pending.release();
    QTRY_COMPARE_WITH_TIMEOUT(f.card.text(), QStringLiteral("Short"), 20000);
    QVERIFY(!f.card.busy());

    // A failed rewrite keeps the draft.
    pending.answer = QString();
    f.card.retone(DraftCard::Tone::formal);
    QVERIFY(f.card.busy());
    pending.release();
    QTRY_VERIFY_WITH_TIMEOUT(!f.card.busy(), 20000);
    QCOMPARE(f.card.text(), QStringLiteral("Short"));
}

void TestDraftCard::lateRewriteIsDropped()
{
    Fixture f;
    PendingRetone pending;
    pending.answer = QStringLiteral("Late");
    f.card.show(QStringLiteral("First"), std::nullopt, QRect(), {}, pending.function());
    const QUuid first = f.card.draftID();
    f.card.retone(DraftCard::Tone::friendlier);
    f.card.show(QStringLiteral("Second"), std::nullopt, QRect(), {}, pending.function());
    QVERIFY(f.card.draftID() != first);
    QVERIFY(!f.card.busy());
    pending.release();
    QTest::qWait(50);
    QCOMPARE(f.card.text(), QStringLiteral("Second"));
    QVERIFY(!f.card.busy());
}

QTEST_GUILESS_MAIN(TestDraftCard)
#include "tst_draftcard.moc"
