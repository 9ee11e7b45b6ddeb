#pragma once

#include "dictation/api/TextPaster.h"

#include <QList>
#include <QPair>

namespace vimsel::test {

// Records every paste and every set-up, and whether each paste got the
// set-up made for it; `works` decides its answer.
class FakeTextPaster final : public TextPaster {
public:
    bool works = true;
    QList<QPair<QString, bool>> pastes;
    // The clipboard setting of each prepare().
    QList<bool> setUps;
    // For each paste: whether it got the last set-up made.
    QList<bool> pastedWithSetUp;

    std::shared_ptr<SetUp> prepare(bool restoreClipboard) override
    {
        setUps.append(restoreClipboard);
        m_last = std::make_shared<SetUp>();
        return m_last;
    }

    QCoro::Task<bool> paste(QString text, bool restoreClipboard, std::shared_ptr<SetUp> setUp) override
    {
        pastes.append({text, restoreClipboard});
        pastedWithSetUp.append(setUp && setUp == m_last);
        co_return bool(works);
    }

private:
    std::shared_ptr<SetUp> m_last;
};

} // namespace vimsel::test
