/*
 * Checks what the result cards show and do, both on the C++ looks and on the QML views that draw
 * from them. A test fills the fixture with jobs, makes the deck, and builds looks on that deck;
 * the looks turn jobs into texts, buttons, figures and pictures, and pass drags and putting away
 * back to the deck. The seen list is written before make(), since without one the deck would take
 * the jobs it finds as already seen and have no cards. The view tests load the QML from resources,
 * put it in a window and hand it a look through its `look` property.
 */
#include "ResultsFixture.h"

#include "results/CompactResultCardLook.h"
#include "results/JobResultCardLook.h"
#include "results/ResultDeckLook.h"

#include <QQmlComponent>
#include <QQmlProperty>
#include <QRegularExpression>
#include <QSet>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/stat.h>

// The QML modules are linked in statically; without these references the linker may drop their
// plugins, and the views' imports would fail.
Q_IMPORT_QML_PLUGIN(Vimsel_ResultsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;
using namespace vimsel::test;

class TstResultViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void peeksByCount_data();
    void peeksByCount();
    void drags_data();
    void drags();
    void anIndexPastTheEndShowsTheLast();
    void theExtraJob();
    void cardTexts_data();
    void cardTexts();
    void interruptedGroup();
    void thumbnails_data();
    void thumbnails();
    void aLatePictureOfAnotherJobIsDropped();
    void viewsDraw();
    void viewsWithoutTheirData();
    void aMovedCardHoldsNoFreedButton_data();
    void aMovedCardHoldsNoFreedButton();
};

namespace {

// A plain line, then the OUTCOME line with its JSON. The first number has an earlier value and a
// wanted direction, so it gets a trend; the second has neither.
const QString figures = QStringLiteral(
    "All set.\nOUTCOME: {\"outcome\":\"Kettles found\",\"numbers\":[{\"value\":\"$1,200\",\"label\":\"cost\","
    "\"was\":\"$1,500\",\"better\":\"lower\"},{\"value\":\"4\",\"label\":\"shops\"}]}");
const QString asks = QStringLiteral(
    "OUTCOME: {\"outcome\":\"Where should it go?\",\"ask\":[{\"answer\":\"Desktop\"},{\"answer\":\"Downloads\"}]}");

// Every item under `root`, delegates included.
QList<QQuickItem*> drawn(QQuickItem* root)
{
    QList<QQuickItem*> out;
    for (QQuickItem* child : root->childItems())
        out << child << drawn(child);
    return out;
}

// Fills `f` with `count` finished jobs that all get cards; call it before make(). Job i finished
// 60 + i seconds back, so Job 0 is the newest and stands in front. Returns `f` so that make() can
// follow in the same expression.
ResultsFixture& unseen(ResultsFixture& f, int count)
{
    f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
    for (int i = 0; i < count; ++i)
        f.add(QStringLiteral("Job %1").arg(i), Job::Status::done, 60 + i);
    return f;
}

} // namespace

void TstResultViews::peeksByCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<double>>("opacities");
    QTest::addColumn<double>("padding");
    QTest::addColumn<QString>("pill");
    QTest::newRow("one") << 1 << QList<double>{} << 0.0 << QString();
    QTest::newRow("two") << 2 << QList<double>{0.55} << 9.0 << QStringLiteral("1 of 2");
    // Four cards still give two peeks, not three, and each peek adds 9 to the padding: 2 * 9 = 18.
    // The 0.55 peek, the one that two cards have, is last in the list.
    QTest::newRow("four") << 4 << QList<double>{0.4, 0.55} << 18.0 << QStringLiteral("1 of 4");
}

void TstResultViews::peeksByCount()
{
    QFETCH(int, count);
    QFETCH(QList<double>, opacities);
    QFETCH(double, padding);
    QFETCH(QString, pill);
    ResultsFixture f;
    ResultDeckService& deck = unseen(f, count).make();
    // The empty braces stand for the thumbnail function, which these texts don't need, and
    // std::nullopt means no extra job beside the deck's own.
    ResultDeckLook look({deck, {}}, 400, std::nullopt);
    QList<double> got;
    for (const QVariant& peek : look.peeks())
        got.append(peek.toMap().value("opacity").toDouble());
    QCOMPARE(got, opacities);
    QCOMPARE(look.bottomPadding(), padding);
    QCOMPARE(look.front()->pillText(), pill);
    QCOMPARE(look.front()->showsPill(), count >= 2);
}

