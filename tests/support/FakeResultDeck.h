#pragma once

#include "jobs/api/ResultDeck.h"

#include <QList>

namespace vimsel::test {

// A deck of the cards the test lists; records what it was asked and says
// that it changed as the real one does.
class FakeResultDeck final : public ResultDeck {
public:
    QList<JobSnapshot> deck;
    int at = 0;
    QList<int> steps;
    QList<QUuid> seen;
    QList<QUuid> opened;

    QList<JobSnapshot> cards() const override { return deck; }
    int index() const override { return at; }
    void step(int delta) override
    {
        steps.append(delta);
        if (deck.size() >= 2)
            at = int(((at + delta) % deck.size() + deck.size()) % deck.size());
        Q_EMIT changed();
    }
    void show(const QUuid& job) override
    {
        for (int i = 0; i < deck.size(); ++i)
            if (deck[i].id == job)
                at = i;
    }
    void markSeen(const QUuid& job) override
    {
        seen.append(job);
        Q_EMIT changed();
    }
    // A key is seen once its job was put away, whatever its time.
    bool isSeen(const QString& key) const override { return seen.contains(QUuid(key.section(u'@', 0, 0))); }
    // The card's action brings its page up.
    void openPage(const QUuid& job, std::function<void()> closeNotice) override
    {
        opened.append(job);
        if (closeNotice)
            closeNotice();
    }
};

} // namespace vimsel::test
