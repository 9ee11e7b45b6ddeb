/*
 * Gives QML one object from which the welcome window's colours are read by role. Each colour
 * getter hands a fixed palette name and the current m_dark to color(), so no colour is stored and
 * flipping that flag is enough to change what the getters return. setDark() then emits the one
 * signal the changing properties share, and QML bindings read their values again. C++ reaches the
 * object through shared() and QML through create(), and both get the same instance. The static
 * helpers for the typeface, key names and caret do not depend on the appearance.
 */
#pragma once

#include "kit/BrandFonts.h"
#include "kit/Palette.h"
#include "onboarding/WelcomeProgress.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

#include <cmath>

namespace vimsel {

// The welcome window's colours by role, in the light or the dark
// appearance, from the one palette; every paired colour follows `dark`
// (`WelcomeLook.accent` in `import Vimsel.Onboarding`).
class WelcomeLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QString brandFamily READ brandFamily CONSTANT)
    Q_PROPERTY(QColor paper READ paper NOTIFY changed)
    Q_PROPERTY(QColor dots READ dots NOTIFY changed)
    Q_PROPERTY(QColor ink READ ink NOTIFY changed)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accentText READ accentText NOTIFY changed)
    Q_PROPERTY(QColor accentWash READ accentWash NOTIFY changed)
    Q_PROPERTY(QColor card READ card NOTIFY changed)
    Q_PROPERTY(QColor hairline READ hairline NOTIFY changed)
    Q_PROPERTY(QColor softLine READ softLine NOTIFY changed)
    Q_PROPERTY(QColor strongLine READ strongLine NOTIFY changed)
    Q_PROPERTY(QColor grey READ grey NOTIFY changed)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY changed)
    Q_PROPERTY(QColor mutedText READ mutedText NOTIFY changed)
    Q_PROPERTY(QColor shadowInk READ shadowInk NOTIFY changed)
    Q_PROPERTY(QColor doneGreen READ doneGreen NOTIFY changed)
    Q_PROPERTY(QColor doneWash READ doneWash NOTIFY changed)
    Q_PROPERTY(QColor warningText READ warningText NOTIFY changed)
    Q_PROPERTY(QColor warningBody READ warningBody NOTIFY changed)
    Q_PROPERTY(QColor warningWash READ warningWash NOTIFY changed)
    Q_PROPERTY(QColor caret READ caret NOTIFY changed)
    Q_PROPERTY(QColor bubble READ bubble NOTIFY changed)
    Q_PROPERTY(QColor butter READ butter NOTIFY changed)
    Q_PROPERTY(QColor stageKeyEdge READ stageKeyEdge NOTIFY changed)
    Q_PROPERTY(QColor stageKeyName READ stageKeyName NOTIFY changed)
    Q_PROPERTY(QColor skyFill READ skyFill NOTIFY changed)
    Q_PROPERTY(QColor skyInk READ skyInk NOTIFY changed)
    Q_PROPERTY(QColor allowedFill READ allowedFill NOTIFY changed)
    Q_PROPERTY(QColor allowedInk READ allowedInk NOTIFY changed)
    Q_PROPERTY(QColor white READ white NOTIFY changed)
    Q_PROPERTY(QColor fixedInk READ fixedInk NOTIFY changed)

