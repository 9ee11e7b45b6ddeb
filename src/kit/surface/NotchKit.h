#pragma once

#include "kit/Palette.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace vimsel {

// What the notch kit's views read: the palette in the current scheme, the
// button kinds' looks and the fold tab's texts. One instance per process.
class NotchKit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QColor cardFill READ cardFill NOTIFY darkChanged)
    Q_PROPERTY(QColor raisedFill READ raisedFill NOTIFY darkChanged)
    Q_PROPERTY(QColor edge READ edge NOTIFY darkChanged)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor softText READ softText CONSTANT)
    Q_PROPERTY(QColor mutedText READ mutedText CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentHover READ accentHover NOTIFY darkChanged)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor sky READ sky CONSTANT)
    Q_PROPERTY(QColor peach READ peach CONSTANT)
    Q_PROPERTY(QColor mint READ mint CONSTANT)
    Q_PROPERTY(QColor brand READ brand NOTIFY darkChanged)
    Q_PROPERTY(QColor cardBorder READ cardBorder NOTIFY darkChanged)
    Q_PROPERTY(QString titleFamily READ titleFamily CONSTANT)

public:
    static NotchKit& shared();
    static NotchKit* create(QQmlEngine*, QJSEngine*);

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);

    QColor cardFill() const { return color(Palette::Name::cardFill); }
    QColor raisedFill() const { return color(Palette::Name::raisedFill); }
    QColor edge() const { return color(Palette::Name::edge); }
    QColor white() const { return color(Palette::Name::white); }
    QColor softText() const { return color(Palette::Name::softText); }
    QColor mutedText() const { return color(Palette::Name::mutedText); }
    QColor accent() const { return color(Palette::Name::accent); }
    QColor accentHover() const { return color(Palette::Name::accentHover); }
    QColor ink() const { return color(Palette::Name::ink); }
    QColor sky() const { return color(Palette::Name::sky); }
    QColor peach() const { return color(Palette::Name::peach); }
    QColor mint() const { return color(Palette::Name::mint); }
    QColor brand() const { return color(Palette::Name::brand); }
    // The card's hairline: the edge colour when dark, else white at 8 %.
    QColor cardBorder() const;
    // The brand face when its fonts are registered, else the system font.
    QString titleFamily() const;

    // A button kind's look: "fontSize", "weight" (Font weights), "height",
    // "radius", "padding", "text", "fill", "hoverFill", "border" (a colour,
    // transparent for none). `kind` is "panel", "primary", "white" or "chip".
    Q_INVOKABLE QVariantMap buttonLook(const QString& kind) const;
    // The fill of a button in that state; a disabled one never shows hover.
    Q_INVOKABLE QColor buttonFill(const QString& kind, bool hover, bool enabled) const;
    // Pressed dims to 0.82, disabled to 0.45; both multiply.
    Q_INVOKABLE static double buttonOpacity(bool pressed, bool enabled);

    Q_INVOKABLE static QString foldTabCount(int folded);
    Q_INVOKABLE static QString foldTabLabels(const QStringList& labels);
    Q_INVOKABLE static QString foldTabAccessibleName(const QStringList& labels);
    Q_INVOKABLE static QString dialLabel(int done, int steps, bool failed, bool ticks);

Q_SIGNALS:
    void darkChanged();
    void reduceMotionChanged();

private:
    explicit NotchKit(QObject* parent = nullptr);
    QColor color(Palette::Name name) const { return Palette::color(name, m_dark); }

    bool m_dark = true;
    bool m_reduceMotion = false;
};

} // namespace vimsel
