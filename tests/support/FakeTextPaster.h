#pragma once

#include "dictation/api/TextPaster.h"

#include <QList>
#include <QPair>

namespace vimsel::test {

// Records every paste; `works` decides its answer.
class FakeTextPaster final : public TextPaster {
public:
    bool works = true;
    QList<QPair<QString, bool>> pastes;

    QCoro::Task<bool> paste(QString text, bool restoreClipboard) override
    {
        pastes.append({text, restoreClipboard});
        co_return bool(works);
    }
};

} // namespace vimsel::test
