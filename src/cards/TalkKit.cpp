#include "cards/TalkKit.h"

#include <QQmlEngine>

#include <algorithm>

namespace vimsel {

TalkKit* TalkKit::create(QQmlEngine*, QJSEngine*)
{
    return new TalkKit;
}

QVariantMap TalkKit::buttonLook(ButtonStyle style)
{
    const QColor none = Qt::transparent;
    QColor shadow = none;
    QColor text = ink();
    QColor edge = none;
    switch (style) {
    case ButtonStyle::Panel:
        text = white();
        edge = raisedEdge();
        break;
    case ButtonStyle::Primary:
    case ButtonStyle::Inverse:
        break;
    case ButtonStyle::Paper: {
        edge = paperEdge();
        shadow = ink();
        shadow.setAlphaF(0.06f);
        break;
    }
    }
    return {{QStringLiteral("text"), text},
            {QStringLiteral("fill"), buttonFill(style, false)},
            {QStringLiteral("pressedFill"), buttonFill(style, true)},
            {QStringLiteral("edge"), edge},
            {QStringLiteral("shadow"), shadow}};
}

QColor TalkKit::buttonFill(ButtonStyle style, bool pressed)
{
    switch (style) {
    case ButtonStyle::Panel:
        return pressed ? raisedEdge() : raisedFill();
    case ButtonStyle::Primary:
        return pressed ? accentOrangePressed() : accentOrange();
    case ButtonStyle::Inverse:
        return pressed ? pressedGrey() : white();
    case ButtonStyle::Paper:
        return pressed ? QColor::fromRgbF(0.94f, 0.94f, 0.94f) : white();
    }
    return white();
}

double TalkKit::buttonOpacity(bool enabled)
{
    return enabled ? 1.0 : 0.45;
}

QString TalkKit::kindText(const QString& text)
{
    return text.toUpper();
}

double TalkKit::keycapWidth(double textWidth)
{
    return std::max(20.0, textWidth + 10.0);
}

double TalkKit::chipBorder(bool selected)
{
    return selected ? 2.0 : 0.0;
}

} // namespace vimsel
