/*
 * Gives QML a set of named colours that switch together between light and dark. No colour is
 * stored: a getter looks its entry up on each read, using one shared dark flag. Changing that flag
 * emits a single signal, which all the properties name as their notifier, so QML bindings read
 * their colours again. The flag follows the desktop through an event filter on the application,
 * and QML can also write it.
 */
#pragma once

#include "kit/Palette.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The meetings window's colours (`MeetingPalette.card` in QML): the shared
// palette's entries under the names the meeting page uses, in their dark
// values while the application's palette is a dark one.
class MeetingPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(QColor ink READ ink NOTIFY changed)
    Q_PROPERTY(QColor inkSecondary READ inkSecondary NOTIFY changed)
    Q_PROPERTY(QColor inkTertiary READ inkTertiary NOTIFY changed)
    Q_PROPERTY(QColor accentText READ accentText NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accentSoft READ accentSoft NOTIFY changed)
    Q_PROPERTY(QColor card READ card NOTIFY changed)
    Q_PROPERTY(QColor sunken READ sunken NOTIFY changed)
    Q_PROPERTY(QColor hairline READ hairline NOTIFY changed)
    Q_PROPERTY(QColor line READ line NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor darkInk READ darkInk NOTIFY changed)
    Q_PROPERTY(QColor white READ white NOTIFY changed)
    Q_PROPERTY(QColor videoBackdrop READ videoBackdrop NOTIFY changed)
    Q_PROPERTY(QColor videoTile READ videoTile NOTIFY changed)
    Q_PROPERTY(QColor blueSoft READ blueSoft NOTIFY changed)
    Q_PROPERTY(QColor blueInk READ blueInk NOTIFY changed)
    Q_PROPERTY(QColor blueText READ blueText NOTIFY changed)
    Q_PROPERTY(QColor greenInk READ greenInk NOTIFY changed)
    Q_PROPERTY(QColor peachSoft READ peachSoft NOTIFY changed)
    Q_PROPERTY(QColor rustInk READ rustInk NOTIFY changed)
    Q_PROPERTY(QColor brownInk READ brownInk NOTIFY changed)

public:
    explicit MeetingPalette(QObject* parent = nullptr);

    bool dark() const { return m_dark; }
    // Does nothing when the value is unchanged, so bindings are not evaluated again for nothing. A
    // value set here lasts until the next application palette change, which puts the desktop's
    // choice back.
    void setDark(bool dark);

    QColor ink() const { return resolve(Palette::Name::text); }
    QColor inkSecondary() const { return resolve(Palette::Name::text2); }
    QColor inkTertiary() const { return resolve(Palette::Name::muted); }
    QColor accentText() const { return resolve(Palette::Name::accentText); }
    QColor accent() const { return resolve(Palette::Name::accent); }
    QColor accentSoft() const { return resolve(Palette::Name::accentWash); }
    QColor card() const { return resolve(Palette::Name::card); }
    QColor sunken() const { return resolve(Palette::Name::sunken); }
    QColor hairline() const { return resolve(Palette::Name::line); }
    // Same entry as `hairline`, so the two cannot differ unless one is mapped elsewhere.
    QColor line() const { return resolve(Palette::Name::line); }
    QColor border() const { return resolve(Palette::Name::lineStrong); }
    QColor darkInk() const { return resolve(Palette::Name::ink); }
    QColor white() const { return resolve(Palette::Name::white); }
    // This and `videoTile` bypass `resolve` and take the light value in both modes, so they look
    // the same whichever way the flag stands.
    QColor videoBackdrop() const { return Palette::light(Palette::Name::darkCard); }
    QColor videoTile() const { return Palette::light(Palette::Name::darkRaised); }
    QColor blueSoft() const { return resolve(Palette::Name::skyFill); }
    QColor blueInk() const { return resolve(Palette::Name::skyInk); }
    QColor blueText() const { return resolve(Palette::Name::skyInkDark); }
    QColor greenInk() const { return resolve(Palette::Name::greenInk); }
    QColor peachSoft() const { return resolve(Palette::Name::peachFill); }
    QColor rustInk() const { return resolve(Palette::Name::peachInk); }
    QColor brownInk() const { return resolve(Palette::Name::peachInkDark); }

Q_SIGNALS:
    void changed();

protected:
    // Only watches: the event is passed on to the base class, which does not consume it, so the
    // application still handles its own palette change.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lookups that follow the mode go through here; a getter that skips it will not react to
    // `dark`.
    QColor resolve(Palette::Name name) const { return Palette::color(name, m_dark); }

    // The constructor's initializer replaces this default with the desktop's state.
    bool m_dark = false;
};

} // namespace vimsel
