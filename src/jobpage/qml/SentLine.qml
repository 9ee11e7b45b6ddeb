import QtQuick
import Vimsel.JobPage

// The answer reached the job.
StatusLine {
    symbol: "checkmark"
    symbolPoints: 10
    lineColor: PageKit.inkMuted
    symbolColor: PageKit.green
}
