/*
 * Runs the result card model against fake lookups whose answers the tests release by hand, so the
 * order of requests, closes, deadlines and replies is chosen instead of raced. A call on the card
 * reaches a fake, which records the arguments and suspends on a shared pending answer. Resolving
 * that answer resumes the waiting coroutine inside the resolve call, so the tests check the card
 * on the next line without running an event loop. Deadlines are reached by advancing a fake clock,
 * and a card's own countdown by ticking its life. Side effects such as cues, opened links and
 * stack calls collect in lists that the tests compare.
 */
#include "cards/ImageStrip.h"
#include "cards/ResultCardBody.h"
#include "cards/ResultCardModel.h"
#include "kit/surface/NotchCardPanel.h"
#include "voice/api/SoundCues.h"

#include "FakeClock.h"
#include "FakeNotchStack.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <coroutine>
#include <memory>

// The QML modules are static plugins, so they must be named here to be linked in and registered;
// the cards could not import them otherwise.
Q_IMPORT_QML_PLUGIN(Vimsel_CardsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

// An answer the test gives later.
template<typename T>
struct Pending {
    // Empty until the first resolve. An answer that is itself an empty optional still counts as
    // given, because it sits inside this outer optional.
    std::optional<T> value;
    // Room for one suspended coroutine, so each pending answer serves a single wait.
    std::coroutine_handle<> waiter;

    void resolve(T result)
    {
        // Only the first answer counts. A stopped download has already answered itself with
        // nothing, so a later answer from the test is dropped.
        if (value)
            return;
        // The value is stored before the resume, because the awaiter reads it from here as soon as
        // the caller runs.
        value = std::move(result);
        // Emptying the slot before resuming keeps the handle from being resumed twice. If nobody
        // waits yet, the value simply stays here for a later wait.
        if (const auto caller = std::exchange(waiter, {}))
            caller.resume();
    }
    auto wait()
    {
        struct Awaiter {
            // A plain pointer is enough, because the coroutine that waits holds a shared pointer
            // to the same object in its frame until the wait is over.
            Pending* pending;
            // An answer given before the wait skips the suspension, so resolve and wait may come
            // in either order.
            bool await_ready() const { return pending->value.has_value(); }
            void await_suspend(std::coroutine_handle<> caller) { pending->waiter = caller; }
            T await_resume() const { return *pending->value; }
        };
        return Awaiter{this};
    }
};

// What was asked for, paired with the answer the test can release later.
template<typename T>
using Call = std::pair<QString, std::shared_ptr<Pending<T>>>;

// Only symbol and name differ between callers; the price is a fixed 1.
StockQuote quoteOf(const QString& symbol, const QString& name)
{
    StockQuote quote;
    quote.symbol = symbol;
    quote.name = name;
    quote.price = 1;
    return quote;
}

// Each method appends its record before it suspends, and QCoro tasks start running when they are
// called, so a request can be counted and inspected as soon as the card has made it. The list and
// the coroutine share ownership of the answer, so neither depends on the other's lifetime.
class FakeLookups final : public WebLookups {
public:
    struct Download {
        QUrl url;
        double timeout;
        qint64 maxBytes;
        // The inner optional is the result of the download: an empty one means it failed, which
        // differs from no answer yet.
        std::shared_ptr<Pending<std::optional<QImage>>> answer;
        // A copy of the card's token, kept so that a test can see whether the card has asked for a
        // stop.
        std::stop_token stop;
    };

    QCoro::Task<QList<WebImage>> searchPictures(QString query, int) override
    {
        auto pending = std::make_shared<Pending<QList<WebImage>>>();
        pictureSearches.append({query, pending});
        co_return co_await pending->wait();
    }
    QCoro::Task<QList<WebImage>> findPictures(QString subject, int) override
    {
        auto pending = std::make_shared<Pending<QList<WebImage>>>();
        subjectSearches.append({subject, pending});
        co_return co_await pending->wait();
    }
    QCoro::Task<std::optional<QImage>> downloadImage(QUrl url, double timeout, qint64 maxBytes,
                                                     std::stop_token stop) override
    {
        auto pending = std::make_shared<Pending<std::optional<QImage>>>();
        downloads.append({url, timeout, maxBytes, pending, stop});
        // A stop request counts as an answer of nothing; without this, a stopped download would
        // stay suspended until the test resolved it. The callback lives in the coroutine frame for
        // the whole wait, and it runs at once if the stop was requested before this line.
        std::stop_callback onStop(stop, [pending] { pending->resolve(std::nullopt); });
        co_return co_await pending->wait();
    }
    QCoro::Task<QList<Place>> searchPlaces(QString query, int) override
    {
        auto pending = std::make_shared<Pending<QList<Place>>>();
        placeSearches.append({query, pending});
        co_return co_await pending->wait();
    }
    QCoro::Task<std::optional<QImage>> mapSnapshot(QList<Place>, QSize size) override
    {
        // The places are not recorded. The size shows both that a map was asked for and how large,
        // and this list grows in step with the list of map answers.
        mapSizes.append(size);
        auto pending = std::make_shared<Pending<std::optional<QImage>>>();
        maps.append(pending);
        co_return co_await pending->wait();
    }
    QCoro::Task<std::optional<StockQuote>> fetchQuote(QString text, QString range) override
    {
        auto pending = std::make_shared<Pending<std::optional<StockQuote>>>();
        // Text and range go into one string with a bar between them, as in "acme widgets|1mo", so
        // one comparison covers both.
        quotes.append({text + QLatin1Char('|') + range, pending});
        co_return co_await pending->wait();
    }

    QList<Call<QList<WebImage>>> pictureSearches;
    QList<Call<QList<WebImage>>> subjectSearches;
    QList<Download> downloads;
    QList<Call<QList<Place>>> placeSearches;
    QList<QSize> mapSizes;
    QList<std::shared_ptr<Pending<std::optional<QImage>>>> maps;
    QList<Call<std::optional<StockQuote>>> quotes;
};

class FakeCues final : public SoundCues {
public:
    // Stored by name, so a failed comparison prints words instead of enum numbers.
    void play(Cue cue, double) override { played.append(SoundCues::name(cue)); }
    QStringList played;
};

// The number appears in each address, so a test can tell which one was used: t1.jpg is the
// thumbnail of picture 1 and f1.jpg its full picture. The credit is made too long on purpose:
// "Credit 1 " has 9 characters and 90 more follow, 99 in all.
WebImage picture(int n, bool withPage = true)
{
    return WebImage{QUrl(QStringLiteral("https://img.example/t%1.jpg").arg(n)),
                    QUrl(QStringLiteral("https://img.example/f%1.jpg").arg(n)),
                    withPage ? std::optional<QUrl>(QUrl(QStringLiteral("https://pages.example/%1").arg(n))) : std::nullopt,
                    QStringLiteral("Picture %1").arg(n), QStringLiteral("Credit %1 ").arg(n) + QString(90, QLatin1Char('c'))};
}

// Numbering starts at 1, so index 0 holds picture 1 with t1.jpg and f1.jpg.
QList<WebImage> pictures(int count)
{
    QList<WebImage> list;
    for (int i = 1; i <= count; ++i)
        list.append(picture(i));
    return list;
}

// Stands for a successful download or map. The fill matters because the pixels of a new QImage are
// uninitialized.
QImage solid()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    return image;
}

} // namespace

