#include "cards/AnswerCard.h"

#include "kit/Graphemes.h"
#include "kit/surface/NotchCardPanel.h"
#include "kit/TextTrim.h"
#include "store/DiagnosticLog.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

namespace vimsel {

namespace {

QString upperFirst(const QString& text)
{
    const QString first = Graphemes::left(text, 1);
    return first.toUpper() + text.mid(first.size());
}

} // namespace

AnswerCard::AnswerCard(QQmlEngine& engine, platform::Clock& clock, OpenLink openLink, QObject* parent)
    : QObject(parent), m_engine(engine), m_clock(clock), m_openLink(std::move(openLink))
{
}

AnswerCard::~AnswerCard() = default;

void AnswerCard::open(const QString& title, const QRectF& display)
{
    m_title = title;
    m_items.clear();
    m_earlier.clear();
    m_saying.reset();
    m_sayingTimer.reset();
    m_display = display;
    if (!m_panel) {
        m_panel = std::make_unique<NotchCardPanel>(m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Cards/qml/AnswerCardView.qml")),
                                                   QVariantMap{{QStringLiteral("card"), QVariant::fromValue(this)}});
        m_panel->setOnResize([this](const QSizeF&) { position(); });
    }
    Q_EMIT changed();
    place();
    m_panel->show();
    m_panel->raise();
}

void AnswerCard::append(const QString& text, const std::optional<QUrl>& link)
{
    if (!isShown())
        return;
    const Item item{QUuid::createUuid(), text, link};
    m_items.append(item);
    if (m_items.size() > maxItems)
        m_earlier.append(m_items.takeFirst());
    m_saying = item.id;
    QPointer<AnswerCard> self(this);
    m_sayingTimer = m_clock.after(highlightSeconds, [self] {
        if (!self)
            return;
        self->m_saying.reset();
        Q_EMIT self->changed();
    });
    Q_EMIT changed();
    place();
}

void AnswerCard::close()
{
    if (m_panel)
        m_panel->hide();
    m_items.clear();
    m_earlier.clear();
    Q_EMIT changed();
}

void AnswerCard::openLink(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    const auto& link = m_items.at(index).link;
    if (link && opensLink(*link) && hookFilled(bool(m_openLink), "cards: the answer card", "open link"))
        m_openLink(*link);
}

bool AnswerCard::isShown() const
{
    return m_panel && m_panel->isVisible();
}

QString AnswerCard::kicker() const
{
    const qsizetype total = m_earlier.size() + m_items.size();
    if (total == 0)
        return QStringLiteral("Talk \u00b7 list");
    return QStringLiteral("Talk \u00b7 %1 option").arg(total) + (total == 1 ? QString() : QStringLiteral("s"));
}

QString AnswerCard::earlierLine() const
{
    if (m_earlier.isEmpty())
        return {};
    if (m_earlier.size() == 1)
        return QStringLiteral("1 \u00b7 ") + splitLabel(m_earlier.first().text).head;
    return QStringLiteral("1 to %1 \u00b7 earlier options").arg(m_earlier.size());
}

QString AnswerCard::footer() const
{
    return QStringLiteral("Stays until you close it. Esc and Clear close it too.");
}

QVariantList AnswerCard::rows() const
{
    QVariantList rows;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items.at(i);
        const Label label = splitLabel(item.text);
        const bool hasLink = item.link && opensLink(*item.link);
        rows.append(QVariantMap{
            {QStringLiteral("number"), static_cast<int>(m_earlier.size() + i + 1)},
            {QStringLiteral("head"), label.head},
            {QStringLiteral("detail"), label.detail.value_or(QString())},
            {QStringLiteral("hasDetail"), label.detail.has_value()},
            {QStringLiteral("hasLink"), hasLink},
            {QStringLiteral("link"), hasLink ? item.link->toString(QUrl::FullyEncoded) : QString()},
            {QStringLiteral("linkLabel"), hasLink ? linkLabel(*item.link) : QString()},
            {QStringLiteral("saying"), m_saying == item.id},
            {QStringLiteral("compact"), !m_earlier.isEmpty()},
        });
    }
    return rows;
}

AnswerCard::Label AnswerCard::splitLabel(const QString& text)
{
    const qsizetype at = text.indexOf(QStringLiteral(": "));
    if (at >= 0 && Graphemes::count(text.left(at)) <= 40) {
        const QString rest = trimmedSpaces(text.mid(at + 2));
        if (!rest.isEmpty())
            return {text.left(at), upperFirst(rest)};
    }
    return {text, std::nullopt};
}

QString AnswerCard::linkLabel(const QUrl& url)
{
    QString site = url.host().isEmpty() ? url.toString(QUrl::FullyEncoded) : url.host();
    site.remove(QStringLiteral("www."));
    const QStringList components = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString last = components.isEmpty() ? QString() : components.last();
    static const QRegularExpression extension(QStringLiteral("\\.[a-z0-9]{2,5}$"));
    static const QRegularExpression joiners(QStringLiteral("[-_+]+"));
    static const QRegularExpression letter(QStringLiteral("\\p{L}"), QRegularExpression::UseUnicodePropertiesOption);
    last.remove(extension);
    last.replace(joiners, QStringLiteral(" "));
    last = trimmedSpaces(last);
    if (Graphemes::count(last) > 2 && last.contains(letter))
        return site + QStringLiteral(" \u00b7 ") + Graphemes::left(upperFirst(last), 48);
    return site;
}

bool AnswerCard::opensLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QRectF AnswerCard::frame(const QRectF& display, const QSizeF& fit)
{
    const double height = std::min(display.height() - 40, fit.height());
    return {display.right() - cardWidth - 48 - 30, display.center().y() - height / 2, fit.width(), height};
}

void AnswerCard::place()
{
    position();
    // Once more after the view laid out its new content.
    QPointer<AnswerCard> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->position();
    });
}

void AnswerCard::position()
{
    if (!m_panel)
        return;
    const QSizeF fit = m_panel->fittingSize();
    if (fit.isEmpty())
        return;
    const QRect wanted = frame(m_display, fit).toAlignedRect();
    if (wanted != m_panel->geometry())
        m_panel->setGeometry(wanted);
}

} // namespace vimsel
