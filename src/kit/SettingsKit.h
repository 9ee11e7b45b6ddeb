#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace vimsel {

// Every decision of the settings control kit that is not plain drawing:
// the tones, which segment is selected, paddings by state, which input a
// field takes, the jump bar, button opacities, and application names. The
// kit's QML (`SettingsKit.toneFill("mint")`) only draws what it says.
class SettingsKit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString brandFamily READ brandFamily CONSTANT)

public:
    using QObject::QObject;

    // The pills' and badges' tones: "mint", "accent", "peach", "sky",
    // "butter", "grey" (anything else reads as grey).
    static QStringList tones();
    Q_INVOKABLE static QColor toneFill(const QString& tone);
    Q_INVOKABLE static QColor toneText(const QString& tone);
    // Only a grey badge has a border (the divider colour).
    Q_INVOKABLE static QColor badgeBorder(const QString& tone);
    Q_INVOKABLE static int badgePadding(bool small) { return small ? 6 : 8; }
    Q_INVOKABLE static int badgeHeight(bool small) { return small ? 16 : 20; }

    // A segment is selected when its value equals the selection: none, or
    // several, may be.
    Q_INVOKABLE static bool segmentSelected(const QVariant& value, const QVariant& selection);
    Q_INVOKABLE static int segmentPadding(bool compact) { return compact ? 9 : 12; }
    // Primary text when selected; secondary when not and badged; else row text.
    Q_INVOKABLE static QColor segmentTitleColor(bool selected, bool badged);

    // The jump bar: compact segments from 6 entries on; its selection is
    // the last jump, else the first entry.
    Q_INVOKABLE static bool jumpCompact(int entries) { return entries > 5; }
    Q_INVOKABLE static QString jumpSelection(const QString& jumped, const QStringList& jump);

    // "secure", "lines" (grows within its lines) or "line": secure wins.
    Q_INVOKABLE static QString fieldInput(bool secure, bool lines);
    // The grey text of an empty field: the prompt, else the placeholder.
    Q_INVOKABLE static QString fieldPrompt(const QString& prompt, const QString& placeholder)
    {
        return prompt.isEmpty() ? placeholder : prompt;
    }
    // 8 points above and below whenever lines are given, secure or not.
    Q_INVOKABLE static int fieldVerticalPadding(bool lines) { return lines ? 8 : 0; }

    // A row's padding and least height: 14 × 10 and 48, tight 12 × 7 and 36.
    Q_INVOKABLE static int rowHorizontalPadding(bool tight) { return tight ? 12 : 14; }
    Q_INVOKABLE static int rowVerticalPadding(bool tight) { return tight ? 7 : 10; }
    Q_INVOKABLE static int rowMinHeight(bool tight) { return tight ? 36 : 48; }
    // The detail line shows only when there is text.
    Q_INVOKABLE static bool showsDetail(const QString& detail) { return !detail.isEmpty(); }
    // A group's header line shows for a title or a trailing view.
    Q_INVOKABLE static bool groupHeader(const QString& title, bool trailing) { return !title.isEmpty() || trailing; }
    // A tag's trailing padding: 4 beside its remove button, else 9.
    Q_INVOKABLE static int tagTrailingPadding(bool removable) { return removable ? 4 : 9; }

    // "button", "primary" or "link": 45 % when disabled; pressed, the
    // primary dims to 80 %, the link to 60 % (the plain button fills
    // instead).
    Q_INVOKABLE static double buttonOpacity(const QString& style, bool enabled, bool pressed);
    // The brand's filled button by state, from its look: "opacity",
    // "fillOpacity", "paddingX" and "paddingY".
    Q_INVOKABLE static QVariantMap prominentLook(bool enabled, bool pressed);

    // The application's name by desktop-entry id (or a known macOS id),
    // else the id as given.
    Q_INVOKABLE static QString appDisplayName(const QString& id);
    // "Delete " + the item's name: the delete button's help.
    Q_INVOKABLE static QString deleteHelp(const QString& name) { return QStringLiteral("Delete ") + name; }

    // A picker's pop-up: as wide as its widest entry (`options` of {title})
    // in `font`, at least the picker's width, at most the window's less a
    // margin on each side.
    Q_INVOKABLE static int popupEntryPadding() { return 12; }
    Q_INVOKABLE static int popupMargin() { return 8; }
    Q_INVOKABLE static qreal popupWidth(const QVariantList& options, const QFont& font, qreal pickerWidth,
                                        qreal windowWidth);

    // Moves `item` among its siblings so that the keyboard order follows
    // their "tabOrder" numbers: a list view makes its rows in any order.
    Q_INVOKABLE static void keepTabOrder(QQuickItem* item);

    QString brandFamily() const;
};

} // namespace vimsel
