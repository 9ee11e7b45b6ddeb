#include "results/AppOffer.h"

#include "kit/OutsideText.h"
#include "kit/TextMeasure.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "voice/api/SoundCues.h"

#include <QFont>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace vimsel {

namespace {

// The card's insets and the answer row's spacing, as the card draws them.
constexpr double cardInsets = 36;
constexpr double buttonPadding = 12;
constexpr double rowSpacing = 8;

QFont buttonFont()
{
    QFont font;
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    return font;
}

double buttonWidth(const QString& text)
{
    return TextMeasure::width(text, buttonFont()) + 2 * buttonPadding;
}

} // namespace

AppOffer::AppOffer(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

AppOffer::~AppOffer()
{
    if (m_app && hookFilled(bool(m_services.notch), "results: the app offer", "notch"))
        m_services.notch->dismiss(this);
}

QUrl AppOffer::view()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Results/qml/AppOfferCard.qml"));
}

QString AppOffer::shortName(const QString& name)
{
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    static const QStringList makers{QStringLiteral("Google"), QStringLiteral("Microsoft"), QStringLiteral("Apple")};
    if (words.size() >= 2 && makers.contains(words.first()))
        return words.mid(1).join(u' ');
    return name;
}

bool AppOffer::answersFitOneRow(const QString& connectTitle)
{
    const double row = buttonWidth(QStringLiteral("Don't ask again")) + buttonWidth(QStringLiteral("Not today"))
                       + buttonWidth(connectTitle) + 2 * rowSpacing;
    return row <= cardWidth - cardInsets;
}

QDateTime AppOffer::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
}

QHash<QString, QDateTime> AppOffer::snoozes() const
{
    QHash<QString, QDateTime> out;
    if (!hookFilled(bool(m_services.preferences), "results: the app offer", "preferences"))
        return out;
    const QJsonDocument document =
        QJsonDocument::fromJson(m_services.preferences->stringValue(QString::fromLatin1(snoozesKey)).toUtf8());
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const double seconds = it.value().toDouble(std::nan(""));
        // Seconds since 1970, checked finite and in range before the date.
        if (!std::isfinite(seconds) || std::abs(seconds) > 1e11)
            continue;
        out.insert(it.key(), QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), Qt::UTC));
    }
    return out;
}

