import QtQuick
import "../dialogs"
import "../components"

// The progress of a configuration save or load: its file, a bar over the items handled and a
// button that stops the work while it runs and closes the dialog after it.
BaseFrameDialog {
    id: dialog

    objectName: "exportImportDialog"

    property bool saving: true
    property bool completed: false
    property bool failed: false
    property string message: ""
    property real progress: 1
    readonly property alias progressBar: progressBar
    readonly property alias button: button

    caption: failed ? message
                    : completed ? (saving ? qsTr("Saving successfully completed")
                                          : qsTr("Loading successfully completed"))
                                : (saving ? qsTr("Saving configuration ...")
                                          : qsTr("Loading configuration ..."))
    captionTextItem.color: failed ? "#EE0000" : styleManager.style.mediumFontColor
    // Taller only when a reason below the bar needs the room.
    height: Math.max(280, dialog.captionItem.height + body.implicitHeight + button.height
                     + 3 * styleManager.style.dialogMargin + 4)
    showCloseButton: false
    showMinimizeButton: false

    // Once the work is done the outcome is settled: Escape only cuts the wait short and the
    // dialog stays to tell the outcome.
    Keys.onEscapePressed: (event) => {
        if (exportManager.workDone)
            exportManager.stop()
        else
            event.accepted = false
    }
    // Closed while the work runs (Escape, the popups' own close): the work stops with it.
    onClosing: {
        if (exportManager.active)
            exportManager.stop()
    }
    // Swept away otherwise (Home, a page change): the manager shows it again while it works.
    Component.onDestruction: {
        if (typeof exportManager !== "undefined" && exportManager)
            exportManager.progressGone()
    }

    Connections {
        target: exportManager
        function onProcessedChanged() {
            if (exportManager.active && dialog.visible)
                dialog.progress = exportManager.processed
        }
        function onExportCompleted() {
            dialog.progress = progressBar.maximumValue
            dialog.completed = true
        }
        function onImportCompleted() {
            dialog.progress = progressBar.maximumValue
            dialog.completed = true
        }
        function onError(message) {
            dialog.message = message
            dialog.failed = true
        }
    }

    // After a stop: what of the run is done.
    readonly property string detail: failed ? exportManager.errorDetail
                                            : completed ? (!saving && exportManager.itemsTaken >= 0
                                                           ? qsTr("Items loaded: %1").arg(exportManager.itemsTaken)
                                                           : "")
                                                        : !exportManager.active ? exportManager.outcomeNote
                                                                                : ""

    readonly property real detailRoom: starter.windowHeight - 2 * styleManager.style.topPanelHeight
                                       - dialog.captionItem.height - nameText.height
                                       - progressBar.height - 2 * body.spacing - button.height
                                       - 3 * styleManager.style.dialogMargin - 4

    Item {
        parent: dialog.contentColumn
        width: parent.width
        height: dialog.height - dialog.captionItem.height - 4

        Column {
            id: body
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: styleManager.style.dialogMargin
            spacing: 3 * starter.mm

            Text {
                id: nameText
                objectName: "exportImportName"
                width: parent.width
                text: qsTr("Name: ") + exportManager.configName
                elide: Text.ElideMiddle
                font.family: styleManager.style.mediumFontFamily
                font.pixelSize: styleManager.style.mediumFontSize
                color: styleManager.style.mediumFontColor
            }
            ProgressBar {
                id: progressBar
                objectName: "exportImportProgress"
                width: parent.width
                height: 8 * starter.mm
                minimumValue: 1
                maximumValue: exportManager.total > 1 ? exportManager.total : 2
                value: dialog.progress
            }
            // The detail as it would wrap in the medium font: more than the screen has room for
            // between the top and bottom panels takes the small font, so that nothing of it is
            // cut off and the status strip stays in sight.
            Text {
                id: detailProbe
                visible: false
                width: parent.width
                text: dialog.detail
                wrapMode: Text.Wrap
                font.family: styleManager.style.mediumFontFamily
                font.pixelSize: styleManager.style.mediumFontSize
            }
            Text {
                objectName: "exportImportDetail"
                width: parent.width
                visible: text !== ""
                text: dialog.detail
                wrapMode: Text.Wrap
                // Room for what the operator must know of a run that did not complete and of an
                // instrument that stopped answering.
                maximumLineCount: 10
                elide: Text.ElideRight
                font.family: styleManager.style.mediumFontFamily
                font.pixelSize: detailProbe.implicitHeight > dialog.detailRoom
                                ? styleManager.style.smallFontSize
                                : styleManager.style.mediumFontSize
                color: dialog.failed ? "#EE0000" : styleManager.style.mediumFontColor
            }
        }

        Button {
            id: button
            objectName: "exportImportButton"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: styleManager.style.dialogMargin
            caption: exportManager.active ? qsTr("Stop") : qsTr("Ok")
            // The ending puts the instrument back: it cannot be stopped.
            enabled: !exportManager.ending
            focus: true
            onClicked: {
                if (exportManager.active)
                    exportManager.stop()
                else
                    dialog.close()
            }
        }
    }
}
