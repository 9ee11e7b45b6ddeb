#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vimsel {

class WritingText;

// The page title writing itself in, character by character, in the brand
// face's bold at 24 pt; as tall as the whole title wrapped.
class WritingTitle : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY textChanged)
    Q_PROPERTY(QString shownText READ shownText NOTIFY shownChanged)

public:
    static constexpr double speed = 60;
    static constexpr double points = 24;

    explicit WritingTitle(QQuickItem* parent = nullptr);
    ~WritingTitle() override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    QString shownText() const;

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void textChanged();
    void shownChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& next, const QRectF& previous) override;

private:
    void measure();

    QString m_text;
    QColor m_color;
    std::unique_ptr<WritingText> m_writer;
    bool m_started = false;
};

} // namespace vimsel
