#pragma once

#include "dictation/api/TextInserter.h"

#include <QList>
#include <QPair>

namespace vimsel::test {

// Records every paste; `works` decides its answer.
class FakeTextInserter final : public TextInserter {
public:
    bool works = true;
    QList<QPair<QString, bool>> pastes;

    bool insert(const QString& text, bool restoreClipboard) override
    {
        pastes.append({text, restoreClipboard});
        return works;
    }
};

} // namespace vimsel::test