class ResultCardTest : public QObject {
    Q_OBJECT

private:
    QQmlEngine m_engine;
    // Shared by all tests and not reset in init, so tests advance it by an amount and don't rely
    // on its absolute time.
    test::FakeClock m_clock;
    std::unique_ptr<test::FakeNotchStack> m_stack;
    std::unique_ptr<FakeLookups> m_lookups;
    FakeCues m_cues;
    QList<QUrl> m_opened;
    QList<QString> m_calendar;
    // Belongs to the latest calendar request; the next request replaces it.
    std::shared_ptr<Pending<ResultCardModel::CalendarOutcome>> m_calendarAnswer;
    // Declared last so that it is destroyed first, while the stack, lookups and cues it points to
    // still exist.
    std::unique_ptr<ResultCardModel> m_card;

    // Hands out plain pointers to the fakes, so the stack and the lookups must exist before this
    // is called and must outlive the model that gets the result.
    ResultCardModel::Services services()
    {
        ResultCardModel::Services s;
        s.stack = m_stack.get();
        s.cues = &m_cues;
        s.lookups = m_lookups.get();
        s.openLink = [this](const QUrl& url) { m_opened.append(url); };
        s.addCalendarEvent = [this](QString title, QDateTime, std::optional<QDateTime>,
                                    std::optional<QString>) -> QCoro::Task<ResultCardModel::CalendarOutcome> {
            m_calendar.append(title);
            auto answer = std::make_shared<Pending<ResultCardModel::CalendarOutcome>>();
            // The member is for the test and the local for the coroutine: a later request replaces
            // the member, and the local keeps this answer alive in the frame until it is resolved.
            m_calendarAnswer = answer;
            co_return co_await answer->wait();
        };
        return s;
    }

