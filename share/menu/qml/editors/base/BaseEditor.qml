import QtQuick
import "../../popups"
import "../../Globals.js" as Globals

// A popup that edits one property in display form and hands the result back to it.
BasePopup {
    id: baseEditor

    property var prop: null
    property bool valid: true
    property bool dontWriteToModbus: false
    property bool translate: true
    property string translateContext: prop && prop.translateContext !== undefined
                                      ? prop.translateContext : "BaseEditor"
    property bool customSetFunciton: false
    property var value
    property bool closed: false

    signal setFunction(var result)

    autoClose: true

    function updateValidity() {
        valid = prop && typeof prop.validate === "function" ? prop.validate(value) === true
                                                            : true
        resetAutoCloseTimer()
    }
    function apply(dontWrite) {
        if (!valid)
            return
        if (customSetFunciton) {
            setFunction(value)
            return
        }
        if (!prop)
            return
        var noWrite = dontWrite === undefined ? dontWriteToModbus : dontWrite
        // A write to an instrument that does not answer would be lost unseen: the operator is
        // told instead, over whatever the editor was opened from.
        if (!noWrite && prop.modbusItem
                && Globals.instrumentSilent(typeof mainWindow !== "undefined" ? mainWindow : null)) {
            closeEditor()
            screenManager.showMessageOverPopup(qsTr("No connection with the device: not written"))
            return
        }
        prop.setValue(value, noWrite)
    }
    function applyAndClose(dontWrite) {
        if (valid)
            apply(dontWrite)
        closeEditor()
    }
    function closeEditor() {
        if (closed)
            return
        closed = true
        close()
    }
    // What Return and Enter do; editors with more to decide replace it.
    function confirm() {
        if (valid)
            applyAndClose()
    }
    function editorKey(event) {
        resetAutoCloseTimer()
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Backspace) {
            event.accepted = true
            closeEditor()
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            baseEditor.confirm()
        }
    }

    onActiveFocusChanged: {
        if (!activeFocus && !destroying && topActive)
            closeEditor()
    }
    onClose: closed = true

    Keys.onPressed: event => {
                        if (!event.accepted)
                            editorKey(event)
                    }
}