// A drag and its release: where the card sits meanwhile, and which card is
// in front after it.
void TstResultViews::drags_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("startAt");
    QTest::addColumn<QPointF>("drag");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("index");
    // The expected fades follow 1 - up / 200: 50 up gives 0.75 and 80 up gives 0.6. 50 is too
    // short to put the card away, while the rows with 80 do it.
    QTest::newRow("50 up springs back") << 2 << 0 << QPointF(0, -50) << QPointF(0, -50) << 0.75 << 2 << 0;
    // 1 - 200 / 200 would be 0, but the fade stops at 0.4 so the card stays visible under the
    // finger. On release it is put away: two cards become one.
    QTest::newRow("200 up fades to 0.4") << 2 << 0 << QPointF(0, -200) << QPointF(0, -200) << 0.4 << 1 << 0;
    // Moving sideways doesn't fade the card, and stepping puts nothing away: all three cards
    // remain and only the index moves.
    QTest::newRow("61 left steps") << 3 << 0 << QPointF(-61, 0) << QPointF(-61, 0) << 1.0 << 3 << 1;
    QTest::newRow("from the last, wraps") << 3 << 2 << QPointF(-61, 0) << QPointF(-61, 0) << 1.0 << 3 << 0;
    QTest::newRow("61 right steps back") << 3 << 0 << QPointF(61, 0) << QPointF(61, 0) << 1.0 << 3 << 2;
    // The card moved further left than up, yet going up wins: it is put away, three cards become
    // two, and the deck doesn't step.
    QTest::newRow("up first") << 3 << 0 << QPointF(-100, -80) << QPointF(-100, -80) << 0.6 << 2 << 0;
    QTest::newRow("down moves nothing") << 3 << 0 << QPointF(0, 90) << QPointF(0, 0) << 1.0 << 3 << 0;
    // The card follows the drag, but with no other card to step to it just comes back.
    QTest::newRow("one card swipes nothing") << 1 << 0 << QPointF(-90, 0) << QPointF(-90, 0) << 1.0 << 1 << 0;
    // Leaves an empty deck, so the index in this row is never looked up.
    QTest::newRow("one card goes up") << 1 << 0 << QPointF(0, -80) << QPointF(0, -80) << 0.6 << 0 << 0;
}

void TstResultViews::drags()
{
    QFETCH(int, count);
    QFETCH(int, startAt);
    QFETCH(QPointF, drag);
    QFETCH(QPointF, offset);
    QFETCH(double, opacity);
    QFETCH(int, cards);
    QFETCH(int, index);
    ResultsFixture f;
    ResultDeckService& deck = unseen(f, count).make();
    for (int i = 0; i < startAt; ++i)
        deck.step(1);
    // Built after the steps, so the look starts on the card at `startAt`.
    ResultDeckLook look({deck, {}}, 400, std::nullopt);
    look.dragMoved(drag.x(), drag.y());
    // Offset and fade must be read before dragEnded(), which sets them back to zero and 1.0
    // whether or not the card was put away.
    QCOMPARE(look.cardOffset(), offset);
    QCOMPARE(look.cardOpacity(), opacity);
    look.dragEnded();
    QCOMPARE(look.cardOffset(), QPointF());
    QCOMPARE(look.cardOpacity(), 1.0);
    QCOMPARE(int(deck.cards().size()), cards);
    // An empty deck has no card at `index`; at() would assert.
    if (cards > 0)
        QCOMPARE(look.frontId(), deck.cards().at(index).id.toString(QUuid::WithoutBraces));
}