    // Reads the text from the QML item found by its object name, so a test sees what reached the
    // card and not only what the model holds. If the panel, the card or the item isn't there, the
    // result is "<missing>", which makes the comparison fail with a readable value.
    QString shownText(const char* name) const
    {
        auto* panel = static_cast<NotchCardPanel*>(m_card->panel());
        auto* item = panel && panel->card() ? panel->card()->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }

private Q_SLOTS:
    // The engine must know this resource path before the first card is built, or the QML imports
    // aren't found.
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

    void init()
    {
        // The old model goes first, because its services point to the stack and lookups that are
        // replaced next.
        m_card.reset();
        m_stack = std::make_unique<test::FakeNotchStack>();
        m_lookups = std::make_unique<FakeLookups>();
        m_cues.played.clear();
        m_opened.clear();
        m_calendar.clear();
        m_card = std::make_unique<ResultCardModel>(m_engine, m_clock, services());
    }
    void cleanup() { m_card.reset(); }

    // Two searches overlap and answer in reverse order: otters, asked second, comes back first
    // with 2 pictures, then red pandas with 5. The late answer belongs to a replaced request and
    // must change nothing.
    void newerPhotoRequestWins()
    {
        // Line breaks and runs of spaces collapse to one space and the ends are trimmed, so the
        // search and the loading text both use "red pandas".
        m_card->findPhotos(QStringLiteral("  red \n  pandas "));
        // Checked first, so that a panel error is reported with its own text instead of showing up
        // later as a "<missing>" item.
        QVERIFY2(static_cast<NotchCardPanel*>(m_card->panel())->error().isEmpty(),
                 qPrintable(static_cast<NotchCardPanel*>(m_card->panel())->error()));
        QCOMPARE(m_card->content().text, QStringLiteral("Finding photos of red pandas\u2026"));
        QCOMPARE(shownText("resultText"), QStringLiteral("Finding photos of red pandas\u2026"));
        m_card->findPhotos(QStringLiteral("otters"));
        QCOMPARE(m_lookups->pictureSearches.size(), 2);
        QCOMPARE(m_lookups->pictureSearches.at(0).first, QStringLiteral("red pandas"));
        m_lookups->pictureSearches.at(1).second->resolve(pictures(2));
        m_lookups->pictureSearches.at(0).second->resolve(pictures(5));
        QCOMPARE(m_card->content().what, ResultCardContent::Case::images);
        QCOMPARE(m_card->content().query, QStringLiteral("otters"));
        QCOMPARE(m_card->content().pictures.size(), 2);
        // One whoosh for two requests, because the second found the card already open, and one
        // photo cue, from the answer that counted.
        QCOMPARE(m_cues.played, (QStringList{"whoosh", "photo"}));
        QCOMPARE(m_stack->presented.size(), 2);
        QCOMPARE(m_stack->presented.first().label, QStringLiteral("Talk"));
        QCOMPARE(m_stack->presented.first().slot, NotchStack::Slot::Talk);
        QCOMPARE(shownText("resultTitle"), QStringLiteral("Otters."));
    }

