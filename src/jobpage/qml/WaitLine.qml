import QtQuick
import Vimsel.JobPage

// The answer waits for the job to finish.
StatusLine {
    symbol: "clock"
    symbolPoints: 11
    lineColor: PageKit.inkSoft
}
