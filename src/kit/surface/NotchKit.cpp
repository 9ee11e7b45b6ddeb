/*
 * Holds the scheme and motion settings that the views share, and answers their questions about
 * colours, button looks and texts. C++ and QML reach the same object, through shared() and
 * create(), so a change made on one side is seen on the other. Colours are looked up on each read
 * instead of being stored, and darkChanged tells bindings to read again.
 */
#include "kit/surface/NotchKit.h"

#include "kit/surface/JobDial.h"
#include "kit/BrandFonts.h"

#include <QFont>
#include <QQmlEngine>

namespace vimsel {

NotchKit::NotchKit(QObject* parent)
    : QObject(parent)
{
}

NotchKit& NotchKit::shared()
{
    // Made on first use and never deleted, so references to it hold until the process ends.
    static NotchKit* kit = new NotchKit;
    return *kit;
}

NotchKit* NotchKit::create(QQmlEngine*, QJSEngine*)
{
    NotchKit* kit = &shared();
    // Without this the QML engine would take the singleton as its own and delete it when the
    // engine goes, though C++ code still uses it.
    QQmlEngine::setObjectOwnership(kit, QQmlEngine::CppOwnership);
    return kit;
}

void NotchKit::setDark(bool dark)
{
    // Setting the same value again emits nothing, which spares the bindings a needless update.
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT darkChanged();
}

void NotchKit::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    Q_EMIT reduceMotionChanged();
}

QColor NotchKit::cardBorder() const
{
    // 0.08 * 255 is 20.4, so the alpha is 20.
    return m_dark ? edge() : QColor(255, 255, 255, qRound(0.08 * 255));
}

QString NotchKit::titleFamily() const
{
    // Only the family is taken from this font; the size and weight serve to ask for it.
    return brandFont(17, FontWeight::Bold).family();
}

QVariantMap NotchKit::buttonLook(const QString& kind) const
{
    const bool chip = kind == QLatin1String("chip");
    const bool bordered = chip || kind == QLatin1String("panel");
    // The starting colours serve "panel" and "chip", and also any unknown kind, which then looks
    // like "panel" without its border.
    QColor text = white(), fill = raisedFill(), hoverFill = edge();
    if (kind == QLatin1String("primary")) {
        text = ink();
        fill = accent();
        hoverFill = accentHover();
    } else if (kind == QLatin1String("white")) {
        text = ink();
        fill = white();
        hoverFill = softText();
    }
    return {
        {QStringLiteral("fontSize"), chip ? 12 : 13},
        {QStringLiteral("weight"), chip ? int(QFont::Medium) : int(QFont::DemiBold)},
        {QStringLiteral("height"), chip ? 28 : 32},
        {QStringLiteral("radius"), chip ? 14 : 10},
        {QStringLiteral("padding"), chip ? 10 : 14},
        {QStringLiteral("text"), text},
        {QStringLiteral("fill"), fill},
        {QStringLiteral("hoverFill"), hoverFill},
        {QStringLiteral("border"), bordered ? edge() : QColor(Qt::transparent)},
    };
}

QColor NotchKit::buttonFill(const QString& kind, bool hover, bool enabled) const
{
    const QVariantMap look = buttonLook(kind);
    return (hover && enabled ? look.value(QStringLiteral("hoverFill")) : look.value(QStringLiteral("fill")))
        .value<QColor>();
}

double NotchKit::buttonOpacity(bool pressed, bool enabled)
{
    // A button both pressed and disabled gets 0.82 * 0.45 = 0.369.
    return (pressed ? 0.82 : 1.0) * (enabled ? 1.0 : 0.45);
}

QString NotchKit::foldTabCount(int folded)
{
    return QStringLiteral("%1 more").arg(folded);
}

QString NotchKit::foldTabLabels(const QStringList& labels)
{
    // At most the first three labels are shown; a shorter list is joined whole.
    return labels.mid(0, 3).join(QStringLiteral(" · "));
}

QString NotchKit::foldTabAccessibleName(const QStringList& labels)
{
    // The labels are appended after arg() has run, so a "%1" inside a label stays as it is. Unlike
    // the visible text, this names all of them.
    return QStringLiteral("%1 more cards: ").arg(labels.size()) + labels.join(QStringLiteral(", "));
}

QString NotchKit::dialLabel(int done, int steps, bool failed, bool ticks)
{
    // The label depends on the counts and flags alone; the rectangle is there only because
    // JobDial::of() needs one.
    return JobDial::of(done, steps, failed, ticks, QRectF(0, 0, 62, 56)).accessibilityLabel;
}

} // namespace vimsel