    // An empty list is an ordinary answer: the card moves from loading to its empty case, names
    // the query in the title and plays no photo cue.
    void nothingFoundLine()
    {
        m_card->findPhotos(QStringLiteral("zzz"));
        m_lookups->pictureSearches.first().second->resolve({});
        QCOMPARE(m_card->content().what, ResultCardContent::Case::empty);
        QCOMPARE(m_card->content().title, QStringLiteral("No photos of zzz."));
        QCOMPARE(shownText("resultText"), QStringLiteral("Try a shorter search, or ask me to look on the web."));
        QCOMPARE(m_cues.played, QStringList{"whoosh"});
    }

    // Closing outlasts the search. The reply that arrives afterwards must not bring the card back,
    // so the content stays at loading, nothing more is presented and no map is requested.
    void closingDuringASearchKeepsItClosed()
    {
        m_card->findPlaces(QStringLiteral("coffee"));
        m_card->close();
        QCOMPARE(m_stack->calls.last(), QStringLiteral("dismiss"));
        m_lookups->placeSearches.first().second->resolve({Place{QStringLiteral("Cafe"), {}, {}, {}, {}, 1, 2}});
        QCOMPARE(m_card->content().what, ResultCardContent::Case::loading);
        QCOMPARE(m_stack->presented.size(), 1);
        QVERIFY(m_lookups->mapSizes.isEmpty());
    }

    // The list appears as soon as the places are known and doesn't wait for the map, which is a
    // second request whose picture joins the content later.
    void placesThenTheirMap()
    {
        m_card->findPlaces(QStringLiteral("coffee"));
        m_lookups->placeSearches.first().second->resolve({Place{QStringLiteral("Cafe"), {}, {}, {}, {}, 1, 2}});
        QCOMPARE(m_card->content().what, ResultCardContent::Case::places);
        QVERIFY(!m_card->content().map);
        QCOMPARE(m_lookups->mapSizes, QList<QSize>{QSize(364, 150)});
        m_lookups->maps.first()->resolve(solid());
        QVERIFY(m_card->content().map);
        QCOMPARE(m_card->body().value(QStringLiteral("kindLabel")).toString(), QStringLiteral("Places \u00b7 1 nearby"));
    }

    void stockQueryIsTidiedAndCut()
    {
        // Blanks are collapsed before the text is cut to 12 characters. "acme widgets" has exactly
        // 12 and stays whole; cutting first would have left "acme wid".
        m_card->showStock(QStringLiteral("acme \n\n  widgets"), QStringLiteral("1mo"), QRectF(0, 0, 100, 100));
        QCOMPARE(m_card->content().text, QStringLiteral("Getting acme widgets\u2026"));
        QCOMPARE(m_lookups->quotes.first().first, QStringLiteral("acme widgets|1mo"));
        m_lookups->quotes.first().second->resolve(std::nullopt);
        QCOMPARE(m_card->content().title, QStringLiteral("I couldn't get a price for acme widgets."));

        // 21 characters are cut to the first 12, which gives "internationa".
        m_card->showStock(QStringLiteral("international business"), QStringLiteral("1y"), QRectF(0, 0, 100, 100));
        QCOMPARE(m_lookups->quotes.last().first, QStringLiteral("internationa|1y"));
        m_lookups->quotes.last().second->resolve(quoteOf(QStringLiteral("IBM"), QStringLiteral("International")));
        QCOMPARE(m_card->content().what, ResultCardContent::Case::stock);

        // A range refresh that fails leaves the chart as it was.
        const int generation = m_card->generation();
        m_card->showStock(QStringLiteral("IBM"), QStringLiteral("5d"), std::nullopt);
        // The refresh counts as a new request and raises the generation, even though the content
        // on the card stays in place.
        QCOMPARE(m_card->generation(), generation + 1);
        m_lookups->quotes.last().second->resolve(std::nullopt);
        QCOMPARE(m_card->content().what, ResultCardContent::Case::stock);
        // The range must name what the chart shows, so it stays at 1y and doesn't move to the 5d
        // that failed.
        QCOMPARE(m_card->content().range, QStringLiteral("1y"));
    }

