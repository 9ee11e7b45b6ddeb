#pragma once

#include "dictation/TextInserter.h"
#include "dictation/api/TextPaster.h"

#include <QObject>

namespace vimsel {

// The take's paste through the clipboard inserter: done once the target
// took the text or the inserter gave up.
class InserterPaster final : public QObject, public TextPaster {
    Q_OBJECT
public:
    explicit InserterPaster(TextInserter& inserter, QObject* parent = nullptr);

    std::shared_ptr<SetUp> prepare(bool restoreClipboard) override;
    QCoro::Task<bool> paste(QString text, bool restoreClipboard, std::shared_ptr<SetUp> setUp) override;

Q_SIGNALS:
    void settled();

private:
    struct Ready;

    TextInserter& m_inserter;
};

} // namespace vimsel
