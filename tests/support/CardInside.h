#pragma once

#include <QAccessible>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace vimsel::test {

// What is wrong with how a card draws its content, one line per fault:
// - an item drawn outside the card's shape (not cut by a clipping item
//   inside it) or outside the window;
// - a text elided, cut to fewer lines or running past its own width;
// - a stock Qt Quick button or box (grey on a dark card) where the card
//   kit has its own;
// - a click area no screen reader can name (no named button, box or
//   link on it or around it);
// - a symbol drawn as a character of a font (arrows, dingbats,
//   pictographs) instead of the app's own icon set;
// - ink in the window's own pixels outside the card and past its shadow.
// Empty when the card is drawn inside itself; a card not shown (hidden, at
// any opacity below full, of no size) is a fault, so that nothing passes
// for want of being drawn. Its layouts are laid out first.
class CardInside {
public:
    static QStringList problems(QQuickItem* card)
    {
        QStringList found;
        for (const QQuickItem* at = card; at; at = at->parentItem()) {
            if (!at->isVisible() || at->opacity() < 0.99)
                return {describe(card) + QStringLiteral(" is not shown in full")};
        }
        if (card->width() <= 0 || card->height() <= 0 || !card->window())
            return {describe(card) + QStringLiteral(" has no size")};
        polish(card);
        const QRectF shape = scene(card).adjusted(-0.5, -0.5, 0.5, 0.5);
        const QRectF window(0, 0, card->window()->width() + 0.5, card->window()->height() + 0.5);
        if (!window.contains(scene(card)))
            found << describe(card) + QStringLiteral(" is larger than its window");
        walk(card, shape, false, found);
        checkPixels(card, found);
        return found;
    }

private:
    // Layouts and positioners place their items when polished: children
    // first, so that each parent measures placed children.
    static void polish(QQuickItem* item)
    {
        for (QQuickItem* child : item->childItems())
            polish(child);
        item->ensurePolished();
    }

    static QRectF scene(const QQuickItem* item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    static QString describe(const QQuickItem* item)
    {
        QStringList names;
        for (const QQuickItem* at = item; at && names.size() < 3; at = at->parentItem()) {
            const QString name = at->objectName();
            names << (name.isEmpty() ? QString::fromLatin1(at->metaObject()->className()) : name);
        }
        const QRectF rect = scene(item);
        QString line = names.join(QStringLiteral(" in "));
        const QVariant text = item->property("text");
        if (item->inherits("QQuickText") && text.isValid())
            line += QStringLiteral(" \"") + text.toString().left(40) + u'"';
        return line + QStringLiteral(" at %1,%2 %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    }

    static void walk(QQuickItem* item, const QRectF& shape, bool clipped, QStringList& found)
    {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        const bool drawn = item->width() > 0 && item->height() > 0;
        if (drawn && !clipped && !shape.contains(scene(item)))
            found << describe(item) + QStringLiteral(" stands outside its card");
        if (item->inherits("QQuickText"))
            checkText(item, found);
        if (item->inherits("QQuickAbstractButton"))
            found << describe(item) + QStringLiteral(" is a stock button, not the card kit's");
        if (item->inherits("QQuickMouseArea") && item->isEnabled() && drawn && !named(item))
            found << describe(item) + QStringLiteral(" takes clicks with no name for screen readers");
        for (QQuickItem* child : item->childItems())
            walk(child, shape, clipped || (item->clip() && shape.contains(scene(item))), found);
    }

    // How far a card's shadow reaches past its shape.
    static constexpr qreal shadowReach = 24;

    // The window as drawn: a pixel past the card's shadow that stands out
    // from the window's clear colour is ink drawn outside the card.
    static void checkPixels(QQuickItem* card, QStringList& found)
    {
        const QImage grabbed = card->window()->grabWindow();
        if (grabbed.isNull()) {
            found << describe(card) + QStringLiteral("'s window could not be read");
            return;
        }
        // A grab without alpha shows a see-through window over black.
        QRgb clear = qPremultiply(card->window()->color().rgba());
        if (!grabbed.hasAlphaChannel())
            clear = qRgb(qRed(clear), qGreen(clear), qBlue(clear));
        const QImage drawn = grabbed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const qreal ratio = drawn.devicePixelRatio();
        const QRectF reach = scene(card).adjusted(-shadowReach, -shadowReach, shadowReach, shadowReach);
        int outside = 0;
        QPoint first;
        for (int y = 0; y < drawn.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb pixel = line[x];
                const int apart = std::max({std::abs(qAlpha(pixel) - qAlpha(clear)), std::abs(qRed(pixel) - qRed(clear)),
                                            std::abs(qGreen(pixel) - qGreen(clear)),
                                            std::abs(qBlue(pixel) - qBlue(clear))});
                if (apart <= 100 || reach.contains(QPointF(x + 0.5, y + 0.5) / ratio))
                    continue;
                if (outside++ == 0)
                    first = QPoint(x, y);
            }
        }
        if (outside > 0)
            found << describe(card) + QStringLiteral(" has %1 pixels of ink outside it, the first at %2,%3")
                                          .arg(outside).arg(first.x()).arg(first.y());
    }

    static void checkText(QQuickItem* text, QStringList& found)
    {
        if (text->property("truncated").toBool())
            found << describe(text) + QStringLiteral(" is cut short");
        const bool wraps = text->property("wrapMode").toInt() != 0;
        if (!wraps && text->width() > 0 && text->property("contentWidth").toReal() > text->width() + 1)
            found << describe(text) + QStringLiteral(" runs past its width");
        for (const char32_t c : text->property("text").toString().toUcs4()) {
            if ((c >= 0x2190 && c <= 0x2BFF) || (c >= 0x1F000 && c <= 0x1FAFF)) {
                found << describe(text) + QStringLiteral(" draws a symbol as text (U+%1)").arg(uint(c), 4, 16, QLatin1Char('0'));
                break;
            }
        }
    }

    // The area, or an item holding it within three levels, is a named
    // button, box, radio button, link or grip for assistive technology.
    static bool named(QQuickItem* area)
    {
        int levels = 0;
        for (QQuickItem* at = area; at && levels < 4; at = at->parentItem(), ++levels) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(at);
            if (!face)
                continue;
            const QAccessible::Role role = face->role();
            const bool control = role == QAccessible::Button || role == QAccessible::CheckBox
                || role == QAccessible::RadioButton || role == QAccessible::Link || role == QAccessible::PageTab
                || role == QAccessible::Grip;
            if (control && !face->text(QAccessible::Name).isEmpty())
                return true;
        }
        return false;
    }
};

} // namespace vimsel::test
