#pragma once

#include "app/MenuStatusLine.h"

#include <QWidget>

namespace vimsel {

// Draws the tray menu's status line: text parts, key caps and the
// recording dot, in one row.
class MenuStatusLineWidget : public QWidget {
    Q_OBJECT

public:
    explicit MenuStatusLineWidget(QList<MenuStatusLine::Part> parts, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The width each part takes, in order, as it is drawn.
    QList<double> partWidths() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<MenuStatusLine::Part> m_parts;
};

} // namespace vimsel