    // The first full picture never arrives. Once the overall time is used up, the card stops that
    // download and shows the candidates as a strip of thumbnails instead.
    void hangingDownloadGivesWayToTheThumbnails()
    {
        m_card->findPhoto(QStringLiteral("eiffel tower"));
        m_lookups->subjectSearches.first().second->resolve(pictures(3));
        QCOMPARE(m_lookups->downloads.size(), 1);
        QCOMPARE(m_lookups->downloads.first().url, QUrl(QStringLiteral("https://img.example/f1.jpg")));
        // The fake only records this limit and doesn't act on it, so the download hangs past 8
        // seconds and the card's overall deadline has to end it.
        QCOMPARE(m_lookups->downloads.first().timeout, 8.0);
        QCOMPARE(m_lookups->downloads.first().maxBytes, 6'000'000);
        // 11.9 seconds is still inside the deadline and 12.1 is past it, so the two steps close in
        // on the limit from both sides.
        m_clock.advance(11.9);
        QVERIFY(!m_lookups->downloads.first().stop.stop_requested());
        m_clock.advance(0.2);
        // The stop makes the fake answer with nothing, which lets the card move on to the strip
        // within the same clock advance.
        QVERIFY(m_lookups->downloads.first().stop.stop_requested());
        QCOMPARE(m_card->content().what, ResultCardContent::Case::images);
        // No time was left for the other candidates: the rest are the strip's thumbnails.
        QCOMPARE(m_lookups->downloads.size(), 4);
        QCOMPARE(m_lookups->downloads.at(1).url, QUrl(QStringLiteral("https://img.example/t1.jpg")));
        QCOMPARE(m_card->content().pictures.size(), 3);
        QCOMPARE(m_cues.played, QStringList{"whoosh"});
    }

    // The first candidate fails after 3 seconds, which leaves time to try the second one.
    void nextCandidateAfterAFailedDownload()
    {
        m_card->findPhoto(QStringLiteral("eiffel tower"));
        QList<WebImage> candidates = pictures(2);
        // Without a page, the source of the second picture falls back to the address of its full
        // picture, f2.jpg.
        candidates[1].page.reset();
        m_lookups->subjectSearches.first().second->resolve(candidates);
        m_clock.advance(3);
        m_lookups->downloads.first().answer->resolve(std::nullopt);
        QCOMPARE(m_lookups->downloads.size(), 2);
        m_lookups->downloads.last().answer->resolve(solid());
        QCOMPARE(m_card->content().what, ResultCardContent::Case::reference);
        QCOMPARE(m_card->content().subject, QStringLiteral("eiffel tower"));
        // The 99 characters of the credit are cut to 80.
        QCOMPARE(m_card->content().credit->size(), 80);
        QCOMPARE(m_card->content().source, std::optional<QUrl>(QUrl(QStringLiteral("https://img.example/f2.jpg"))));
        QCOMPARE(m_cues.played, (QStringList{"whoosh", "photo"}));
        QCOMPARE(shownText("resultTitle"), QStringLiteral("The real thing, for comparison."));
        m_card->openSource();
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://img.example/f2.jpg"))});

        // A source that isn't a web address opens nothing, so the count of opened links stays at 1
        // after the next click.
        m_card->presentPanel(ResultCardContent::referencePicture(QStringLiteral("x"), solid(), std::nullopt,
                                                                 QUrl(QStringLiteral("file:///etc/passwd"))));
        m_card->openSource();
        QCOMPARE(m_opened.size(), 1);
    }

