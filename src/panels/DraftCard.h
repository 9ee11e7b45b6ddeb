#pragma once

#include <QCoroTask>
#include <QObject>
#include <QRect>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

// The editable card that shows a written reply: rewrite it in another
// tone, copy it, or hand it to the drafting code for insertion. Nothing is
// sent by the card. Main thread.
class DraftCard : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString insertTitle READ insertTitle NOTIFY changed)
    Q_PROPERTY(bool canInsert READ canInsert NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString insertKeys READ insertKeys CONSTANT)
    Q_PROPERTY(QStringList toneTitles READ toneTitles CONSTANT)
public:
    enum class Tone { shorter, friendlier, formal, redo };
    static QString toneTitle(Tone tone);

    using Insert = std::function<void(QString text)>;
    using Retone = std::function<QCoro::Task<std::optional<QString>>(Tone tone, QString text)>;

    // The card's window.
    class Surface {
    public:
        virtual ~Surface() = default;
        // Shows (fading in, taking the keyboard) with this frame.
        virtual void present(const QRect& frame) = 0;
        virtual void dismiss() = 0;
    };

    struct Services {
        std::function<std::unique_ptr<Surface>(DraftCard& card)> makeSurface;
        std::function<void(const QString& text)> copyText;
        // The companion cursor's bubble.
        std::function<void(const QString& text)> showBubble;
    };

    explicit DraftCard(Services services, QObject* parent = nullptr);
    ~DraftCard() override;

    // `display`: the bounds of the display the request came from.
    void show(const QString& draft, const std::optional<QString>& appName, const QRect& display, Insert onInsert,
              Retone onRetone);
    Q_INVOKABLE void close();
    Q_INVOKABLE void copy();
    Q_INVOKABLE void insert();
    void retone(Tone tone);
    Q_INVOKABLE void retoneAt(int index);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QString title() const { return m_title; }
    bool busy() const { return m_busy; }
    std::optional<Tone> tone() const { return m_tone; }
    QUuid draftID() const { return m_draftID; }
    // The target's name from the title; none for "reply".
    std::optional<QString> appName() const;
    QString status() const;
    QString insertTitle() const;
    bool canInsert() const { return !m_busy && !m_text.isEmpty(); }
    // The keys that insert, as a Linux keyboard names them: "Ctrl+Return".
    static QString insertKeys();
    QString hint() const;
    QStringList toneTitles() const;

    // The window's frame: centred on the display, 32 pt below its top.
    static QRect frameFor(const QRect& display);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> runRetone(Tone tone, QString text, QUuid draftID);

    Services m_services;
    std::unique_ptr<Surface> m_surface;
    QString m_text;
    QString m_title = QStringLiteral("Draft");
    bool m_busy = false;
    std::optional<Tone> m_tone;
    QUuid m_draftID = QUuid::createUuid();
    Insert m_onInsert;
    Retone m_onRetone;
};

} // namespace vimsel
