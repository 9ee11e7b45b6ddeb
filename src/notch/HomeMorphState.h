#pragma once

#include "notch/api/HomePanel.h"

#include <QObject>
#include <QSizeF>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vimsel {

// What every view of the home panel reads: whether the shape is open, the
// notch it grows from, the page, whether it stays, the card's size and
// layout, the morning brief, and the one row or chip that is open or asking.
class HomeMorphState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home panel")
    Q_PROPERTY(bool open READ open NOTIFY openChanged)
    Q_PROPERTY(QSizeF notch READ notch NOTIFY notchChanged)
    Q_PROPERTY(bool realNotch READ realNotch NOTIFY realNotchChanged)
    Q_PROPERTY(bool settingsPage READ settingsPage NOTIFY pageChanged)
    Q_PROPERTY(bool pinned READ pinned NOTIFY pinnedChanged)
    Q_PROPERTY(QSizeF shape READ shape NOTIFY shapeChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY wideChanged)
    Q_PROPERTY(QStringList morning READ morning NOTIFY morningChanged)
    Q_PROPERTY(QString morningLine READ morningLineText NOTIFY morningLineChanged)
    Q_PROPERTY(QString hovered READ hoveredText NOTIFY hoveredChanged)
    Q_PROPERTY(QString stopping READ stoppingText NOTIFY stoppingChanged)
    Q_PROPERTY(QString retrying READ retryingText NOTIFY retryingChanged)

public:
    using Page = HomePanel::Page;

    using QObject::QObject;

    bool open() const { return m_open; }
    void setOpen(bool open) { set(m_open, open, &HomeMorphState::openChanged); }
    QSizeF notch() const { return m_notch; }
    void setNotch(QSizeF notch) { set(m_notch, notch, &HomeMorphState::notchChanged); }
    bool realNotch() const { return m_realNotch; }
    void setRealNotch(bool real) { set(m_realNotch, real, &HomeMorphState::realNotchChanged); }
    Page page() const { return m_page; }
    void setPage(Page page) { set(m_page, page, &HomeMorphState::pageChanged); }
    bool settingsPage() const { return m_page == Page::Settings; }
    bool pinned() const { return m_pinned; }
    void setPinned(bool pinned) { set(m_pinned, pinned, &HomeMorphState::pinnedChanged); }
    QSizeF shape() const { return m_shape; }
    void setShape(QSizeF shape) { set(m_shape, shape, &HomeMorphState::shapeChanged); }
    bool wide() const { return m_wide; }
    void setWide(bool wide) { set(m_wide, wide, &HomeMorphState::wideChanged); }
    const QStringList& morning() const { return m_morning; }
    void setMorning(const QStringList& morning) { set(m_morning, morning, &HomeMorphState::morningChanged); }
    const std::optional<QString>& morningLine() const { return m_morningLine; }
    QString morningLineText() const { return m_morningLine.value_or(QString()); }
    void setMorningLine(const std::optional<QString>& line) { set(m_morningLine, line, &HomeMorphState::morningLineChanged); }
    const std::optional<QUuid>& hovered() const { return m_hovered; }
    void setHovered(const std::optional<QUuid>& id) { set(m_hovered, id, &HomeMorphState::hoveredChanged); }
    const std::optional<QUuid>& stopping() const { return m_stopping; }
    void setStopping(const std::optional<QUuid>& id) { set(m_stopping, id, &HomeMorphState::stoppingChanged); }
    const std::optional<QUuid>& retrying() const { return m_retrying; }
    void setRetrying(const std::optional<QUuid>& id) { set(m_retrying, id, &HomeMorphState::retryingChanged); }
    QString hoveredText() const { return text(m_hovered); }
    QString stoppingText() const { return text(m_stopping); }
    QString retryingText() const { return text(m_retrying); }

    // What ordering the panel out resets.
    void resetForClose();

    static QString text(const std::optional<QUuid>& id);

Q_SIGNALS:
    // One for each field, so that a change reads again only what shows it.
    void openChanged();
    void notchChanged();
    void realNotchChanged();
    void pageChanged();
    void pinnedChanged();
    void shapeChanged();
    void wideChanged();
    void morningChanged();
    void morningLineChanged();
    void hoveredChanged();
    void stoppingChanged();
    void retryingChanged();

private:
    template <typename T> void set(T& field, const T& value, void (HomeMorphState::*changed)())
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT(this->*changed)();
    }

    bool m_open = false;
    QSizeF m_notch{180, 32};
    bool m_realNotch = false;
    Page m_page = Page::Home;
    bool m_pinned = false;
    QSizeF m_shape{480, 98};
    bool m_wide = false;
    QStringList m_morning;
    std::optional<QString> m_morningLine;
    std::optional<QUuid> m_hovered;
    std::optional<QUuid> m_stopping;
    std::optional<QUuid> m_retrying;
};

} // namespace vimsel
