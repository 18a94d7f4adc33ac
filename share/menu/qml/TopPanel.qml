import QtQuick
import "components"
import "sources"

// The status strip: the device's own status while answers come, a running red message when
// they stop.
Rectangle {
    id: topPanel

    height: styleManager.style.topPanelHeight
    color: styleManager.style.topPanelBackColor
    gradient: styleManager.style.topPanelGradient

    property bool readError: false
    property bool connectionError: !deviceModbus.connected || readError
    property bool debugActive: false
    // The message never shows in the first moments after start, before a first answer can come.
    property bool canShow: false
    property bool connectionErrorShown: connectionError && canShow
    property int readErrorInterval: 6000
    property int startupGraceInterval: 2000
    property int fadeDuration: 1000
    // The live block's own reading interval, kept during a configuration job.
    property int jobReadInterval: 1000
    // The log's account of an outage: one line when the message above starts, with its cause,
    // and one at the first answer after it.
    property bool lossLogged: false
    property bool answeredOnce: false
    property date lastAnswerAt
    // The last error of the client or its link since the last answer: what the requests met.
    property string lastError: ""
    property string linkErrorAtAnswer: ""

    Timer {
        id: readErrorTimer
        interval: topPanel.readErrorInterval
        repeat: true
        running: true
        onTriggered: topPanel.readError = true
    }

    Timer {
        interval: topPanel.startupGraceInterval
        running: true
        onTriggered: topPanel.canShow = true
    }

    Connections {
        target: deviceModbus
        function onGoodTasksCountChanged() {
            topPanel.answerCame()
        }
        function onTaskPartialExecuted() {
            topPanel.answerCame()
        }
        // A link back is no answer yet: what the panel last showed may be long gone.
        function onConnectedChanged() {
            if (!deviceModbus.connected)
                topPanel.readError = true
        }
        function onError(text) {
            topPanel.lastError = text
        }
    }

    // A configuration save or load stops the client's interval reading; the panel then reads
    // the live block itself, so that its clock and measuring are the instrument's. One read at
    // a time, and none while the instrument is silent: the job's own retries come first.
    Timer {
        id: jobLiveRead
        objectName: "jobLiveReadTimer"
        // A read queued behind the job's writes; asked again only after ten waits, in case
        // its task was dropped unanswered.
        property int waits: 0
        interval: topPanel.jobReadInterval
        repeat: true
        running: exportManager.active && !topPanel.connectionError
        triggeredOnStart: true
        onRunningChanged: waits = 0
        onTriggered: {
            if (waits > 0 && waits < 10) {
                waits += 1
                return
            }
            waits = 1
            deviceModbus.mainReadGroup.read()
        }
        // The job switched measuring: shown at once, not a second later.
        function readNow() {
            if (running && waits === 0) {
                waits = 1
                deviceModbus.mainReadGroup.read()
            }
        }
    }
    Connections {
        target: exportManager
        function onMeasuringKnownChanged() {
            jobLiveRead.readNow()
        }
    }
    Connections {
        target: jobLiveRead.running ? deviceModbus.mainReadGroup : null
        function onAfterRead() {
            jobLiveRead.waits = 0
        }
        function onError() {
            jobLiveRead.waits = 0
        }
    }

    onConnectionErrorChanged: {
        if (!connectionError)
            return
        // The clock goes with the answers: whatever the loss, the line saying it and those
        // after it until the live block is read again carry no time from before it. A job's
        // requests queue before the live block's, whose failed read would come too late.
        deviceModbus.clockKnown = false
        if (lossLogged || !answeredOnce || deviceModbus.linkClosedByMenu)
            return
        lossLogged = true
        console.warn("Connection with the device lost: " + lossCause())
    }

    // The link lives in its own thread: its error is read, not listened to.
    function linkError() {
        var transport = deviceModbus.transport
        return transport ? transport.errorString : ""
    }

    function lossCause() {
        if (!deviceModbus.connected) {
            var text = linkError()
            if (text === linkErrorAtAnswer)
                text = lastError
            return "the link is down" + (text !== "" ? " (" + text + ")" : "")
        }
        return "no answer for " + (readErrorInterval / 1000) + " s"
                + (lastError !== "" ? " (" + lastError + ")" : "")
    }

    function answerCame() {
        readError = false
        readErrorTimer.restart()
        lastError = ""
        linkErrorAtAnswer = linkError()
        answeredOnce = true
        var now = new Date()
        if (lossLogged) {
            lossLogged = false
            console.warn("Connection with the device back, "
                         + ((now - lastAnswerAt) / 1000).toFixed(1) + " s after the last answer")
        }
        lastAnswerAt = now
    }

    DeviceTopPanel {
        objectName: "deviceTopPanel"
        anchors.fill: parent
        opacity: !topPanel.connectionError || topPanel.debugActive ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation {
                duration: topPanel.fadeDuration
            }
        }
    }

    RunningText {
        id: connectionErrorText
        objectName: "connectionErrorText"
        anchors.fill: parent
        text: qsTr("No connection with the device")
        color: "red"
        opacity: topPanel.connectionErrorShown ? 1 : 0
        visible: opacity > 0
        active: topPanel.connectionErrorShown
        Behavior on opacity {
            NumberAnimation {
                duration: topPanel.fadeDuration
            }
        }
    }
}
