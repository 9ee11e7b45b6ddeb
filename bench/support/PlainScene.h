#pragma once

// What a Qt Quick view draws, read off its items, and a scene of plain Qt
// Quick items that draws the same: the same texts at the same places in
// the same sizes, weights and colours, the same filled or bordered boxes,
// a glyph of the same size for each drawn symbol or picture, and as many
// fields and click areas. A floor for a view: the same visible work with
// none of the view's own code.

#include <QColor>
#include <QFont>
#include <QQuickItem>
#include <QVariantMap>

namespace vimsel::bench {

struct PlainScene {
    QVariantList boxes;
    QVariantList texts;
    QVariantList symbols;
    QVariantList fields;
    QVariantList controls;

    // The visible items of `root`, placed in its frame; those wholly
    // outside it, hidden, or fully transparent are left out.
    static PlainScene read(QQuickItem* root)
    {
        PlainScene scene;
        scene.add(root, root);
        return scene;
    }

    // The properties of `component`'s root.
    QVariantMap properties() const
    {
        return {{QStringLiteral("boxes"), boxes},     {QStringLiteral("texts"), texts},
                {QStringLiteral("symbols"), symbols}, {QStringLiteral("fields"), fields},
                {QStringLiteral("controls"), controls}};
    }

    // An Item of plain Qt Quick items drawing the scene given as properties().
    static constexpr const char* component = R"(
import QtQuick
Item {
    id: scene
    property var boxes: []
    property var texts: []
    property var symbols: []
    property var fields: []
    property var controls: []
    Repeater {
        model: scene.boxes
        Rectangle {
            required property var modelData
            x: modelData.x; y: modelData.y; width: modelData.width; height: modelData.height
            color: modelData.color; radius: modelData.radius
            border.width: modelData.border; border.color: modelData.borderColor
        }
    }
    Repeater {
        model: scene.symbols
        Text {
            required property var modelData
            x: modelData.x; y: modelData.y; width: modelData.width; height: modelData.height
            horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
            text: "\u25C6"; font.pixelSize: Math.max(1, Math.min(width, height)); color: "#8d8c86"
        }
    }
    Repeater {
        model: scene.texts
        Text {
            required property var modelData
            x: modelData.x; y: modelData.y; width: modelData.width
            text: modelData.text; textFormat: Text.PlainText
            font.pixelSize: modelData.size; font.weight: modelData.weight
            wrapMode: modelData.wraps ? Text.Wrap : Text.NoWrap
            elide: modelData.elides ? Text.ElideRight : Text.ElideNone
            color: modelData.color
        }
    }
    Repeater {
        model: scene.fields
        TextInput {
            required property var modelData
            x: modelData.x; y: modelData.y; width: modelData.width; height: modelData.height
            text: modelData.text; font.pixelSize: modelData.size; clip: true
        }
    }
    Repeater {
        model: scene.controls
        MouseArea {
            required property var modelData
            x: modelData.x; y: modelData.y; width: modelData.width; height: modelData.height
            hoverEnabled: true
        }
    }
}
)";

    qsizetype count() const
    {
        return boxes.size() + texts.size() + symbols.size() + fields.size() + controls.size();
    }

private:
    static int pixelSize(const QFont& font)
    {
        return font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 4 / 3);
    }

    // An item of the view's own that makes its own scene graph nodes: a picture.
    static bool drawsItself(const QQuickItem* item)
    {
        const QByteArray type = item->metaObject()->className();
        return (item->flags() & QQuickItem::ItemHasContents) && !type.startsWith("QQuick");
    }

    void add(QQuickItem* item, QQuickItem* root)
    {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        const QRectF at = item->mapRectToItem(root, QRectF(0, 0, item->width(), item->height()));
        QVariantMap part{{QStringLiteral("x"), at.x()},
                         {QStringLiteral("y"), at.y()},
                         {QStringLiteral("width"), at.width()},
                         {QStringLiteral("height"), at.height()}};
        const bool inFrame = at.intersects(QRectF(0, 0, root->width(), root->height()));
        if (inFrame && item->inherits("QQuickText")) {
            const QFont font = item->property("font").value<QFont>();
            part.insert(QStringLiteral("text"), item->property("text"));
            part.insert(QStringLiteral("size"), pixelSize(font));
            part.insert(QStringLiteral("weight"), font.weight());
            part.insert(QStringLiteral("wraps"), item->property("wrapMode").toInt() != 0);
            part.insert(QStringLiteral("elides"), item->property("elide").toInt() != 0);
            part.insert(QStringLiteral("color"), item->property("color"));
            texts.append(part);
        } else if (inFrame && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))) {
            part.insert(QStringLiteral("text"), item->property("text"));
            part.insert(QStringLiteral("size"), pixelSize(item->property("font").value<QFont>()));
            fields.append(part);
        } else if (inFrame && item->inherits("QQuickRectangle")) {
            const QObject* pen = item->property("border").value<QObject*>();
            const double border = pen ? pen->property("width").toDouble() : 0;
            const QColor color = item->property("color").value<QColor>();
            if (color.alpha() > 0 || border > 0) {
                part.insert(QStringLiteral("color"), color);
                part.insert(QStringLiteral("radius"), item->property("radius"));
                part.insert(QStringLiteral("border"), border);
                part.insert(QStringLiteral("borderColor"), pen ? pen->property("color") : QVariant(QColor()));
                boxes.append(part);
            }
        } else if (inFrame && (item->inherits("QQuickPaintedItem") || item->inherits("QQuickShape")
                               || item->inherits("QQuickImage") || item->inherits("QQuickCanvasItem")
                               || drawsItself(item))) {
            symbols.append(part);
        } else if (inFrame && (item->inherits("QQuickMouseArea") || item->inherits("QQuickAbstractButton"))) {
            controls.append(part);
        }
        // What a clipping item leaves outside the frame cannot show.
        if (!inFrame && item->clip())
            return;
        for (QQuickItem* child : item->childItems())
            add(child, root);
    }
};

} // namespace vimsel::bench
