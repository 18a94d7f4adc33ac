import QtQuick
import DorrikBus 1.0
import "../frametypes/base"
import "../components"
import "../widgets"
import "CalibrationTexts.js" as Texts

// The zero flow point set on a flowing pipe: dt is measured once with the sensors one way round
// (stage 1) and once swapped (stage 2) at the same sound speed; the mean of the two is the zero
// offset dt0 that "Save" keeps. The instrument times each stage; the menu only steps through
// them and checks that the sound speed of stage 2 matches stage 1's. A step moves on only once
// the instrument took its write; a stop it did not take is sent again until it does. The start
// (stage 0, then the command) is settled by the command once both have answered: a refused stage
// 0 with the command taken is a calibration the instrument runs (CalibrationStart).
BaseFrame {
    id: wizard

    // How long the instrument has to take the start command.
    property int startWait: 2000
    // How soon a stop the instrument did not take is sent again.
    property int stopRetryInterval: 1000
    readonly property real maxDiff: 0.010
    readonly property var commandItem: deviceModbus.onFlowZeroAdjusmentCommand || null
    readonly property var stageItem: deviceModbus.onFlowZeroAdjusmentStage || null
    readonly property var timeItem: deviceModbus.onFlowZeroAdjustmentTime || null
    readonly property int progressSteps: 15
    readonly property bool calibrating: (commandItem !== null && commandItem.value > 0)
                                        || state !== "stage1" || stopping || startUnknown
    // A stop sent and not yet taken.
    property bool stopping: false
    // "Start" pressed and the instrument's start not yet seen or refused.
    property bool startPending: false
    // The start's answer was lost: the next read of the command register tells.
    readonly property bool startUnknown: starting.checking
    // A step's write waits for its answer: Next and Save are not taken twice.
    property bool busy: false
    // Counts the stops: a step answered after one no longer moves the wizard.
    property int run: 0
    property bool stageReady: false
    property bool timeReading: false
    readonly property bool speedCheck: state === "stage2"
    property bool speedsAgree: false
    property bool progressShown: false
    readonly property alias progressBar: bar
    readonly property alias startButton: startButton
    readonly property alias nextButton: nextButton
    readonly property string nextCaption: qsTranslate("OnFlowZeroAdjustment", "Next")
    readonly property var shownProps: {
        if (state === "stage3")
            return [deviceProps.onFlowZeroAdjustmentDt0]
        var second = state === "stage2" || state === "stage2_3"
        return [deviceProps.dtMeasured, deviceProps.p, deviceProps.measuredSoundSpeed,
                second ? deviceProps.onFlowZeroAdjusmentDt2 : deviceProps.onFlowZeroAdjusmentDt1]
    }
    readonly property string stageText: {
        var c1 = deviceProps.onFlowZeroAdjusmentC1
        switch (state) {
        case "stage1":
            // The instruction to press "Start" only while "Start" is what the button offers.
            if (stopping)
                return qsTr("Stopping the calibration, please wait...")
            if (startUnknown)
                return qsTr("The device does not answer. Waiting for it...")
            // A stage write in stage 1 is the start's stage 1.
            if (startPending || busy)
                return qsTr("Starting the calibration, please wait...")
            return qsTr("Place the sensor 2 upstream, the sensor 1 downstream and press ") + "\""
                    + startButton.startCaption + "\""
        case "stage2":
            return qsTr("Now place the sensor 1 upstream, the sensor 2 downstream (note that the speed of sound should be equal to ")
                    + c1.formatValue + " ±" + maxDiff + c1.dimension + qsTr(") and press ")
                    + "\"" + nextCaption + "\""
        case "stage3":
            return qsTr("Press ") + "\"" + nextButton.saveCaption + "\""
                    + qsTr(" to save calculated dt0 and return to menu.")
        default:
            // "Next" waits for the instrument's countdown: the text says so until then.
            if (!stageReady)
                return qsTr("Measuring, please wait...")
            return qsTr("To continue, press ") + "\"" + nextCaption + "\""
        }
    }

    property RegisterWriter stageWriter: RegisterWriter {
        item: wizard.stageItem
    }
    property RegisterWriter commandWriter: RegisterWriter {
        item: wizard.commandItem
    }
    // A stop cancels it: what the instrument does then is the stop's. A command taken leaves
    // the rest to the start wait, in which the instrument clears a command it does not run.
    property CalibrationStart starting: CalibrationStart {
        item: wizard.commandItem
        running: item ? item.value > 0 : false
        onNotTaken: {
            startTimer.stop()
            wizard.startPending = false
        }
        onLost: {
            startTimer.stop()
            hold()
        }
        onTakenLate: wizard.beginStage1()
    }

    function fail(text) {
        return screenManager.showMessageBoxDialog(text)
    }

    // The stage written; `then` runs once the instrument took it, else the operator is told
    // (`refusal`, or that the step was not taken; a lost answer: `unknown` when it is a function
    // runs it, else its text or that the step is not known).
    function writeStage(stage, then, refusal, unknown) {
        var from = run
        busy = true
        stageWriter.write(stage, function (taken, text, lost) {
            if (from !== wizard.run)
                return
            wizard.busy = false
            if (taken) {
                if (then)
                    then()
            } else if (lost && typeof unknown === "function") {
                unknown()
            } else if (lost) {
                // Sent again, the step does what it did: the operator repeats it.
                wizard.fail(unknown || qsTr("The device does not answer: whether it took the step of the calibration is not known. Press \"%1\" again once it answers.").arg(wizard.nextCaption))
            } else {
                wizard.fail(refusal || qsTr("The device did not take the step of the calibration."))
            }
        })
    }

    // Stage 1 once the instrument runs the calibration; with its answer lost, the command
    // register is checked again as after a lost start.
    function beginStage1() {
        startPending = false
        writeStage(1, function () {
            wizard.commandItem.read()
            wizard.state = "stage1_2"
        }, "", function () {
            wizard.startPending = true
            wizard.starting.hold()
        })
    }

    function start() {
        sitesManager.createSiteIfDontExists(deviceProps.currentSite.value)
        startPending = true
        starting.send([[stageWriter, 0], [commandWriter, 1]])
        commandItem.read()
        startTimer.restart()
    }

    function stop() {
        startTimer.stop()
        run++
        startPending = false
        starting.cancel()
        busy = false
        stageWriter.write(0)
        state = "stage1"
        sendStop()
    }

    function sendStop() {
        var report = !stopping
        stopping = true
        retryTimer.stop()
        commandWriter.write(0, function (taken, text, lost) {
            if (!wizard.stopping)
                return
            if (taken) {
                wizard.stopping = false
                retryTimer.stop()
                return
            }
            if (report)
                wizard.fail(lost ? Texts.stopUnknown() : Texts.stopRefused())
            retryTimer.restart()
        })
    }

    function next() {
        if (busy)
            return
        switch (state) {
        case "stage1_2":
            stageReady = false
            deviceModbus.onFlowZeroAdjusmentC1.read()
            state = "stage2"
            break
        case "stage2":
            // The stage first: a time read queued before it would still say 0.
            writeStage(2, function () {
                wizard.state = "stage2_3"
            })
            break
        case "stage2_3":
            writeStage(3, function () {
                wizard.state = "stage3"
            })
            break
        case "stage3":
            // The end only after the save: ended first, the instrument would drop the result.
            writeStage(4, function () {
                wizard.sendStop()
                wizard.state = "stage1"
                if (wizard.prevFrame)
                    navigationManager.gotoFrame(wizard.prevFrame, false)
            }, Texts.resultRefused(), Texts.resultUnknown(nextButton.saveCaption))
            break
        }
    }

    state: "stage1"
    states: [
        State {
            name: "stage1"
            StateChangeScript {
                script: {
                    wizard.timeReading = false
                    wizard.progressShown = false
                    bar.reset()
                }
            }
        },
        State {
            name: "stage1_2"
            StateChangeScript {
                script: {
                    wizard.stageReady = false
                    wizard.timeReading = true
                    wizard.progressShown = true
                }
            }
        },
        State {
            name: "stage2"
            StateChangeScript {
                script: {
                    wizard.timeReading = false
                    wizard.speedsAgree = false
                }
            }
        },
        State {
            name: "stage2_3"
            StateChangeScript {
                script: {
                    wizard.stageReady = false
                    bar.reset()
                    wizard.progressShown = true
                    wizard.timeReading = true
                }
            }
        },
        State {
            name: "stage3"
            StateChangeScript {
                script: {
                    wizard.timeReading = false
                    wizard.progressShown = false
                }
            }
        }
    ]

    // The instrument clears the command when it does not take it.
    Timer {
        id: startTimer
        interval: wizard.startWait
        onTriggered: {
            if (wizard.startUnknown)
                return
            // The start's own writes answer first: one unanswered yet may still be lost.
            if (wizard.starting.unanswered > 0) {
                restart()
                return
            }
            if (!(wizard.commandItem.value > 0)) {
                wizard.startPending = false
                return
            }
            wizard.beginStage1()
        }
    }
    Timer {
        id: retryTimer
        interval: wizard.stopRetryInterval
        onTriggered: {
            if (wizard.stopping)
                wizard.sendStop()
        }
    }

    ModbusItemReader {
        item: wizard.commandItem
        active: wizard.widgetShown
    }
    ModbusItemReader {
        id: timeReader
        item: wizard.timeItem
        active: wizard.widgetShown && wizard.timeReading
    }
    Connections {
        target: wizard.timeItem
        function onAfterRead() {
            if (!timeReader.active)
                return
            var left = wizard.timeItem.value
            bar.value = wizard.progressSteps - left
            if (left === 0)
                wizard.stageReady = true
        }
    }
    Connections {
        target: deviceModbus.mainReadGroup || null
        function onAfterRead() {
            if (!wizard.speedCheck)
                return
            wizard.speedsAgree = Math.abs(deviceModbus.measuredSoundSpeed.value
                                          - deviceModbus.onFlowZeroAdjusmentC1.value) <= wizard.maxDiff
        }
    }

    Item {
        id: content
        anchors.fill: wizard.clientRect
        anchors.margins: 3 * starter.mm

        Text {
            id: stageTextItem
            objectName: "onFlowStageText"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 3 * font.pixelSize * 1.25
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            fontSizeMode: Text.VerticalFit
            minimumPixelSize: styleManager.style.smallFontSize * 0.8
            text: wizard.stageText
            font.family: styleManager.style.mediumFontFamily
            font.pixelSize: styleManager.style.smallFontSize
            color: styleManager.style.mediumFontColor
        }

        Grid {
            id: valuesGrid
            anchors.top: stageTextItem.bottom
            anchors.topMargin: 2 * starter.mm
            anchors.horizontalCenter: parent.horizontalCenter
            columns: 2
            rowSpacing: 1 * starter.mm

            Repeater {
                model: wizard.shownProps

                Item {
                    id: cell

                    readonly property bool isSoundSpeed: modelData === deviceProps.measuredSoundSpeed
                    width: Math.min(80 * starter.mm, content.width / 2)
                    height: styleManager.style.menuItemRowHeight * 0.8

                    // Each value is kept polled while the wizard is shown.
                    WidgetPropReader {
                        prop: modelData
                    }
                    Text {
                        id: shortCaptionText
                        width: 20 * starter.mm
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData ? modelData.shortCaption : ""
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: styleManager.style.smallFontSize * 0.8
                        font.family: styleManager.style.mediumFontFamily
                        font.pixelSize: styleManager.style.mediumFontSize
                        color: styleManager.style.mediumFontColor
                    }
                    Text {
                        objectName: cell.isSoundSpeed ? "onFlowSoundSpeedValue" : ""
                        anchors.left: shortCaptionText.right
                        anchors.right: unitText.left
                        anchors.rightMargin: 1 * starter.mm
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        text: modelData ? modelData.formatValue : ""
                        elide: Text.ElideRight
                        font.family: styleManager.style.mediumFontFamily
                        font.pixelSize: styleManager.style.mediumFontSize
                        color: cell.isSoundSpeed && wizard.speedCheck
                               ? (wizard.speedsAgree ? "#008000" : "#D00000")
                               : styleManager.style.mediumFontColor
                    }
                    Text {
                        id: unitText
                        width: 14 * starter.mm
                        anchors.right: parent.right
                        anchors.rightMargin: 2 * starter.mm
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData && modelData.dimension ? modelData.dimension : ""
                        font.family: styleManager.style.smallFontFamily
                        font.pixelSize: styleManager.style.smallFontSize
                        color: styleManager.style.mediumFontColor
                    }
                }
            }
        }

        Row {
            id: buttons
            anchors.top: valuesGrid.bottom
            anchors.topMargin: 2 * starter.mm
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6 * starter.mm

            Button {
                id: startButton
                objectName: "onFlowStartButton"
                readonly property string startCaption: qsTr("Start")
                focus: true
                caption: wizard.calibrating ? qsTr("Stop") : startCaption
                KeyNavigation.right: nextButton
                onClicked: {
                    if (wizard.calibrating)
                        wizard.stop()
                    else
                        wizard.start()
                }
            }
            Button {
                id: nextButton
                objectName: "onFlowNextButton"
                readonly property string saveCaption: qsTr("Save")
                caption: wizard.state === "stage3" ? saveCaption : wizard.nextCaption
                enabled: {
                    switch (wizard.state) {
                    case "stage1_2":
                    case "stage2_3":
                        return wizard.stageReady
                    case "stage2":
                        return wizard.speedsAgree
                    case "stage3":
                        return true
                    default:
                        return false
                    }
                }
                KeyNavigation.left: startButton
                onClicked: wizard.next()
                onEnabledChanged: {
                    if (!wizard.active)
                        return
                    var button = enabled ? nextButton : startButton
                    // Under a message the keys stay with it: the button takes the frame's focus
                    // only, and has the keys once the message goes.
                    if (screenManager.hasActivePopup)
                        button.focus = true
                    else
                        button.forceActiveFocus()
                }
            }
        }

        ProgressBar {
            id: bar
            objectName: "onFlowProgress"
            anchors.top: buttons.bottom
            anchors.topMargin: 3 * starter.mm
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 10 * starter.mm
            height: 8 * starter.mm
            minimumValue: 0
            maximumValue: wizard.progressSteps
            visible: wizard.progressShown
        }
    }
}
