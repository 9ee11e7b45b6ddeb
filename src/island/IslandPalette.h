#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The island's colours; where two are given, the first is for the light
// appearance and the second for the dark one, as the desktop was at start.
class IslandPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor keyFace READ keyFace CONSTANT)
    Q_PROPERTY(QColor keyEdge READ keyEdge CONSTANT)
    Q_PROPERTY(QColor softText READ softText CONSTANT)
    Q_PROPERTY(QColor dimText READ dimText CONSTANT)
    Q_PROPERTY(QColor cyan READ cyan CONSTANT)
    Q_PROPERTY(QColor mint READ mint CONSTANT)
    Q_PROPERTY(QColor butter READ butter CONSTANT)
    Q_PROPERTY(QColor peach READ peach CONSTANT)
    Q_PROPERTY(QColor rust READ rust CONSTANT)
    Q_PROPERTY(QColor ember READ ember CONSTANT)
    Q_PROPERTY(QColor lessonFill READ lessonFill CONSTANT)
    Q_PROPERTY(QColor lessonInk READ lessonInk CONSTANT)
    Q_PROPERTY(QColor discInk READ discInk CONSTANT)
    Q_PROPERTY(QString family READ family CONSTANT)

public:
    explicit IslandPalette(QObject* parent = nullptr);

    bool dark() const;
    static QColor orange() { return {255, 106, 43}; }
    static QColor white() { return {255, 255, 255}; }
    static QColor ink() { return {22, 22, 29}; }
    QColor keyFace() const { return dark() ? QColor(52, 52, 63) : QColor(38, 38, 47); }
    QColor keyEdge() const { return dark() ? QColor(74, 74, 88) : QColor(58, 58, 70); }
    static QColor softText() { return {201, 201, 212}; }
    static QColor dimText() { return {185, 185, 198}; }
    static QColor cyan() { return {143, 227, 245}; }
    static QColor mint() { return {207, 242, 221}; }
    static QColor butter() { return {255, 232, 138}; }
    static QColor peach() { return {255, 217, 199}; }
    static QColor rust() { return {154, 63, 18}; }
    QColor ember() const { return dark() ? QColor(255, 122, 69) : QColor(232, 84, 26); }
    static QColor lessonFill() { return {221, 245, 234}; }
    static QColor lessonInk() { return {24, 112, 63}; }
    QColor discInk() const { return dark() ? QColor(38, 38, 47) : QColor(22, 22, 29); }
    static QString family();

    // A colour by the name the island's looks use ("mint", "butter", …);
    // the dim text colour for any other name.
    Q_INVOKABLE QColor named(const QString& name) const;
};

} // namespace vimsel
