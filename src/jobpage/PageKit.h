#pragma once

#include "kit/Palette.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// What the job page's views read: the palette's light values (the page is
// always drawn light), the two type faces and Reduce Motion.
class PageKit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor paper READ paper CONSTANT)
    Q_PROPERTY(QColor card READ card CONSTANT)
    Q_PROPERTY(QColor cardPressed READ cardPressed CONSTANT)
    Q_PROPERTY(QColor tile READ tile CONSTANT)
    Q_PROPERTY(QColor line READ line CONSTANT)
    Q_PROPERTY(QColor lineStrong READ lineStrong CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor inkSoft READ inkSoft CONSTANT)
    Q_PROPERTY(QColor inkMuted READ inkMuted CONSTANT)
    Q_PROPERTY(QColor link READ link CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentPressed READ accentPressed CONSTANT)
    Q_PROPERTY(QColor accentTint READ accentTint CONSTANT)
    Q_PROPERTY(QColor accentEdge READ accentEdge CONSTANT)
    Q_PROPERTY(QColor onAccent READ onAccent CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor ring READ ring CONSTANT)
    Q_PROPERTY(QColor skyFill READ skyFill CONSTANT)
    Q_PROPERTY(QColor skyMark READ skyMark CONSTANT)
    Q_PROPERTY(QColor skyInk READ skyInk CONSTANT)
    Q_PROPERTY(QColor butterFill READ butterFill CONSTANT)
    Q_PROPERTY(QColor butterMark READ butterMark CONSTANT)
    Q_PROPERTY(QColor butterInk READ butterInk CONSTANT)
    Q_PROPERTY(QColor mintFill READ mintFill CONSTANT)
    Q_PROPERTY(QColor mintMark READ mintMark CONSTANT)
    Q_PROPERTY(QColor mintInk READ mintInk CONSTANT)
    Q_PROPERTY(QColor mintDeep READ mintDeep CONSTANT)
    Q_PROPERTY(QColor peachFill READ peachFill CONSTANT)
    Q_PROPERTY(QColor peachMark READ peachMark CONSTANT)
    Q_PROPERTY(QColor peachInk READ peachInk CONSTANT)
    Q_PROPERTY(QString systemFamily READ systemFamily CONSTANT)
    Q_PROPERTY(QString brandFamily READ brandFamily CONSTANT)

public:
    using Name = Palette::Name;
    using QObject::QObject;

    static QColor paper() { return Palette::light(Name::page); }
    static QColor card() { return Palette::light(Name::card); }
    static QColor cardPressed() { return Palette::light(Name::hover); }
    static QColor tile() { return Palette::light(Name::sunken); }
    static QColor line() { return Palette::light(Name::line); }
    static QColor lineStrong() { return Palette::light(Name::lineStrong); }
    static QColor ink() { return Palette::light(Name::ink); }
    static QColor inkSoft() { return Palette::light(Name::text2); }
    static QColor inkMuted() { return Palette::light(Name::muted); }
    static QColor link() { return Palette::light(Name::accentText); }
    static QColor accent() { return Palette::light(Name::accent); }
    static QColor accentPressed() { return Palette::light(Name::accentHover); }
    static QColor accentTint() { return Palette::light(Name::accentWash); }
    static QColor accentEdge() { return Palette::light(Name::accentInk); }
    static QColor onAccent() { return Palette::light(Name::onAccent); }
    static QColor green() { return Palette::light(Name::success); }
    static QColor ring() { return Palette::light(Name::dot); }
    static QColor skyFill() { return Palette::light(Name::skyFill); }
    static QColor skyMark() { return Palette::light(Name::skyInk); }
    static QColor skyInk() { return Palette::light(Name::skyInkDark); }
    static QColor butterFill() { return Palette::light(Name::yellowPaper); }
    static QColor butterMark() { return Palette::light(Name::yellowInk); }
    static QColor butterInk() { return Palette::light(Name::yellowInkDark); }
    static QColor mintFill() { return Palette::light(Name::greenPaper); }
    static QColor mintMark() { return Palette::light(Name::greenInk); }
    static QColor mintInk() { return Palette::light(Name::greenInkDark); }
    static QColor mintDeep() { return Palette::light(Name::greenInkDeep); }
    static QColor peachFill() { return Palette::light(Name::peachFill); }
    static QColor peachMark() { return Palette::light(Name::peachInk); }
    static QColor peachInk() { return Palette::light(Name::peachInkDark); }

    static QString systemFamily();
    // The brand face once registered, else the system face.
    static QString brandFamily();
    // Read as a block first shows.
    Q_INVOKABLE static bool reduceMotion();

    // A sticky tone's "fill", "text" and "mark" colours by its name.
    Q_INVOKABLE static QVariantMap tone(const QString& name);
    // Page text through the inline Markdown reader, as styled text.
    Q_INVOKABLE static QString inlineText(const QString& text);
    Q_INVOKABLE static bool mentionsUncheckedSource(const QString& text);
    Q_INVOKABLE static QString ticketSymbol(const QString& kind);
    Q_INVOKABLE static QString countdownText(const QDateTime& target, const QDateTime& now);
    Q_INVOKABLE static QString linkHost(const QUrl& url);
    Q_INVOKABLE static QString linkAddress(const QUrl& url);
    Q_INVOKABLE static QString formatChartValue(double value);
    // A chart point ("label", "value", "text") as the footer shows it.
    Q_INVOKABLE static QString chartPointText(const QVariant& point);
    // A receipt block's last row: "caption" and "text" (empty for none).
    Q_INVOKABLE static QVariantMap receiptTotal(const QVariantMap& receipt);
};

} // namespace vimsel