    // Takes the event card from adding to failed, then through a second try to added, and lets its
    // countdown close it.
    void addingAnEvent()
    {
        m_card->setEventStage({});
        m_card->presentPanel(ResultCardContent::calendarEvent(QStringLiteral("Dentist"), QDateTime::currentDateTimeUtc(),
                                                              std::nullopt, std::nullopt));
        m_card->addEvent();
        // A second press while the first request is open must do nothing, or the event would be
        // added twice.
        m_card->addEvent();
        QCOMPARE(m_calendar.size(), 1);
        QCOMPARE(m_card->eventStage().stage, ResultCardEventStage::Stage::adding);
        m_calendarAnswer->resolve({false, QStringLiteral("No calendar access.")});
        QCOMPARE(m_card->eventStage(), (ResultCardEventStage{ResultCardEventStage::Stage::failed, QStringLiteral("No calendar access.")}));
        // After a failure the button works again and makes a second request with an answer of its
        // own.
        m_card->addEvent();
        QCOMPARE(m_calendar.size(), 2);
        m_calendarAnswer->resolve({true, QStringLiteral("Added to Home.")});
        QCOMPARE(m_card->eventStage().stage, ResultCardEventStage::Stage::added);
        QCOMPARE(m_cues.played.last(), QStringLiteral("done"));
        NotchLife* life = m_stack->lifeOf(m_stack->presented.last().panel);
        QVERIFY(life);
        QCOMPARE(life->total(), ResultCardModel::addedSeconds);
        // 2.5 is enough to run out the life that the added card was given, and the card then
        // dismisses itself.
        life->tick(2.5);
        QCOMPARE(m_stack->calls.last(), QStringLiteral("dismiss"));
    }

    // The added card stays while the pointer rests on the cards, and closes
    // once its time has run with the pointer away.
    void anAddedEventStaysUnderThePointer()
    {
        // Set before the event is added, so the countdown starts out held.
        m_stack->isHovered = true;
        m_card->presentPanel(ResultCardContent::calendarEvent(QStringLiteral("Dentist"), QDateTime::currentDateTimeUtc(),
                                                              std::nullopt, std::nullopt));
        m_card->addEvent();
        m_calendarAnswer->resolve({true, QStringLiteral("Added.")});
        // Advancing the clock doesn't close the card; the closing depends on the life alone.
        m_clock.advance(10);
        // The life may be deleted along with its presentation, and a QPointer then reads as null.
        QPointer<NotchLife> life = m_stack->lifeOf(m_stack->presented.last().panel);
        QVERIFY(!m_stack->calls.contains(QStringLiteral("dismiss")));
        QVERIFY(life && life->held());
        // A held life ignores ticks: 10 here closes nothing, while 2.5 is enough once the hold is
        // gone.
        life->tick(10);
        QVERIFY(!m_stack->calls.contains(QStringLiteral("dismiss")));
        life->setHeld(false);
        life->tick(2.5);
        QCOMPARE(m_stack->calls.last(), QStringLiteral("dismiss"));
    }

    // The added card is counting down when a new search takes it over. The old countdown must not
    // close the new content.
    void newRequestSurvivesTheOldAutoClose()
    {
        m_card->presentPanel(ResultCardContent::calendarEvent(QStringLiteral("Dentist"), QDateTime::currentDateTimeUtc(),
                                                              std::nullopt, std::nullopt));
        m_card->addEvent();
        m_calendarAnswer->resolve({true, QStringLiteral("Added.")});
        QPointer<NotchLife> life = m_stack->lifeOf(m_stack->presented.last().panel);
        QVERIFY(life);
        life->tick(1);
        m_card->findPhotos(QStringLiteral("cats"));
        // A loading card has no life, so it doesn't close by itself.
        QVERIFY(!m_stack->lifeOf(m_stack->presented.last().panel));
        // If the old life still exists, it is ticked to 3 in all, more than the 2.5 that closes an
        // added card.
        if (life)
            life->tick(2);
        QVERIFY(!m_stack->calls.contains(QStringLiteral("dismiss")));
    }

    // A kept card is released by the stack but stays open, so the next content goes into the same
    // panel and the opening whoosh isn't played again.
    void keptCardComesBackWithoutWhoosh()
    {
        m_card->presentPanel(ResultCardContent::nothingFound(ResultCardContent::Kind::photos, QStringLiteral("T"),
                                                             QStringLiteral("t")));
        m_card->keep();
        QCOMPARE(m_stack->calls.last(), QStringLiteral("release"));
        m_card->presentPanel(ResultCardContent::loading(ResultCardContent::Kind::places, QStringLiteral("x")));
        QCOMPARE(m_stack->presented.size(), 2);
        QCOMPARE(m_stack->presented.at(1).panel, m_stack->presented.at(0).panel);
        QCOMPARE(m_cues.played, QStringList{"whoosh"});
        // The stack's clear action closes it.
        const int generation = m_card->generation();
        m_stack->presented.last().clear();
        QCOMPARE(m_card->generation(), generation + 1);
    }