void TstResultViews::anIndexPastTheEndShowsTheLast()
{
    ResultsFixture f;
    ResultDeckService& deck = unseen(f, 5).make();
    deck.step(-1);
    // A copy, taken while the index is on this fifth card, so it stays good as the list shrinks.
    const Job last = deck.cardJobs().at(4);
    deck.markSeen(deck.cardJobs().at(0).id);
    // The first removal moved the others up, so at(0) is a different job this time. Three of five
    // are left, and the index of 4 no longer fits.
    deck.markSeen(deck.cardJobs().at(0).id);
    ResultDeckLook look({deck, {}}, 400, std::nullopt);
    QCOMPARE(look.frontId(), last.id.toString(QUuid::WithoutBraces));
    QCOMPARE(look.front()->pillText(), QStringLiteral("3 of 3"));
}

void TstResultViews::theExtraJob()
{
    ResultsFixture f;
    f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
    // With just this summary the deck makes no card of the job; the look shows it because its id
    // is passed in below.
    const Job stopped = f.add(QStringLiteral("Stopped"), Job::Status::stopped, 30, QStringLiteral("Stopped."));
    f.add(QStringLiteral("Done"), Job::Status::done, 60);
    ResultDeckService& deck = f.make();
    ResultDeckLook look({deck, {}}, 400, stopped.id);
    QCOMPARE(look.cards().size(), 2);
    QCOMPARE(look.frontId(), stopped.id.toString(QUuid::WithoutBraces));
    // Seen, the extra job is no card.
    deck.markSeen(stopped.id);
    // The same look, not a new one, now counts one card less, so it works from the deck's present
    // state.
    QCOMPARE(look.cards().size(), 1);
    deck.markSeen(look.cards().constFirst().id);
    QVERIFY(look.empty());
}

// Both cards' texts and buttons for each kind of result.
void TstResultViews::cardTexts_data()
{
    QTest::addColumn<Job::Status>("status");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<int>("figureCount");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("buttons");
    // The headline is the first line of the summary; the rest is left out.
    QTest::newRow("plain") << Job::Status::done << QStringLiteral("Found three kettles.\nMore below.")
                           << QStringLiteral("Job done") << QStringLiteral("Found three kettles.") << 0 << QStringList{}
                           << QStringList{QStringLiteral("Open")};
    QTest::newRow("figures") << Job::Status::done << figures << QStringLiteral("Job done")
                             << QStringLiteral("Kettles found") << 2 << QStringList{}
                             << QStringList{QStringLiteral("Open")};
    // The question becomes the headline, and the kind tells the user to pick one of the answers.
    QTest::newRow("answers") << Job::Status::done << asks << QStringLiteral("Job done \u00b7 pick one")
                             << QStringLiteral("Where should it go?") << 0
                             << QStringList{QStringLiteral("Desktop"), QStringLiteral("Downloads")} << QStringList{};
    // The JSON is cut off, so the card falls back to the plain line before it, with no figures or
    // answers and without showing the raw OUTCOME text.
    QTest::newRow("broken outcome") << Job::Status::done << QStringLiteral("Done it.\nOUTCOME: {\"outcome\":")
                                    << QStringLiteral("Job done") << QStringLiteral("Done it.") << 0 << QStringList{}
                                    << QStringList{QStringLiteral("Open")};
    // A failed job's summary is not shown as it stands; the headline is the card's own wording.
    QTest::newRow("failed") << Job::Status::failed << QStringLiteral("It stopped unexpectedly.")
                            << QStringLiteral("Couldn't finish") << QStringLiteral("Stopped partway through.") << 0
                            << QStringList{} << QStringList{};
    // This summary has its own kind, headline and button, unlike the failure above.
    QTest::newRow("signed out") << Job::Status::failed << QStringLiteral("Sign in again.")
                                << QStringLiteral("Couldn't start") << QStringLiteral("You're signed out of Vimsel.")
                                << 0 << QStringList{} << QStringList{QStringLiteral("Sign in")};
}

