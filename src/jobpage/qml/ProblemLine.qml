import QtQuick
import Vimsel.JobPage

// The answer did not reach the job.
StatusLine {
    symbol: "exclamationmark.triangle"
    symbolPoints: 11
    spacing: 8
    lineColor: PageKit.peachMark
    symbolName: "Problem"
}
