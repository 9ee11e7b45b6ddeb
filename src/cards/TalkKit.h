#pragma once

#include "kit/Palette.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace vimsel {

// The looks of the Talk panels' design kit: card, section label, close
// button, four button styles, key cap, chip, number disc and caret. The
// light values are the ones seen: the application keeps the light look.
class TalkKit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor cardFill READ cardFill CONSTANT)
    Q_PROPERTY(QColor raisedFill READ raisedFill CONSTANT)
    Q_PROPERTY(QColor raisedEdge READ raisedEdge CONSTANT)
    Q_PROPERTY(QColor labelCyan READ labelCyan CONSTANT)
    Q_PROPERTY(QColor closeGrey READ closeGrey CONSTANT)
    Q_PROPERTY(QColor accentOrange READ accentOrange CONSTANT)
    Q_PROPERTY(QColor caretOrange READ caretOrange CONSTANT)
    Q_PROPERTY(QColor pressedGrey READ pressedGrey CONSTANT)
    Q_PROPERTY(QColor paperEdge READ paperEdge CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)

public:
    enum class ButtonStyle { Panel, Primary, Inverse, Paper };
    Q_ENUM(ButtonStyle)

    static TalkKit* create(QQmlEngine*, QJSEngine*);

    using Name = Palette::Name;

    static QColor cardFill() { return Palette::light(Name::cardFill); }
    static QColor raisedFill() { return Palette::light(Name::raisedFill); }
    static QColor raisedEdge() { return Palette::light(Name::edge); }
    static QColor labelCyan() { return Palette::light(Name::cyan); }
    static QColor closeGrey() { return Palette::light(Name::mutedText); }
    static QColor accentOrange() { return Palette::light(Name::accent); }
    static QColor accentOrangePressed() { return Palette::light(Name::accentDeep); }
    static QColor caretOrange() { return Palette::light(Name::accentInk); }
    static QColor pressedGrey() { return Palette::light(Name::softText); }
    static QColor paperEdge() { return Palette::light(Name::divider); }
    static QColor ink() { return Palette::light(Name::ink); }
    static QColor white() { return Palette::light(Name::white); }

    // A button style's look: "text", "fill", "pressedFill", "edge" (colours;
    // transparent for none) and "shadow" (a colour, transparent for none).
    Q_INVOKABLE static QVariantMap buttonLook(ButtonStyle style);
    // The fill a button shows in that state.
    Q_INVOKABLE static QColor buttonFill(ButtonStyle style, bool pressed);
    // 1 when enabled, 0.45 when disabled.
    Q_INVOKABLE static double buttonOpacity(bool enabled);
    // A section label: the text in capitals.
    Q_INVOKABLE static QString kindText(const QString& text);
    // The key cap's width for a text of that width: 5 pt each side, at least 20.
    Q_INVOKABLE static double keycapWidth(double textWidth);
    // The chip's inner border: 2 pt when selected, none otherwise.
    Q_INVOKABLE static double chipBorder(bool selected);
};

} // namespace vimsel
