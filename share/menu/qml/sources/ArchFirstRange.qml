import QtQuick
import DorrikBus 1.0

// The range a dialog opens on while its stored range is empty (From not before To, as on first
// use): the last day up to the newest record of the archive `archIndex`, so that it shows records
// at once. A range the operator chose is left as it is.
ModbusArchLabel {
    id: firstRange

    // Names of the menu settings that hold the range.
    property string fromName
    property string toName

    client: deviceModbus
    group: "archives"
    func: DorrikBus.Func67
    maxRequestLabels: 10
    useLast: true
    count: 1

    function needed() {
        var from = new Date(menuSettings[fromName]).getTime()
        var to = new Date(menuSettings[toName]).getTime()
        return isNaN(from) || isNaN(to) || from >= to
    }

    function start() {
        return needed() && read()
    }

    onAfterRead: {
        var last = new Date(lastLabel)
        if (isNaN(last.getTime()) || last.getTime() <= 0 || !needed())
            return
        // A day of the instrument's wall clock, which its labels are: the same time the day
        // before, 23 or 25 hours back across a daylight-saving change.
        var from = new Date(last)
        from.setDate(from.getDate() - 1)
        menuSettings[fromName] = from
        menuSettings[toName] = last
    }
}
