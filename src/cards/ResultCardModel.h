#pragma once

#include "cards/ImageStrip.h"
#include "cards/api/ResultCard.h"
#include "cards/api/WebLookups.h"
#include "platform/Clock.h"
#include "platform/LocaleDateFormat.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <variant>

class QQmlEngine;

namespace vimsel {

class NotchCardPanel;
class NotchLife;
class NotchStack;
class SoundCues;

// The result card: shows a loading state at once, runs its lookup and
// replaces the loading state with the result or a short failure line, as
// long as no newer request came. Main thread only.
class ResultCardModel : public QObject, public ResultCard {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell")
    Q_PROPERTY(QVariantMap body READ body NOTIFY contentChanged)
    Q_PROPERTY(ImageStrip* strip READ strip CONSTANT)

public:
    // The calendar's answer: the confirmation line, or the error text.
    struct CalendarOutcome {
        bool added = false;
        QString text;
    };
    using AddCalendarEvent = std::function<QCoro::Task<CalendarOutcome>(
        QString title, QDateTime start, std::optional<QDateTime> end, std::optional<QString> location)>;

    struct Services {
        NotchStack* stack = nullptr;
        SoundCues* cues = nullptr;
        // Missing lookups find nothing.
        WebLookups* lookups = nullptr;
        AddCalendarEvent addCalendarEvent;
        std::function<void(const QUrl&)> openLink;
        // Starts the user's calendar app.
        std::function<void()> openCalendar;
        // Words the event card's dates; none leaves them out.
        platform::LocaleDateFormat* dates = nullptr;
        // The maps site the place buttons open.
        QUrl mapsSite{QStringLiteral("https://maps.apple.com/")};
    };

    static constexpr int photoLimit = 10;
    static constexpr int candidateLimit = 4;
    static constexpr int placeLimit = 5;
    static constexpr double referenceSeconds = 12;
    static constexpr double downloadSeconds = 8;
    static constexpr qint64 downloadBytes = 6'000'000;
    static constexpr double addedSeconds = 2.5;

    ResultCardModel(QQmlEngine& engine, platform::Clock& clock, Services services, QObject* parent = nullptr);
    ~ResultCardModel() override;

    QWindow* panel() const override;
    int presentPanel(const ResultCardContent& content) override;
    Q_INVOKABLE void close() override;
    void setEventStage(const ResultCardEventStage& stage) override;
    void findPhotos(const QString& subject) override;
    void findPhoto(const QString& subject) override;
    void findPlaces(const QString& query) override;
    void showReference(const QString& subject, const QImage& picture) override;
    void showStock(const QString& text, const QString& range, const std::optional<QRectF>& display) override;
    // The card was dragged out of the stack: it stays where the user put it.
    Q_INVOKABLE void keep();
    // The event card's add button.
    Q_INVOKABLE void addEvent();
    // The reference card's "Open source".
    Q_INVOKABLE void openSource();
    // The picture the reference card shows.
    Q_INVOKABLE QImage referencePicture() const { return m_content.picture; }
    Q_INVOKABLE static QImage noPicture() { return {}; }
    // The place list's map, or no picture.
    Q_INVOKABLE QImage mapPicture() const;
    // The place list's buttons, for the row's place.
    Q_INVOKABLE void openDirections(int row);
    Q_INVOKABLE void openWebsite(int row);
    Q_INVOKABLE void openPlaceMap(int row);
    // The stock chart in a box of `width` × `height`: SVG path data of the
    // line and of the area under it, and the value marks ("text", "y").
    Q_INVOKABLE QString chartLine(double width, double height) const;
    Q_INVOKABLE QString chartArea(double width, double height) const;
    Q_INVOKABLE QVariantList chartMarks(double height) const;
    // The stock view's range picker: the quote again for that range.
    Q_INVOKABLE void pickRange(const QString& range);
    // The price's face: the brand face for bold when it is registered.
    Q_INVOKABLE static QFont priceFont();
    // The event card's "Open in Calendar" (then the card closes) and "Open
    // Calendar settings".
    Q_INVOKABLE void openCalendarApp();
    Q_INVOKABLE void openCalendarSettings();

    const ResultCardContent& content() const { return m_content; }
    const ResultCardEventStage& eventStage() const { return m_eventStage; }
    int generation() const { return m_generation; }
    QVariantMap body() const;
    ImageStrip* strip() const { return m_strip.get(); }

    // Runs of white space to one blank, then the first 80 characters.
    static QString tidy(const QString& text);

Q_SIGNALS:
    void contentChanged();

private:
    void setContent(const ResultCardContent& content);
    void clear();
    void play(int cue);
    // The added event card's close once it has shown for `addedSeconds`.
    void closeOnceAddedShown(int generation);
    void dropClosing();

    static QCoro::Task<> photoSearch(QPointer<ResultCardModel> self, QString query, int generation);
    static QCoro::Task<> referenceSearch(QPointer<ResultCardModel> self, QString query, int generation);
    static QCoro::Task<> placeSearch(QPointer<ResultCardModel> self, QString query, int generation);
    static QCoro::Task<> stockLookup(QPointer<ResultCardModel> self, QString symbol, QString range, int generation,
                                     bool fromReply);
    static QCoro::Task<> calendarAdd(QPointer<ResultCardModel> self, ResultCardContent event, int generation);
    // The download, or none once `seconds` passed on the card's clock (the
    // download is then asked to stop).
    QCoro::Task<std::optional<QImage>> downloadWithin(QUrl url, double seconds);

    QQmlEngine& m_engine;
    platform::Clock& m_clock;
    Services m_services;
    ResultCardContent m_content;
    ResultCardEventStage m_eventStage;
    int m_generation = 0;
    std::unique_ptr<NotchCardPanel> m_panel;
    std::unique_ptr<ImageStrip> m_strip;
    QPointer<NotchLife> m_closing;
};

} // namespace vimsel