void AppOffer::saveSnoozes(const QHash<QString, QDateTime>& snoozes) const
{
    if (!hookFilled(bool(m_services.preferences), "results: the app offer", "preferences"))
        return;
    const QDateTime current = now();
    QJsonObject object;
    for (auto it = snoozes.cbegin(); it != snoozes.cend(); ++it) {
        if (it.value() > current)
            object.insert(it.key(), double(it.value().toMSecsSinceEpoch()) / 1000.0);
    }
    m_services.preferences->setString(QString::fromLatin1(snoozesKey),
                                      QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

bool AppOffer::shouldOffer(const QString& slug) const
{
    if (!m_services.accountLoaded || !m_services.accountLoaded())
        return false;
    ConnectedApps* apps = m_services.apps;
    if (!apps || !apps->catalogApp(slug) || apps->isConnected(slug))
        return false;
    if (m_app)
        return false;
    if (m_services.store && m_services.store->settings().declinedAppOffers.contains(slug))
        return false;
    const QHash<QString, QDateTime> snoozed = snoozes();
    const auto until = snoozed.constFind(slug);
    return until == snoozed.cend() || now() >= *until;
}

void AppOffer::show(const ConnectedApps::App& app)
{
    if (m_services.stayQuiet && m_services.stayQuiet())
        return;
    dropLife();
    m_app = app;
    m_examples = ConnectedApps::examples(app.slug, app.name);
    m_opening = false;
    m_failure.reset();
    m_logo = QImage();
    Q_EMIT changed();
    if (app.logo && hookFilled(bool(m_services.downloadLogo), "results: the app offer", "download logo"))
        loadLogo(*app.logo, app.slug);

    if (NotchPresenter* notch = m_services.notch) {
        QPointer<AppOffer> self(this);
        notch->present(this, view(), NotchPresenter::Slot::Suggestions, title(), [self] {
            if (self)
                self->clear();
        });
        m_life = notch->startLife(this, lifeSeconds, [self] {
            if (self)
                self->notNow();
        });
        Q_EMIT changed();
    }
    if (hookFilled(bool(m_services.cues), "results: the app offer", "cues"))
        m_services.cues->play(SoundCues::Cue::sparkle, 0.5);
    diagnosticLog(QStringLiteral("apps: offered ") + app.slug);
}

QCoro::Task<> AppOffer::loadLogo(QUrl url, QString slug)
{
    const QPointer<AppOffer> self(this);
    const std::optional<QImage> image = co_await m_services.downloadLogo(url);
    if (!self || !image || !m_app || m_app->slug != slug)
        co_return;
    m_logo = *image;
    Q_EMIT changed();
}

void AppOffer::dropLife()
{
    if (m_life && hookFilled(bool(m_services.notch), "results: the app offer", "notch"))
        m_services.notch->addLife(this, nullptr);
    if (m_life)
        m_life->deleteLater();
    m_life = nullptr;
}

void AppOffer::hide()
{
    m_app.reset();
    dropLife();
    if (hookFilled(bool(m_services.notch), "results: the app offer", "notch"))
        m_services.notch->dismiss(this);
    Q_EMIT changed();
}

void AppOffer::connectApp()
{
    if (!m_app || m_opening)
        return;
    m_opening = true;
    m_failure.reset();
    dropLife();
    Q_EMIT changed();
    [](QPointer<AppOffer> self, ConnectedApps::App app) -> QCoro::Task<> {
        QPointer<ConnectedApps> apps = self->m_services.apps;
        bool opened = false;
        if (apps)
            opened = co_await apps->connectApp(app, std::nullopt, std::nullopt);
        if (!self)
            co_return;
        if (opened) {
            self->m_opening = false;
            self->hide();
            co_return;
        }
        self->m_opening = false;
        self->m_failure = apps && apps->problem() ? *apps->problem() : QStringLiteral("Couldn't open the sign-in page.");
        Q_EMIT self->changed();
    }(QPointer<AppOffer>(this), *m_app);
}

void AppOffer::notNow()
{
    if (m_app) {
        QHash<QString, QDateTime> snoozed = snoozes();
        snoozed.insert(m_app->slug, now().addSecs(qint64(snoozeSeconds)));
        saveSnoozes(snoozed);
    }
    hide();
}

void AppOffer::never()
{
    if (m_app && hookFilled(bool(m_services.store), "results: the app offer", "store")) {
        Settings settings = m_services.store->settings();
        if (!settings.declinedAppOffers.contains(m_app->slug)) {
            settings.declinedAppOffers.append(m_app->slug);
            m_services.store->setSettings(settings);
        }
    }
    hide();
}

void AppOffer::clear()
{
    hide();
}

QString AppOffer::title() const
{
    return m_app ? QStringLiteral("Connect ") + OutsideText::isolated(m_app->name) + u'?' : QString();
}

QString AppOffer::connectTitle() const
{
    return m_app ? QStringLiteral("Connect ") + shortName(m_app->name) : QString();
}

QStringList AppOffer::exampleChips() const
{
    if (m_opening || m_failure)
        return {};
    QStringList out;
    for (const QString& example : m_examples)
        out.append(QStringLiteral("\u201C") + example + QStringLiteral("\u201D"));
    return out;
}

QString AppOffer::trailing() const
{
    return !m_opening && !m_failure ? QStringLiteral("now") : QString();
}

bool AppOffer::answersInOneRow() const
{
    return answersFitOneRow(connectTitle());
}

} // namespace vimsel