    // The first column is an index into the list of contents in body(), so the rows and that list
    // must keep the same order.
    void body_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("kindLabel");
        QTest::addColumn<int>("width");
        QTest::addColumn<QVariantList>("placeholders");
        QTest::addColumn<QString>("trailing");
        QTest::newRow("loading photos") << 0 << "Photos" << 480 << QVariantList{90, 90, 90} << "";
        QTest::newRow("loading places") << 1 << "Places" << 400 << QVariantList{120} << "";
        QTest::newRow("loading reference") << 2 << "Reference" << 400 << QVariantList{} << "";
        QTest::newRow("loading stock") << 3 << "Stock" << 400 << QVariantList{} << "";
        QTest::newRow("images") << 4 << "Photos" << 480 << QVariantList{} << "3 found";
        // The symbol has 16 letters in body() and the label shows the first 12.
        QTest::newRow("stock") << 5 << QStringLiteral("Stock \u00b7 ABCDEFGHIJKL") << 400 << QVariantList{} << "";
    }

    void body()
    {
        QFETCH(int, which);
        QFETCH(QString, kindLabel);
        QFETCH(int, width);
        QFETCH(QVariantList, placeholders);
        QFETCH(QString, trailing);
        using Kind = ResultCardContent::Kind;
        const QList<ResultCardContent> contents{
            ResultCardContent::loading(Kind::photos, QStringLiteral("a")),
            ResultCardContent::loading(Kind::places, QStringLiteral("a")),
            ResultCardContent::loading(Kind::reference, QStringLiteral("a")),
            ResultCardContent::loading(Kind::stock, QStringLiteral("a")),
            ResultCardContent::images(QStringLiteral("cats"), pictures(3)),
            ResultCardContent::stockQuote(quoteOf(QStringLiteral("ABCDEFGHIJKLMNOP"), QString(70, QLatin1Char('n'))),
                                          QStringLiteral("1mo")),
        };
        const QVariantMap body = ResultCardBody::describe(contents.at(which));
        QCOMPARE(body.value(QStringLiteral("kindLabel")).toString(), kindLabel);
        QCOMPARE(body.value(QStringLiteral("width")).toInt(), width);
        QCOMPARE(body.value(QStringLiteral("placeholders")).toList(), placeholders);
        QCOMPARE(body.value(QStringLiteral("trailing")).toString(), trailing);
        // Indexes 0 to 3 are the loading contents, and only these show the thinking mark.
        QCOMPARE(body.value(QStringLiteral("markState")).toString(),
                 which < 4 ? QStringLiteral("thinking") : QStringLiteral("idle"));
        // The name of 70 letters is cut to 60, and the full stop at the end of the title makes 61.
        if (which == 5)
            QCOMPARE(body.value(QStringLiteral("title")).toString().size(), 61);
    }

    void referenceCaption()
    {
        // An empty credit counts as none, so the caption is the subject alone, without a trailing
        // dot.
        const QVariantMap bare = ResultCardBody::describe(
            ResultCardContent::referencePicture(QStringLiteral("Eiffel Tower"), solid(), QString(), std::nullopt));
        QCOMPARE(bare.value(QStringLiteral("caption")).toString(), QStringLiteral("Eiffel Tower"));
        QVERIFY(!bare.value(QStringLiteral("hasSource")).toBool());
        const QVariantMap credited = ResultCardBody::describe(ResultCardContent::referencePicture(
            QStringLiteral("Eiffel Tower"), solid(), QStringLiteral("A. Photographer"), QUrl(QStringLiteral("https://pages.example/x"))));
        QCOMPARE(credited.value(QStringLiteral("caption")).toString(), QStringLiteral("Eiffel Tower \u00b7 A. Photographer"));
        QCOMPARE(credited.value(QStringLiteral("sourceHelp")).toString(), QStringLiteral("pages.example"));
        // The title is trimmed, starts with a capital and ends with a full stop unless it already
        // has an end mark, as "why?" does. Blanks alone give an empty title, not a lone full stop.
        QCOMPARE(ResultCardBody::sentenceTitle(QStringLiteral("  red pandas ")), QStringLiteral("Red pandas."));
        QCOMPARE(ResultCardBody::sentenceTitle(QStringLiteral("why?")), QStringLiteral("Why?"));
        QCOMPARE(ResultCardBody::sentenceTitle(QStringLiteral(" ")), QString());
    }

    // The strip moves three pictures at a time. With 10 pictures the first index goes 0, 3, 6, 9
    // and back the same way, and it stops at both ends.
    void stripPager()
    {
        ImageStrip strip(m_lookups.get(), [this](const QUrl& url) { m_opened.append(url); });
        strip.setImages(pictures(3));
        QVERIFY(!strip.showsPager());
        strip.setImages(pictures(4));
        QVERIFY(strip.showsPager());
        QCOMPARE(strip.counter(), QStringLiteral("1 to 3 of 4"));
        // The drawn pictures aren't limited to the counted page: the counter says 1 to 3, but the
        // fourth is in the list as well.
        QCOMPARE(strip.shown(), (QVariantList{0, 1, 2, 3}));
        strip.forward();
        QCOMPARE(strip.counter(), QStringLiteral("4 to 4 of 4"));
        QCOMPARE(strip.shown(), QVariantList{3});

        // New images start at the first page again, even though the strip stood on a later one.
        strip.setImages(pictures(10));
        QCOMPARE(strip.first(), 0);
        strip.forward();
        strip.forward();
        strip.forward();
        QCOMPARE(strip.first(), 9);
        QCOMPARE(strip.counter(), QStringLiteral("10 to 10 of 10"));
        QVERIFY(!strip.canGoForward());
        strip.back();
        QCOMPARE(strip.first(), 6);
        strip.back();
        // One more step back than needed: from 3 to 0, where the strip must stay in range.
        strip.back();
        QCOMPARE(strip.first(), 0);
        QVERIFY(!strip.canGoBack());
    }

    void stripHoverAndClicks()
    {
        ImageStrip strip(m_lookups.get(), [this](const QUrl& url) { m_opened.append(url); });
        QList<WebImage> images = pictures(3);
        images[1].page.reset();
        images[2].page = QUrl(QStringLiteral("javascript:alert(1)"));
        images[2].full = QUrl(QStringLiteral("file:///etc/passwd"));
        m_lookups->downloads.clear();
        strip.setImages(images);
        QCOMPARE(strip.caption(), QStringLiteral("Click a photo to open where it's from."));
        strip.enter(0);
        // The pointer can enter the next picture before the leave of the previous one is reported.
        // The late leave of picture 0 must not clear the hover on picture 1.
        strip.enter(1);
        strip.leave(0);
        QCOMPARE(strip.hovered(), 1);
        QVERIFY(strip.caption().endsWith(QStringLiteral(" \u00b7 click to open it")));
        strip.leave(1);
        QCOMPARE(strip.hovered(), -1);

        // Thumbnails come through the download, with its limits.
        QCOMPARE(m_lookups->downloads.size(), 3);
        QCOMPARE(m_lookups->downloads.first().maxBytes, 6'000'000);
        // Each thumbnail has its own answer, so one loaded, one failed and one still open give
        // three different states at the same time.
        m_lookups->downloads.at(0).answer->resolve(solid());
        m_lookups->downloads.at(1).answer->resolve(std::nullopt);
        QCOMPARE(strip.thumbnailState(0), int(ImageStrip::Thumbnail::Loaded));
        QCOMPARE(strip.thumbnailState(1), int(ImageStrip::Thumbnail::Failed));
        QCOMPARE(strip.thumbnailState(2), int(ImageStrip::Thumbnail::Loading));

        strip.open(0);
        strip.open(1);
        strip.open(2);
        // Three clicks give two links. The first picture opens its page, the second has no page
        // and opens its full picture, and the third opens nothing because neither of its addresses
        // is a web address.
        QCOMPARE(m_opened, (QList<QUrl>{QUrl(QStringLiteral("https://pages.example/1")),
                                        QUrl(QStringLiteral("https://img.example/f2.jpg"))}));
    }
};

QTEST_MAIN(ResultCardTest)
#include "tst_resultcard.moc"