void TstResultViews::cardTexts()
{
    QFETCH(Job::Status, status);
    QFETCH(QString, summary);
    QFETCH(QString, kind);
    QFETCH(QString, headline);
    QFETCH(int, figureCount);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, buttons);
    ResultsFixture f;
    f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
    // Five seconds back, which is what makes the trailing text "Just now" below.
    Job& job = f.add(QStringLiteral("Kettles"), status, 5, summary);
    // Outputs are named relative to the job's output folder, so the file itself is written under
    // output/.
    job.outputs = {QStringLiteral("kettles.txt")};
    f.write(job, QStringLiteral("output/kettles.txt"));
    const QUuid id = job.id;
    ResultDeckService& deck = f.make();
    JobResultCardLook full({deck, {}});
    full.setJob(id);
    CompactResultCardLook compact({deck, {}});
    compact.setJob(id);
    QCOMPARE(full.kind(), kind);
    QCOMPARE(full.headline(), headline);
    // The compact card says what to do in the same line.
    QCOMPARE(compact.headline(), status == Job::Status::done ? headline : headline + u' ' + full.detailLine());
    QCOMPARE(full.figures().size(), figureCount);
    QCOMPARE(full.answers(), answers);
    QCOMPARE(compact.answers(), answers);
    QCOMPARE(full.trailing(), QStringLiteral("Just now"));
    if (figureCount == 2) {
        // $1,200 against an earlier $1,500 is down, and since lower is better here the tone is
        // "better" rather than worse.
        const QVariantMap cost = full.figures().at(0).toMap();
        QCOMPARE(cost.value("arrow").toString(), QStringLiteral("arrow.down.right"));
        QCOMPARE(cost.value("tone").toString(), QStringLiteral("better"));
        QCOMPARE(cost.value("trendLabel").toString(), QStringLiteral("Down, better"));
        // No earlier value, so no arrow; a missing map entry would read as an empty string too.
        QCOMPARE(full.figures().at(1).toMap().value("arrow").toString(), QString());
    }
    // Looks for each named title among the buttons. Others may be there as well, so a row with an
    // empty list says nothing about the buttons.
    for (const QString& title : buttons) {
        bool found = false;
        for (const QVariant& button : full.buttons())
            found = found || button.toMap().value("title").toString() == title;
        QVERIFY2(found, qPrintable(title));
    }
}

void TstResultViews::interruptedGroup()
{
    ResultsFixture f;
    f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
    const QString cut = QStringLiteral("Interrupted when Vimsel restarted.");
    Job& a = f.add(QStringLiteral("Taxes"), Job::Status::failed, 30, cut);
    // One of the two steps is completed, which the row below shows as "1 of 2 done". Trip has no
    // steps and reads "not started".
    a.steps = {{QStringLiteral("Read"), QStringLiteral("completed")}, {QStringLiteral("Sum"), QStringLiteral("pending")}};
    // Copied before the next add(), so the reference `a` isn't used once the fixture's list has
    // grown.
    const QUuid first = a.id;
    f.add(QStringLiteral("Trip"), Job::Status::failed, 40, cut);
    ResultDeckService& deck = f.make();
    JobResultCardLook card({deck, {}});
    // Either job of the group would do: the card for one interrupted job speaks for all of them.
    card.setJob(first);
    QVERIFY(card.interrupted());
    QCOMPARE(card.kind(), QStringLiteral("Interrupted"));
    QCOMPARE(card.groupTitle(), QStringLiteral("2 jobs were interrupted when Vimsel restarted."));
    // U+2068 and U+2069 isolate the title, so one written right to left can't reorder the text
    // around it.
    QCOMPARE(card.rows().at(0).toMap().value("text").toString(), QStringLiteral("\u2068Taxes\u2069 \u00b7 1 of 2 done"));
    QCOMPARE(card.rows().at(1).toMap().value("text").toString(), QStringLiteral("\u2068Trip\u2069 \u00b7 not started"));
    QCOMPARE(card.runTitle(), QStringLiteral("Run 2 again"));
    // Toggling takes the row out of the run, so the button counts 1 instead of 2.
    card.toggle(card.rows().at(0).toMap().value("id").toString());
    QCOMPARE(card.runTitle(), QStringLiteral("Run 1 again"));
    // Putting it away takes the whole group.
    card.putAway();
    // The row toggled off above is gone too.
    QVERIFY(deck.cards().isEmpty());
}

