#include "dictation/InserterPaster.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

#include <memory>
#include <optional>

namespace vimsel {

InserterPaster::InserterPaster(TextInserter& inserter, QObject* parent) : QObject(parent), m_inserter(inserter) {}

QCoro::Task<bool> InserterPaster::paste(QString text, bool restoreClipboard)
{
    auto outcome = std::make_shared<std::optional<bool>>();
    QPointer<InserterPaster> self(this);
    m_inserter.insert(text, restoreClipboard, [self, outcome](bool pasted) {
        *outcome = pasted;
        if (self)
            Q_EMIT self->settled();
    });
    while (!*outcome && self)
        co_await qCoro(this, &InserterPaster::settled);
    const bool pasted = outcome->value_or(false);
    co_return pasted;
}

} // namespace vimsel
