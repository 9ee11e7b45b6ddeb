#include "server/VideoFileDialog.h"

#include "kit/Latch.h"

#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include <memory>

namespace vimsel {

QCoro::Task<std::optional<QString>> VideoFileDialog::chooseVideo()
{
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, QStringLiteral("Choose a video to add to your Vimsel library"),
                                                   QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setMimeTypeFilters({QStringLiteral("video/mp4"), QStringLiteral("video/quicktime"),
                                QStringLiteral("video/webm"), QStringLiteral("video/x-matroska")});
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
    auto chosen = std::make_shared<std::optional<QString>>();
    auto closed = std::make_shared<Latch>();
    QObject::connect(dialog, &QFileDialog::fileSelected, closed.get(), [chosen](const QString& file) { *chosen = file; });
    QObject::connect(dialog, &QFileDialog::finished, closed.get(), [closed] { closed->open(); });
    QObject::connect(dialog, &QObject::destroyed, closed.get(), [closed] { closed->open(); });
    dialog->open();
    dialog->raise();
    dialog->activateWindow();
    co_await closed->wait();
    if (chosen->has_value() && (*chosen)->isEmpty())
        co_return std::nullopt;
    co_return std::move(*chosen);
}

} // namespace vimsel
