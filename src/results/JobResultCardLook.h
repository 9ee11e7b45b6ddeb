#pragma once

#include "results/ResultCardLook.h"

#include <QColor>
#include <QSet>

#include <optional>

namespace vimsel {

// The full card of one finished job in front of the deck: kind and
// headline, the meta line, figures with their trends, answers or the action
// row, the position pill, or the interrupted jobs' list with their ticks.
class JobResultCardLook final : public ResultCardLook {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the result deck")
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QColor kindColor READ kindColor NOTIFY changed)
    Q_PROPERTY(QString trailing READ trailing NOTIFY changed)
    Q_PROPERTY(bool showsPill READ showsPill NOTIFY changed)
    Q_PROPERTY(QString pillText READ pillText NOTIFY changed)
    Q_PROPERTY(QString metaLine READ metaLine NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString detailLine READ detailLine NOTIFY changed)
    Q_PROPERTY(QVariantList figures READ figures NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString runTitle READ runTitle NOTIFY changed)
    Q_PROPERTY(bool canRun READ canRun NOTIFY changed)

public:
    struct Position {
        int index;
        int count;
        bool operator==(const Position&) const = default;
    };

    JobResultCardLook(Services services, QObject* parent = nullptr);

    // The card's place in a deck of two or more, and the deck's step.
    void setPosition(std::optional<Position> position);
    std::function<void(int delta)> onStep;

    QString kind() const;
    QColor kindColor() const;
    QString trailing() const;
    bool showsPill() const { return m_position && onStep; }
    QString pillText() const;
    QString metaLine() const;
    QString headline() const;
    // The failure's advice, else the research detail; empty for neither.
    QString detailLine() const;
    // Each { value, label, was, hasWas, arrow ("" | "arrow.up.right" |
    // "arrow.down.right"), tone ("better" | "worse" | "unknown"), trendLabel }.
    QVariantList figures() const;
    // The interrupted jobs: { id, text, ticked }.
    QVariantList rows() const;
    QString runTitle() const;
    bool canRun() const { return !chosen().isEmpty(); }

    Q_INVOKABLE void stepBy(int delta);
    Q_INVOKABLE void toggle(const QString& id);
    Q_INVOKABLE void runChosen();

protected:
    void refresh() override;

private:
    QList<Job> chosen() const;
    QString age() const;

    std::optional<Position> m_position;
    QSet<QUuid> m_leftOut;
    QUuid m_ticksFor;
};

} // namespace vimsel
