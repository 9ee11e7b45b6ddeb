#pragma once

#include "panels/HandOffTarget.h"
#include "store/DictationEnums.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace vimsel {

// What the hand-off card shows: the picked picture, the words, the
// installed targets and the chosen one, the send default. Main thread.
class HandOffPanelModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QVariantList targets READ targetValues NOTIFY changed)
    Q_PROPERTY(int targetIndex READ targetIndex WRITE choose NOTIFY changed)
    Q_PROPERTY(bool sends READ sends WRITE setSends NOTIFY changed)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY changed)
    Q_PROPERTY(int imageSerial READ imageSerial NOTIFY changed)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QStringList triggerCaps READ triggerCaps NOTIFY changed)
    Q_PROPERTY(QString sendKeys READ sendKeys CONSTANT)
public:
    static constexpr int panelWidth = 496;
    static constexpr int panelHeight = 406;

    explicit HandOffPanelModel(QObject* parent = nullptr);

    // A new hand-off: the picture, no words, the targets now; the chosen
    // target stays while it is still installed.
    void reset(const QImage& image, const QList<HandOffTarget>& targets);

    const QImage& image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }
    // Counts the pictures shown, so that a view reloads the new one.
    int imageSerial() const { return m_imageSerial; }
    QString text() const { return m_text; }
    void setText(const QString& text);
    const QList<HandOffTarget>& targets() const { return m_targets; }
    const std::optional<HandOffTarget>& target() const { return m_target; }
    int targetIndex() const;
    void choose(int index);
    bool sends() const { return m_sends; }
    // Writes the saved default through the hook.
    void setSends(bool sends);
    void setSendsHook(std::function<void(bool)> store) { m_storeSends = std::move(store); }
    void setSendsQuietly(bool sends) { m_sends = sends; }
    void setTriggerKey(TriggerKey key);

    QString buttonTitle() const;
    QString hint() const;
    // The keys that send, as a Linux keyboard names them: "Ctrl+Return".
    static QString sendKeys();
    QStringList triggerCaps() const { return m_caps; }

    // The caps of the key that works the dictation trigger here.
    static QStringList capsFor(TriggerKey key);
    // Beside the region, inside the pointer's screen (y down).
    static QRect frameFor(const QRectF& region, const QRect& screen);

Q_SIGNALS:
    void changed();

private:
    QVariantList targetValues() const;

    QImage m_image;
    int m_imageSerial = 0;
    QString m_text;
    QList<HandOffTarget> m_targets;
    std::optional<HandOffTarget> m_target;
    bool m_sends = false;
    QStringList m_caps;
    std::function<void(bool)> m_storeSends;
};

} // namespace vimsel
