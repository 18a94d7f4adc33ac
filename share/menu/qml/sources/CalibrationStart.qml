import QtQuick
import "CalibrationTexts.js" as Texts

// The start of a calibration as the instrument took it, for every wizard. A start may take more
// than one write (the command last); it is settled once all of them have answered, and by the
// command alone: the instrument calibrates by its command register, whatever became of a write
// before it. A refused command was not carried out. One whose answer was lost may have been: the
// wizard holds, the operator is told it is not known, and the next read of the command register
// settles it.
QtObject {
    id: calibrationStart

    // The command register, read again to settle a lost start.
    property var item: null
    // Whether the command register, as last read, says the instrument calibrates.
    property bool running: false
    // The start's writes not answered yet.
    property int unanswered: 0
    // A lost start held until the command register is read again.
    property bool checking: false
    // The message that the start's outcome is not known, closed once it is.
    property var notice: null
    // Counts the starts: the answers of one cancelled or sent again no longer settle anything.
    property int serial: 0

    // The command was taken.
    signal taken
    // The instrument did not take the start: the command refused, or not running when read again
    // after a lost answer. The operator is told after the handlers ran.
    signal notTaken
    // The command's answer was lost; a wizard that holds for it calls hold().
    signal lost
    // Read again after a lost answer, the command register says the instrument calibrates.
    signal takenLate

    // Sends the start: `writes` as [[writer, value], ...], the command's last.
    function send(writes) {
        var from = ++serial
        var command = null
        unanswered = writes.length
        writes.forEach(function (write, index) {
            write[0].write(write[1], function (taken, text, lost) {
                if (from !== calibrationStart.serial)
                    return
                if (index === writes.length - 1)
                    command = {taken: taken, lost: lost}
                if (--calibrationStart.unanswered > 0)
                    return
                if (command.taken) {
                    calibrationStart.taken()
                } else if (command.lost) {
                    calibrationStart.lost()
                } else {
                    calibrationStart.notTaken()
                    screenManager.showMessageBoxDialog(Texts.startRefused())
                }
            })
        })
    }

    // Waits for the command register's next read, the operator told meanwhile.
    function hold() {
        checking = true
        closeNotice()
        notice = screenManager.showMessageBoxDialog(Texts.startUnknown())
    }

    // The lost start is no longer waited for (a stop, the frame hidden).
    function release() {
        checking = false
        closeNotice()
    }

    // Nothing more of the start under way counts.
    function cancel() {
        serial++
        unanswered = 0
        release()
    }

    function closeNotice() {
        if (notice && !notice.destroying)
            screenManager.closePopup(notice)
        notice = null
    }

    property Connections reads: Connections {
        target: calibrationStart.checking ? calibrationStart.item : null
        function onAfterRead() {
            calibrationStart.release()
            if (calibrationStart.running) {
                calibrationStart.takenLate()
                screenManager.showMessageBoxDialog(Texts.startTakenLate())
            } else {
                calibrationStart.notTaken()
                screenManager.showMessageBoxDialog(Texts.startRefused())
            }
        }
    }
}
