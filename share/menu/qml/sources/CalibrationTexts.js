// The messages of the calibration wizards, shared by the wait wizards and the on-flow wizard
// (one translation context for all of them). A write that was refused is told as not taken; one
// whose answer was lost as not known, since the instrument may have carried it out.
.pragma library

function startRefused() {
    return qsTranslate("CalibrationWaitFrame", "The device did not take the start of the calibration.")
}

function startUnknown() {
    return qsTranslate("CalibrationWaitFrame", "The device does not answer: whether it took the start of the calibration is not known. It is checked when the device answers again.")
}

function startTakenLate() {
    return qsTranslate("CalibrationWaitFrame", "The device answers again and has taken the start of the calibration: the calibration goes on.")
}

function stopRefused() {
    return qsTranslate("CalibrationWaitFrame", "The device did not take the stop of the calibration. It is sent again until the device takes it.")
}

function stopUnknown() {
    return qsTranslate("CalibrationWaitFrame", "The device does not answer: whether it took the stop of the calibration is not known. It is sent again until the device takes it.")
}

function resultRefused() {
    return qsTranslate("CalibrationWaitFrame", "The device did not take the result of the calibration.")
}

// `button`: the caption of the button that sends the result.
function resultUnknown(button) {
    return qsTranslate("CalibrationWaitFrame", "The device does not answer: whether it took the result of the calibration is not known. Press \"%1\" again once it answers.").arg(button)
}
