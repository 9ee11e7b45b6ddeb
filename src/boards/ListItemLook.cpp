#include "boards/ListItemLook.h"

#include "boards/BoardColors.h"
#include "boards/BoardFonts.h"

#include <QLocale>

#include <algorithm>

namespace vimsel {

ListItemLook::ListItemLook(BoardMotion& motion, const BoardMetrics& metrics, const BoardEnvironment& environment,
                           const Board::List& list, double width, QObject* parent)
    : ItemLook(motion, metrics, width, parent)
    , m_environment(environment)
    , m_checks(list.checks)
{
    for (int i = 0; i < list.rows.size(); ++i)
        m_writers << makeRow(i, list.rows[i]);
    relayout();
}

WrittenTextLook* ListItemLook::makeRow(int index, const QString& text)
{
    const double s = scale();
    WrittenTextLook::Style style{BoardFonts::system(16 * s, FontWeight::Regular), SheetInk::board().text2, 5 * s,
                                 rowStagger * index, 55, false};
    auto* writer = new WrittenTextLook(*motion(), metrics(), m_environment.writing, text, style,
                                       std::max(1.0, width() - textX()), this);
    connect(writer, &ItemLook::changed, this, &ListItemLook::relayout);
    return writer;
}

void ListItemLook::relayout()
{
    const double s = scale();
    m_ys.clear();
    double y = 0;
    for (const WrittenTextLook* writer : m_writers) {
        m_ys << y;
        y += std::max(24 * s, 1 * s + writer->implicitHeight()) + 12 * s;
    }
    m_height = m_writers.isEmpty() ? 0 : y - 12 * s;
    Q_EMIT changed();
}

QVariantList ListItemLook::rows() const
{
    QVariantList out;
    for (int i = 0; i < m_writers.size(); ++i)
        out << QVariantMap{{"y", m_ys.value(i)},
                           {"number", QLocale().toString(i + 1)},
                           {"text", QVariant::fromValue(static_cast<QObject*>(m_writers[i]))}};
    return out;
}

bool ListItemLook::update(const Board::Item& item)
{
    const auto* list = std::get_if<Board::List>(&item);
    if (!list || list->checks != m_checks)
        return false;
    while (m_writers.size() > list->rows.size())
        delete m_writers.takeLast();
    for (int i = 0; i < list->rows.size(); ++i) {
        if (i < m_writers.size()) {
            m_writers[i]->setText(list->rows[i]);
        } else {
            m_writers << makeRow(i, list->rows[i]);
            if (begun())
                m_writers.last()->begin();
        }
    }
    relayout();
    return true;
}

void ListItemLook::onBegin()
{
    for (WrittenTextLook* writer : m_writers)
        writer->begin();
}

} // namespace vimsel