// Which first outputs are asked for a picture, and at what size. The
// picture itself is the job page's thumbnail worker's.
void TstResultViews::thumbnails_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("asked");
    QTest::newRow("a file") << QStringLiteral("file") << true;
    // The limit itself is still allowed; one byte more, in the next row, is not.
    QTest::newRow("100,000,000 bytes") << QStringLiteral("limit") << true;
    QTest::newRow("100,000,001 bytes") << QStringLiteral("large") << false;
    // The link lies in the output folder but its target is outside it, beside that folder.
    QTest::newRow("a link out of output") << QStringLiteral("link") << false;
    // Opening a FIFO to read waits until something writes to it, so a picture worker could hang on
    // one.
    QTest::newRow("a FIFO") << QStringLiteral("fifo") << false;
}

void TstResultViews::thumbnails()
{
    QFETCH(QString, kind);
    QFETCH(bool, asked);
    ResultsFixture f;
    f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
    Job& job = f.add(QStringLiteral("Pictures"));
    job.outputs = {QStringLiteral("first.png")};
    const QString path = f.folder(job) + QStringLiteral("/output/first.png");
    if (kind == u"link") {
        f.write(job, QStringLiteral("outside.png"));
        QVERIFY(QFile::link(f.folder(job) + QStringLiteral("/outside.png"), path));
    } else if (kind == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        f.write(job, QStringLiteral("output/first.png"));
        if (kind != u"file")
            QVERIFY(QFile::resize(path, ResultCardLook::thumbnailFileLimit + (kind == u"large" ? 1 : 0)));
    }
    const QUuid id = job.id;
    ResultDeckService& deck = f.make();
    QList<int> sizes;
    // Answers inside the call, so `sizes` and the pictures are complete as soon as setJob()
    // returns and the test needs no event loop.
    const ResultCardLook::Thumbnails thumbnails = [&](const QString&, int pixels, auto done) {
        sizes.append(pixels);
        QImage picture(40, 20, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        done(picture);
    };
    JobResultCardLook full({deck, thumbnails});
    full.setJob(id);
    CompactResultCardLook compact({deck, thumbnails});
    compact.setJob(id);
    // In the order of the setJob() calls: 208 pixels for the full card, then 176 for the compact
    // one. A refused file must not reach the function at all.
    const QList<int> expected = asked ? QList<int>{208, 176} : QList<int>();
    QCOMPARE(sizes, expected);
    QCOMPARE(full.showsThumbnail(), asked);
    if (asked)
        QCOMPARE(full.thumbnail().size(), QSize(104, 104));
}

void TstResultViews::aLatePictureOfAnotherJobIsDropped()
{
    ResultsFixture f;
    f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
    QList<QUuid> ids;
    for (int i = 0; i < 2; ++i) {
        Job& job = f.add(QStringLiteral("Job %1").arg(i));
        // Both jobs name their output alike, so the name alone can't tell one picture from the
        // other.
        job.outputs = {QStringLiteral("p.png")};
        f.write(job, QStringLiteral("output/p.png"));
        ids.append(job.id);
    }
    ResultDeckService& deck = f.make();
    QList<std::function<void(const QImage&)>> pending;
    JobResultCardLook card({deck, [&](const QString&, int, std::function<void(const QImage&)> done) {
                                // Keeps the answers back, so the test decides when each one
                                // arrives.
                                pending.append(std::move(done));
                            }});
    card.setJob(ids[0]);
    card.setJob(ids[1]);
    QCOMPARE(pending.size(), 2);
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // The first job's picture comes after the card has moved on to the second, and must not appear
    // there.
    pending[0](picture);
    QVERIFY(!card.showsThumbnail());
    pending[1](picture);
    QVERIFY(card.showsThumbnail());
}

// The deck view and the compact card draw from their looks offscreen.
void TstResultViews::viewsDraw()
{
    ResultsFixture f;
    unseen(f, 2);
    // Set before make(), so the front card, Job 0, is drawn with figures.
    f.stored[0].summary = figures;
    ResultDeckService& deck = f.make();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    ResultDeckLook deckLook({deck, {}}, 400, std::nullopt);
    CompactResultCardLook compactLook({deck, {}});
    // Job 0 again: the newest is at 0.
    compactLook.setJob(deck.cards().at(0).id);
    const QList<std::pair<QString, QObject*>> views{
        {QStringLiteral("ResultDeckView"), &deckLook}, {QStringLiteral("JobResultCompactCard"), &compactLook}};
    for (const auto& [name, look] : views) {
        QQmlComponent component(&engine, QStringLiteral("qrc:/qt/qml/Vimsel/Results/qml/%1.qml").arg(name));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // As an initial property the look is there before the bindings first run. `made` owns the
        // item; the window below is only its visual parent.
        std::unique_ptr<QObject> made(component.createWithInitialProperties({{QStringLiteral("look"), QVariant::fromValue(look)}}));
        auto* item = qobject_cast<QQuickItem*>(made.get());
        QVERIFY2(item, qPrintable(name));
        QQuickWindow window;
        item->setParentItem(window.contentItem());
        // Sized from the item, with 20 to spare, so nothing of the card is cut off in the picture.
        window.resize(int(item->implicitWidth()) + 20, int(item->implicitHeight()) + 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(item->implicitHeight() > 60, qPrintable(name));
        const QImage shot = window.grabWindow();
        QVERIFY(!shot.isNull());
        // The card drew: its fill, edge and text, not one flat colour.
        QSet<QRgb> colours;
        // Every third pixel both ways is a ninth of the picture, enough to meet text and edges.
        for (int y = 0; y < shot.height(); y += 3)
            for (int x = 0; x < shot.width(); x += 3)
                colours.insert(shot.pixel(x, y));
        QVERIFY2(colours.size() > 8, qPrintable(name));
    }
}

// Made before their look is handed over, and left when it goes: no view
// reads what is not there.
void TstResultViews::viewsWithoutTheirData()
{
    ResultsFixture f;
    unseen(f, 2);
    f.stored[0].summary = asks;
    ResultDeckService& deck = f.make();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    ResultDeckLook deckLook({deck, {}}, 400, std::nullopt);
    CompactResultCardLook compactLook({deck, {}});
    compactLook.setJob(deck.cards().at(0).id);
    // The list below hands front() to a view, so it must exist.
    QVERIFY(deckLook.front());
    const QList<std::pair<QString, QObject*>> views{{QStringLiteral("ResultDeckView"), &deckLook},
                                                    {QStringLiteral("JobResultCard"), deckLook.front()},
                                                    {QStringLiteral("JobResultCompactCard"), &compactLook},
                                                    {QStringLiteral("ResultThumbnail"), &compactLook}};
    // A QML binding that reads a property of null only logs a warning. This turns any message with
    // text in it into a failure from here on.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    for (const auto& [name, look] : views) {
        QQmlComponent component(&engine, QStringLiteral("qrc:/qt/qml/Vimsel/Results/qml/%1.qml").arg(name));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // No look is passed, so the bindings run first without one.
        std::unique_ptr<QObject> made(component.create());
        auto* item = qobject_cast<QQuickItem*>(made.get());
        QVERIFY2(item, qPrintable(name));
        QQuickWindow window;
        item->setParentItem(window.contentItem());
        // A fixed size, since the view has no content to take one from yet.
        window.resize(420, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QQmlProperty::write(item, QStringLiteral("look"), QVariant::fromValue(look)));
        QVERIFY2(item->implicitHeight() > 0, qPrintable(name));
        // Taking the look away makes the bindings run again with null, this time with content
        // already drawn.
        QVERIFY(QQmlProperty::write(item, QStringLiteral("look"), QVariant::fromValue(nullptr)));
        QVERIFY(!QQmlProperty::read(item, QStringLiteral("look")).value<QObject*>());
        // Forces a frame with the look gone, so drawing is covered as well as the bindings.
        QVERIFY(!window.grabWindow().isNull());
    }
}

void TstResultViews::aMovedCardHoldsNoFreedButton_data()
{
    QTest::addColumn<QString>("view");
    QTest::newRow("home card") << QStringLiteral("JobResultCompactCard");
    QTest::newRow("deck card") << QStringLiteral("JobResultCard");
}

// A card resized before it is drawn again (the deck's spring while a page
// lays out) holds none of the buttons a new look took away: a Qt 6.4
// layout reads the children it had until its next polish.
void TstResultViews::aMovedCardHoldsNoFreedButton()
{
    QFETCH(QString, view);
    ResultsFixture f;
    f.preferences->setString(QStringLiteral("seenJobResults"), QStringLiteral("[]"));
    Job& done = f.add(QStringLiteral("Kettles"), Job::Status::done, 5, QStringLiteral("Found."));
    done.outputs = {QStringLiteral("kettles.txt")};
    f.write(done, QStringLiteral("output/kettles.txt"));
    const QUuid doneId = done.id;
    const QUuid failedId = f.add(QStringLiteral("Signed out"), Job::Status::failed, 6, QStringLiteral("Sign in again.")).id;
    ResultDeckService& deck = f.make();
    // One look per job: the first card offers Open, the second Sign in. Swapping them on one view
    // replaces its buttons.
    std::unique_ptr<ResultCardLook> opens;
    std::unique_ptr<ResultCardLook> signsIn;
    if (view == u"JobResultCard") {
        opens = std::make_unique<JobResultCardLook>(ResultCardLook::Services{deck, {}});
        signsIn = std::make_unique<JobResultCardLook>(ResultCardLook::Services{deck, {}});
    } else {
        opens = std::make_unique<CompactResultCardLook>(ResultCardLook::Services{deck, {}});
        signsIn = std::make_unique<CompactResultCardLook>(ResultCardLook::Services{deck, {}});
    }
    opens->setJob(doneId);
    signsIn->setJob(failedId);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QStringLiteral("qrc:/qt/qml/Vimsel/Results/qml/%1.qml").arg(view));
    std::unique_ptr<QObject> made(component.createWithInitialProperties({{QStringLiteral("look"), QVariant::fromValue(opens.get())}}));
    auto* item = qobject_cast<QQuickItem*>(made.get());
    QVERIFY2(item, qPrintable(component.errorString()));
    QQuickWindow window;
    item->setParentItem(window.contentItem());
    window.resize(460, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Hidden, the window polishes nothing until it shows again; each new
    // width moves the card's layouts.
    window.hide();
    for (int round = 0; round < 6; ++round) {
        // Even rounds set `signsIn`, odd ones `opens`, so the sixth round, 5, ends on `opens`.
        // That is why Open is expected at the end.
        QVERIFY(item->setProperty("look", QVariant::fromValue(round % 2 ? opens.get() : signsIn.get())));
        // Items dropped by the new look go through deleteLater(), which waits for the event loop.
        // This frees them now, before the width changes, and handles no other kind of event.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A different width each round, 400 to 405, because setting the same one again would move
        // nothing.
        item->setWidth(400 + round);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Walks the items afresh on each call, as the delegates change. A button left in the tree but
    // hidden or with no width doesn't count.
    const auto shown = [&](const QString& name) {
        const QList<QQuickItem*> all = drawn(item);
        return std::any_of(all.cbegin(), all.cend(), [&](QQuickItem* found) {
            return found->objectName() == name && found->isVisible() && found->width() > 0;
        });
    };
    // The layout settles only when the window polishes again, so this waits for it; after that the
    // other button can be checked at once.
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("button:Open")), 20000);
    QVERIFY(!shown(QStringLiteral("button:Sign in")));
}

// The views need windows, so this runs with a GUI application.
QTEST_MAIN(TstResultViews)
#include "tst_resultviews.moc"