public:
    // The process's one look, which follows the desktop's appearance.
    static WelcomeLook& shared()
    {
        // Built on the first call and not deleted here, so no destructor runs for it at exit and a
        // reference taken early stays valid.
        static WelcomeLook* look = new WelcomeLook;
        return *look;
    }
    // The engine calls this factory because the constructor is private. Both arguments go unused,
    // as the object belongs to no single engine.
    static WelcomeLook* create(QQmlEngine*, QJSEngine*)
    {
        // A QML engine takes ownership of a singleton it gets from a factory, and would delete it
        // on its own teardown. Marking it as C++ owned keeps the reference from shared() valid
        // after an engine is gone.
        QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
        return &shared();
    }

    // The property has no setter for QML to use; the flag changes through setDark() from C++.
    bool dark() const { return m_dark; }
    // The brand typeface once registered, else the interface face.
    static QString brandFamily()
    {
        // The qualifier is needed, since a bare brandFamily in this class names the method. The
        // property is CONSTANT, so bindings do not follow a later registration: register the fonts
        // before QML first reads it.
        return QString::fromLatin1(brandFontsRegistered() ? vimsel::brandFamily : interfaceFamily);
    }
    // Wraps the free function so that QML can call it.
    Q_INVOKABLE static QString keyName(const QString& symbol) { return keyCapName(symbol); }
    // Every caret blinks in step: on for the first half of each second
    // counted from 2001-01-01 UTC, off for the second.
    Q_INVOKABLE static bool caretOn(double msSinceEpoch)
    {
        // 600 ms after the reference instant, seconds is 0.6 and floor(1.2) is 1, which is odd, so
        // the caret is off. Rounding down rather than towards zero keeps the rhythm before that
        // instant too: -0.3 s gives -1, also off.
        const double seconds = msSinceEpoch / 1000.0 - 978307200.0;
        return qint64(std::floor(seconds * 2)) % 2 == 0;
    }
    void setDark(bool dark)
    {
        // An unchanged value emits nothing, which spares every bound colour a needless new
        // reading.
        if (dark == m_dark)
            return;
        // Stored before the signal, because directly connected handlers read the getters while it
        // is being emitted.
        m_dark = dark;
        Q_EMIT changed();
    }

    QColor paper() const { return color(Palette::Name::page); }
    // Takes the divider entry; the palette's dot entry goes to grey().
    QColor dots() const { return color(Palette::Name::divider); }
    // Takes the palette's text entry; the entry named ink goes to shadowInk() and fixedInk().
    QColor ink() const { return color(Palette::Name::text); }
    QColor onAccent() const { return color(Palette::Name::onAccent); }
    QColor accent() const { return color(Palette::Name::accent); }
    QColor accentText() const { return color(Palette::Name::accentText); }
    QColor accentWash() const { return color(Palette::Name::accentWash); }
    QColor card() const { return color(Palette::Name::card); }
    QColor hairline() const { return color(Palette::Name::line); }
    QColor softLine() const { return color(Palette::Name::selected); }
    QColor strongLine() const { return color(Palette::Name::lineStrong); }
    QColor grey() const { return color(Palette::Name::dot); }
    QColor secondaryText() const { return color(Palette::Name::text2); }
    QColor mutedText() const { return color(Palette::Name::muted); }
    QColor shadowInk() const { return color(Palette::Name::ink); }
    // Shares greenInk with allowedInk(), so a change to that palette entry shows in both roles.
    QColor doneGreen() const { return color(Palette::Name::greenInk); }
    QColor doneWash() const { return color(Palette::Name::greenFill); }
    QColor warningText() const { return color(Palette::Name::peachInk); }
    QColor warningBody() const { return color(Palette::Name::peachInkDark); }
    QColor warningWash() const { return color(Palette::Name::peachFill); }
    QColor caret() const { return color(Palette::Name::accentInk); }
    QColor bubble() const { return color(Palette::Name::darkCard); }
    QColor butter() const { return color(Palette::Name::yellowPaper); }
    QColor stageKeyEdge() const { return color(Palette::Name::khaki); }
    QColor stageKeyName() const { return color(Palette::Name::yellowInkDark); }
    QColor skyFill() const { return color(Palette::Name::skyFill); }
    QColor skyInk() const { return color(Palette::Name::skyInk); }
    QColor allowedFill() const { return color(Palette::Name::greenPaper); }
    QColor allowedInk() const { return color(Palette::Name::greenInk); }
    QColor white() const { return color(Palette::Name::white); }
    QColor fixedInk() const { return color(Palette::Name::ink); }

Q_SIGNALS:
    void changed();

private:
    // Only the one shared look: QML takes it through create().
    WelcomeLook() = default;
    QColor color(Palette::Name name) const { return Palette::color(name, m_dark); }

    // Light until setDark(true); a setDark(false) before that emits nothing.
    bool m_dark = false;
};

} // namespace vimsel
