import QtQuick
import "../Globals.js" as Globals

// A property's value as text. An instrument's value shows as not read (the style's dashes in its
// not-read colour) while the instrument does not answer, and live again with the next answer; a
// blank value stays blank.
CleverText {
    id: propValueText

    property var prop: null
    // The property's field shown: the status words show theirs by bits.
    property string field: "formatValue"
    property string value: prop && field !== "" && prop[field] !== undefined ? String(prop[field])
                                                                             : ""
    property color valueColor: "black"
    // A register item's value by default; a screen of the instrument's values alone says so for
    // values worked out from them too (the volume summary).
    property bool instrumentValue: !!prop && !!prop.modbusItem
    property bool notRead: instrumentValue
                           && Globals.instrumentSilent(typeof mainWindow !== "undefined"
                                                       ? mainWindow : null)

    fontAutoSize: false
    text: notRead && value !== "" ? styleManager.style.notReadValueText : value
    color: notRead ? styleManager.style.notReadFontColor : valueColor
}
