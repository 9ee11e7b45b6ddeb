#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

struct vimsel_pdf;

namespace vimsel {

// A PDF document, read through the PDF module (opened when the first
// document is). Not safe to share between threads: each opens its own.
class PdfDocument {
public:
    // Null when the file or the bytes are not a PDF that opens, or it is
    // locked.
    static std::unique_ptr<PdfDocument> open(const QString& file);
    static std::unique_ptr<PdfDocument> fromData(QByteArray bytes);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    int pages() const;
    // The page's text in reading order; empty when the page does not read.
    QString pageText(int index) const;
    // The page's size in points; empty when the page does not read.
    QSizeF pageSize(int index) const;
    // The page drawn on white at `dpi`, antialiased; null when it does not
    // draw.
    QImage render(int index, double dpi) const;

private:
    PdfDocument(vimsel_pdf* handle, QByteArray bytes);

    vimsel_pdf* m_handle;
    QByteArray m_bytes;  // what a document made from bytes reads
};

} // namespace vimsel
