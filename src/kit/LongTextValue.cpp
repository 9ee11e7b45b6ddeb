#include "kit/LongTextValue.h"

#include "kit/LongText.h"

#include <QLocale>

namespace vimsel {

namespace {

QString sizeLineOf(const QString& text)
{
    return QStringLiteral("This text is too long to edit here (%1).")
        .arg(QLocale(QLocale::English).formattedDataSize(text.toUtf8().size(), 1, QLocale::DataSizeSIFormat));
}

} // namespace

void LongTextValue::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_long = LongText::isLong(text);
    m_shown = m_long ? LongText::preview(text) : text;
    m_pieces = m_long ? LongText::pieces(text) : QStringList();
    m_sizeLine = m_long ? sizeLineOf(text) : QString();
    Q_EMIT changed();
}

} // namespace vimsel
