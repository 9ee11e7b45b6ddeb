#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QClipboard;
class QMimeData;

namespace vimsel {

// What the clipboard held, format by format, so that it can be put back
// after a paste. Lean: the meta targets, bitmaps and every image type but
// PNG are left out (converting them all costs a lot), and so is a format
// that could not be read (it is not written back empty).
class ClipboardSnapshot {
public:
    struct Format {
        QString type;
        QByteArray data;
        bool operator==(const Format&) const = default;
    };

    static ClipboardSnapshot take(const QClipboard& clipboard);
    static ClipboardSnapshot of(const QMimeData* data);

    const QList<Format>& formats() const { return m_formats; }
    bool isEmpty() const { return m_formats.isEmpty(); }

    // Puts the formats back; an empty snapshot leaves the clipboard empty.
    void restore(QClipboard& clipboard) const;

    static bool isKept(const QString& type);

private:
    QList<Format> m_formats;
};

} // namespace vimsel
