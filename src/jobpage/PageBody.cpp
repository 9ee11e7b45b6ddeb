#include "jobpage/PageBody.h"

#include "jobpage/PageParser.h"
#include "jobpage/PageValues.h"

#include <QFileInfo>
#include <QSet>

namespace vimsel {

namespace {

bool isLeadRow(const PageRow& row)
{
    if (row.kind != PageRow::Kind::one || row.items.size() != 1)
        return false;
    const PageBlock::Kind kind = row.items.first().block.kind();
    return kind == PageBlock::Kind::title || kind == PageBlock::Kind::answer || kind == PageBlock::Kind::paragraph;
}

} // namespace

PageBody PageBody::of(const std::optional<Job>& job, const QList<PageItem>& items, bool morning,
                      const OutputFile& outputFile)
{
    PageBody body;
    body.rows = pageRows(items, morning);
    const bool working = job && job->status == Job::Status::working;
    if (working) {
        while (body.leadCount < body.rows.size() && isLeadRow(body.rows.at(body.leadCount)))
            ++body.leadCount;
    } else {
        body.leadCount = body.rows.size();
    }
    if (!job)
        return body;
    body.showsSteps = working && !job->steps.isEmpty();
    body.showsFolderButton = !working || !items.isEmpty() || !job->outputs.isEmpty() || !job->steps.isEmpty();
    QSet<QString> shown;
    for (const PageItem& item : items)
        if (const auto* file = item.block.as<PageBlock::File>())
            if (const std::optional<QUrl> url = PageValues::fileURL(file->row, outputFile))
                shown.insert(QFileInfo(url->toLocalFile()).fileName());
    for (const QString& output : job->outputs.mid(0, outputsShown))
        if (!shown.contains(QFileInfo(output).fileName()))
            body.extraOutputs.append(output);
    return body;
}

} // namespace vimsel
