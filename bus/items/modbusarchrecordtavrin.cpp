/*
 * Decodes archive records of three instrument generations into typed fields and table columns.
 * data() picks the byte layout by m_tvnGeneration and reads each role at a fixed offset.
 * bytesWasChanged then passes every field of the current generation through its setter, which
 * stores the value and signals only on a change. updateRoleNames builds the column list from the
 * generation and the heat bit (bit 0 of the service flags), and resets the model around any change
 * of that list. A change of generation or of the heat bit therefore changes the columns, and a
 * generation change also changes the offsets the next record is decoded with.
 */
#include "modbusarchrecordtavrin.h"

namespace {

// Field kinds of a record; a field that reaches past the end of the record reads as 0.
QVariant timeAt(const ModbusBytes &record, int offset)
{
    return record.toDateTime(offset);
}

QVariant u16At(const ModbusBytes &record, int offset)
{
    return int(record.toUInt16(offset));
}

QVariant u32At(const ModbusBytes &record, int offset)
{
    return uint(record.toUInt32(offset));
}

// Single precision on purpose: views and exports show the instrument's own float, not a widened
// double with spurious digits.
QVariant floatAt(const ModbusBytes &record, int offset)
{
    return QVariant(record.toFloat(offset));
}

QVariant doubleStructAt(const ModbusBytes &record, int offset)
{
    return record.toDoubleStruct(offset);
}

// Stores value when it differs; floating-point values compare exactly, so a NaN always counts
// as a change.
template <typename T> bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

QString binaryText(int value, int width)
{
    // Gives the value's base-2 digits, zero-padded on the left: 5 with width 6 gives 000101. A
    // value that needs more digits than the width is not cut.
    return QString::number(value, 2).rightJustified(width, QLatin1Char('0'));
}

} // namespace

// The record label starts at the epoch, and the columns are built once for the starting generation
// and heat state.
ModbusArchRecordTavrin::ModbusArchRecordTavrin(QObject *parent)
    : ModbusArchRecord(parent), m_recordLabel(QDateTime::fromMSecsSinceEpoch(0))
{
    updateRoleNames();
}

QString ModbusArchRecordTavrin::flowRateEsFlagsBinary() const
{
    // Six digits, one for each flag that setFlowRateEsFlags decodes, with bit 0 rightmost.
    return binaryText(m_flowRateEsFlags, 6);
}

QString ModbusArchRecordTavrin::heatEsFlagsBinary() const
{
    // Nine digits of the heat word, which is kept whole and not split into flags.
    return binaryText(m_heatEsFlags, 9);
}

void ModbusArchRecordTavrin::setRecordLabel(const QDateTime &label)
{
    if (assign(m_recordLabel, label))
        emit recordLabelChanged();
}

void ModbusArchRecordTavrin::setVPlus(const double &value)
{
    if (assign(m_vPlus, value))
        emit vPlusChanged();
}

void ModbusArchRecordTavrin::setVMinus(const double &value)
{
    if (assign(m_vMinus, value))
        emit vMinusChanged();
}

void ModbusArchRecordTavrin::setMPlus(const double &value)
{
    if (assign(m_mPlus, value))
        emit mPlusChanged(value);
}

void ModbusArchRecordTavrin::setW(const double &value)
{
    if (assign(m_w, value))
        emit wChanged(value);
}

void ModbusArchRecordTavrin::setFlowRateEsFlags(quint16 flags)
{
    // Compared with the stored word only: a flag property set directly in between does not
    // make the same word count as new.
    if (!assign(m_flowRateEsFlags, flags))
        return;
    // Bits 0 to 5 each set one flag. For example, 0x0A sets noSensor (0x02) and maxQOverflow
    // (0x08) and clears the other four. Higher bits are kept only in the stored word.
    setQuicklyNoSensor(flags & 0x01);
    setNoSensor(flags & 0x02);
    setUserDataError(flags & 0x04);
    setMaxQOverflow(flags & 0x08);
    setHighSetOverflow(flags & 0x10);
    setLowSetOverflow(flags & 0x20);
    // Emitted after the flags, so a handler already sees them decoded.
    emit flowRateEsFlagsChanged();
}

void ModbusArchRecordTavrin::setServiceFlags(quint16 flags)
{
    if (!assign(m_serviceFlags, flags))
        return;
    // Bit 0 is the heat bit; setContainsHeat may rebuild the columns before serviceFlagsChanged is
    // emitted.
    setContainsHeat(flags & 0x01);
    emit serviceFlagsChanged(flags);
}

void ModbusArchRecordTavrin::setHeatEsFlags(int flags)
{
    // Signals with the new word as its argument, as several setters here do; others emit no value.
    if (assign(m_heatEsFlags, flags))
        emit heatEsFlagsChanged(flags);
}

void ModbusArchRecordTavrin::setWorkTime(quint32 value)
{
    if (assign(m_workTime, value))
        emit workTimeChanged();
}

void ModbusArchRecordTavrin::setFlowRateSensorLessTime(quint32 value)
{
    if (assign(m_flowRateSensorLessTime, value))
        emit flowRateSensorLessTimeChanged();
}

void ModbusArchRecordTavrin::setHeatSensorLessTime(quint32 value)
{
    if (assign(m_heatSensorLessTime, value))
        emit heatSensorLessTimeChanged(value);
}

void ModbusArchRecordTavrin::setDWorkTime(quint16 value)
{
    if (assign(m_dWorkTime, value))
        emit dWorkTimeChanged(value);
}

void ModbusArchRecordTavrin::setDFlowRateSensorLessTime(quint16 value)
{
    if (assign(m_dFlowRateSensorLessTime, value))
        emit dFlowRateSensorLessTimeChanged(value);
}

void ModbusArchRecordTavrin::setDHeatSensorLessTime(quint16 value)
{
    if (assign(m_dHeatSensorLessTime, value))
        emit dHeatSensorLessTimeChanged(value);
}

void ModbusArchRecordTavrin::setDVPlus(float value)
{
    // Compared as floats, so a value that rounds to the same float as before emits nothing.
    if (assign(m_dVPlus, value))
        emit dVPlusChanged(value);
}

void ModbusArchRecordTavrin::setDVMinus(float value)
{
    if (assign(m_dVMinus, value))
        emit dVMinusChanged(value);
}

void ModbusArchRecordTavrin::setDMPlus(float value)
{
    // The signal carries the float widened to double.
    if (assign(m_dMPlus, value))
        emit dMPlusChanged(double(value));
}

void ModbusArchRecordTavrin::setDW(float value)
{
    if (assign(m_dW, value))
        emit dWChanged(double(value));
}

void ModbusArchRecordTavrin::setDMinVolumeFlowRate(float value)
{
    if (assign(m_dMinVolumeFlowRate, value))
        emit dMinVolumeFlowRateChanged();
}

void ModbusArchRecordTavrin::setDMaxVolumeFlowRate(float value)
{
    if (assign(m_dMaxVolumeFlowRate, value))
        emit dMaxVolumeFlowRateChanged();
}

void ModbusArchRecordTavrin::setDMinWeightFlowRate(float value)
{
    if (assign(m_dMinWeightFlowRate, value))
        emit dMinWeightFlowRateChanged(value);
}

void ModbusArchRecordTavrin::setDMaxWeightFlowRate(float value)
{
    if (assign(m_dMaxWeightFlowRate, value))
        emit dMaxWeightFlowRateChanged(value);
}

void ModbusArchRecordTavrin::setMinTemperature1(float value)
{
    if (assign(m_minTemperature1, value))
        emit minTemperature1Changed(value);
}

void ModbusArchRecordTavrin::setMaxTemperature1(float value)
{
    if (assign(m_maxTemperature1, value))
        emit maxTemperature1Changed(value);
}

void ModbusArchRecordTavrin::setAverageTemperature1(float value)
{
    if (assign(m_averageTemperature1, value))
        emit averageTemperature1Changed(value);
}

void ModbusArchRecordTavrin::setMinTemperature2(float value)
{
    if (assign(m_minTemperature2, value))
        emit minTemperature2Changed(value);
}

void ModbusArchRecordTavrin::setMaxTemperature2(float value)
{
    if (assign(m_maxTemperature2, value))
        emit maxTemperature2Changed(value);
}

void ModbusArchRecordTavrin::setAverageTemperature2(float value)
{
    if (assign(m_averageTemperature2, value))
        emit averageTemperature2Changed(value);
}

void ModbusArchRecordTavrin::setMinPressure(float value)
{
    if (assign(m_minPressure, value))
        emit minPressureChanged(value);
}

void ModbusArchRecordTavrin::setMaxPressure(float value)
{
    if (assign(m_maxPressure, value))
        emit maxPressureChanged(value);
}

void ModbusArchRecordTavrin::setAveragePressure(float value)
{
    if (assign(m_averagePressure, value))
        emit averagePressureChanged(value);
}

void ModbusArchRecordTavrin::setQuicklyNoSensor(bool value)
{
    // Set from bit 0 of the flow rate ES word or directly; either way, only a change emits.
    if (assign(m_quicklyNoSensor, value))
        emit quicklyNoSensorChanged();
}

void ModbusArchRecordTavrin::setNoSensor(bool value)
{
    if (assign(m_noSensor, value))
        emit noSensorChanged();
}

void ModbusArchRecordTavrin::setUserDataError(bool value)
{
    if (assign(m_userDataError, value))
        emit userDataErrorChanged();
}

void ModbusArchRecordTavrin::setMaxQOverflow(bool value)
{
    if (assign(m_maxQOverflow, value))
        emit maxQOverflowChanged();
}

void ModbusArchRecordTavrin::setHighSetOverflow(bool value)
{
    if (assign(m_highSetOverflow, value))
        emit highSetOverflowChanged();
}

void ModbusArchRecordTavrin::setLowSetOverflow(bool value)
{
    if (assign(m_lowSetOverflow, value))
        emit lowSetOverflowChanged();
}

void ModbusArchRecordTavrin::setTvnGeneration(int generation)
{
    if (!assign(m_tvnGeneration, generation))
        return;
    // The generation decides the byte layout, so the columns follow it.
    updateRoleNames();
    emit tvnGenerationChanged(generation);
}

void ModbusArchRecordTavrin::setContainsHeat(bool value)
{
    if (!assign(m_containsHeat, value))
        return;
    // The heat columns come and go with this bit.
    updateRoleNames();
    emit containsHeatChanged(value);
}

void ModbusArchRecordTavrin::updateRoleNames()
{
    // Generation 1 never gets heat columns. A later generation gets them only with the heat bit,
    // and only generation 3 or later adds the nine temperature and pressure columns.
    const bool heat = m_tvnGeneration >= 2 && m_containsHeat;
    const bool generation3 = m_tvnGeneration >= 3 && m_containsHeat;
    // The unit texts use the superscript three and the degree sign.
    const QString cube(QChar(0x00B3));
    const QString celsius = QString(QChar(0x00B0)) + QLatin1Char('C');
    const QString perHour = QLatin1Char('/') + tr("h");

    // The list replaces the item base's "label" and "value" (and the record's "exists"): a
    // record is shown by its own fields only.
    RoleItems roles;
    // Generation 1, or a later one without heat, has eight columns. With heat, generation 2 has 22
    // and generation 3 has 31.
    roles << RoleItem(RecordLabelRole, "recordLabel", tr("Time"));
    if (heat)
        roles << RoleItem(ServiceFlagsRole, "serviceFlags", tr("Service flags"));
    roles << RoleItem(FlowRateEsFlagsRole, "flowRateEsFlags", tr("Flow rate ES flags"));
    if (heat)
        roles << RoleItem(HeatEsFlagsRole, "heatEsFlags", tr("Heat ES flags"));
    roles << RoleItem(WorkTimeRole, "workTime", tr("Work time, s"))
          << RoleItem(FlowRateSensorLessTimeRole, "flowRateSensorLessTime",
                      tr("Time without flow rate measuring, s"));
    if (heat)
        roles << RoleItem(HeatSensorLessTimeRole, "heatSensorLessTime",
                          tr("Time without heat measuring, s"));
    roles << RoleItem(VPlusRole, "vPlus", QStringLiteral("V+, ") + tr("m") + cube)
          << RoleItem(VMinusRole, "vMinus", QStringLiteral("V-, ") + tr("m") + cube);
    // The flow's interval fields, which every generation's records carry.
    const RoleItems flowIntervals = {
        RoleItem(DWorkTimeRole, "dWorkTime", tr("Work time for the interval, s")),
        RoleItem(DFlowRateSensorLessTimeRole, "dFlowRateSensorLessTime",
                 tr("Time without flow rate measuring for the interval, s")),
        RoleItem(DVPlusRole, "dVPlus", tr("V+ accumulated, m") + cube),
        RoleItem(DVMinusRole, "dVMinus", tr("V- accumulated, m") + cube)};
    if (heat) {
        roles << RoleItem(MPlusRole, "mPlus", QStringLiteral("M+, ") + tr("t"))
              << RoleItem(WRole, "w", QStringLiteral("W, ") + tr("Gcal/h"));
        // With heat, every column follows the byte order of the generation 2 layout, so the
        // interval fields sit between W and the flow rates.
        roles << flowIntervals.at(0) << flowIntervals.at(1);
        // Role 46's name carries the "Role" suffix: exported headers and translations key on it.
        roles << RoleItem(DHeatSensorLessTimeRole, "dHeatSensorLessTimeRole",
                          tr("Time without heat measuring for the interval, s"));
        roles << flowIntervals.at(2) << flowIntervals.at(3);
        roles << RoleItem(DMPlusRole, "dMPlus", tr("M+ accumulated, t"))
              << RoleItem(DWRole, "dW", tr("W accumulated, ") + tr("Gcal/h"));
    }
    roles << RoleItem(DMinVolumeFlowRateRole, "dMinVolumeFlowRate",
                      tr("Min volume flow rate, m") + cube + perHour)
          << RoleItem(DMaxVolumeFlowRateRole, "dMaxVolumeFlowRate",
                      tr("Max volume flow rate, m") + cube + perHour);
    if (heat)
        roles << RoleItem(DMinWeightFlowRateRole, "dMinWeightFlowRate",
                          tr("Min weight flow rate, m") + cube + perHour)
              << RoleItem(DMaxWeightFlowRateRole, "dMaxWeightFlowRate",
                          tr("Max weight flow rate, m") + cube + perHour);
    if (generation3)
        roles
            << RoleItem(MinTemperature1Role, "minTemperature1", tr("Min temperature 1, ") + celsius)
            << RoleItem(MaxTemperature1Role, "maxTemperature1", tr("Max temperature 1, ") + celsius)
            << RoleItem(AverageTemperature1Role, "averageTemperature1",
                        tr("Average temperature 1, ") + celsius)
            << RoleItem(MinTemperature2Role, "minTemperature2", tr("Min temperature 2, ") + celsius)
            << RoleItem(MaxTemperature2Role, "maxTemperature2", tr("Max temperature 2, ") + celsius)
            << RoleItem(AverageTemperature2Role, "averageTemperature2",
                        tr("Average temperature 2, ") + celsius)
            << RoleItem(MinPressureRole, "minPressure", tr("Min pressure, ") + tr("MPa"))
            << RoleItem(MaxPressureRole, "maxPressure", tr("Max pressure, ") + tr("MPa"))
            << RoleItem(AveragePressureRole, "averagePressure",
                        tr("Average pressure, ") + tr("MPa"));

    // Without the heat channel the flow's interval fields are no columns, so that exported files
    // keep the columns they always had; but data answers them, and a chart or a delegate asking
    // for one by name must get that field, not another.
    const RoleItems named = heat ? RoleItems() : flowIntervals;
    // An equal list skips the reset, so views keep their columns and their state.
    if (roles == this->roles() && named == namedRoles())
        return;
    // Views must not keep the old columns: the column count may change only inside a reset.
    // Nested in the reset of a record read, this adds none of its own.
    doArrayModelAboutToBeReset();
    setRoles(roles, named);
    doArrayModelReset();
}

void ModbusArchRecordTavrin::bytesWasChanged()
{
    ModbusArchRecord::bytesWasChanged();
    // A copy: a handler of the signals below may give the item other bytes.
    const ModbusBytes record = bytes();
    // Each field is decoded through data(), so the current generation's offsets apply.
    const auto field = [this, &record](int role) { return data(record, role); };

    // Generation 1 publishes only its twelve fields; the heat fields and the generation 3 fields
    // keep whatever they last held.
    if (m_tvnGeneration == 1) {
        setRecordLabel(field(RecordLabelRole).toDateTime());
        setVPlus(field(VPlusRole).toDouble());
        setVMinus(field(VMinusRole).toDouble());
        setFlowRateEsFlags(quint16(field(FlowRateEsFlagsRole).toUInt()));
        setDMinVolumeFlowRate(field(DMinVolumeFlowRateRole).toFloat());
        setDMaxVolumeFlowRate(field(DMaxVolumeFlowRateRole).toFloat());
        setWorkTime(field(WorkTimeRole).toUInt());
        setFlowRateSensorLessTime(field(FlowRateSensorLessTimeRole).toUInt());
        // Generation 1 stores these interval volumes as double structures; they are narrowed to
        // float, the type the setters and generation 2 use.
        setDVPlus(float(field(DVPlusRole).toDouble()));
        setDVMinus(float(field(DVMinusRole).toDouble()));
        setDWorkTime(quint16(field(DWorkTimeRole).toUInt()));
        setDFlowRateSensorLessTime(quint16(field(DFlowRateSensorLessTimeRole).toUInt()));
        return;
    }

    // The service flags come second, so the record's heat bit has set containsHeat, and the
    // role list with it, before the other fields are published.
    setRecordLabel(field(RecordLabelRole).toDateTime());
    setServiceFlags(quint16(field(ServiceFlagsRole).toUInt()));
    setFlowRateEsFlags(quint16(field(FlowRateEsFlagsRole).toUInt()));
    setHeatEsFlags(int(field(HeatEsFlagsRole).toUInt()));
    setWorkTime(field(WorkTimeRole).toUInt());
    setFlowRateSensorLessTime(field(FlowRateSensorLessTimeRole).toUInt());
    setHeatSensorLessTime(field(HeatSensorLessTimeRole).toUInt());
    setVPlus(field(VPlusRole).toDouble());
    setVMinus(field(VMinusRole).toDouble());
    // The heat fields are read from their offsets whether or not the heat bit is set.
    setMPlus(field(MPlusRole).toDouble());
    setW(field(WRole).toDouble());
    setDWorkTime(quint16(field(DWorkTimeRole).toUInt()));
    setDFlowRateSensorLessTime(quint16(field(DFlowRateSensorLessTimeRole).toUInt()));
    setDHeatSensorLessTime(quint16(field(DHeatSensorLessTimeRole).toUInt()));
    setDVPlus(float(field(DVPlusRole).toDouble()));
    setDVMinus(float(field(DVMinusRole).toDouble()));
    setDMPlus(float(field(DMPlusRole).toDouble()));
    setDW(float(field(DWRole).toDouble()));
    setDMinVolumeFlowRate(field(DMinVolumeFlowRateRole).toFloat());
    setDMaxVolumeFlowRate(field(DMaxVolumeFlowRateRole).toFloat());
    setDMinWeightFlowRate(field(DMinWeightFlowRateRole).toFloat());
    setDMaxWeightFlowRate(field(DMaxWeightFlowRateRole).toFloat());
    // Generation 2 has no temperature or pressure fields.
    if (m_tvnGeneration == 2)
        return;

    // Reached for generation 3 and for any generation value other than 1 and 2, which data() also
    // decodes with the generation 3 layout.
    setMinTemperature1(field(MinTemperature1Role).toFloat());
    setMaxTemperature1(field(MaxTemperature1Role).toFloat());
    setAverageTemperature1(field(AverageTemperature1Role).toFloat());
    setMinTemperature2(field(MinTemperature2Role).toFloat());
    setMaxTemperature2(field(MaxTemperature2Role).toFloat());
    setAverageTemperature2(field(AverageTemperature2Role).toFloat());
    setMinPressure(field(MinPressureRole).toFloat());
    setMaxPressure(field(MaxPressureRole).toFloat());
    setAveragePressure(field(AveragePressureRole).toFloat());
}

QVariant ModbusArchRecordTavrin::data(const ModbusBytes &bytes, int role) const
{
    // Generations 1 and 2 have layouts of their own; every other value, 0 included, uses
    // generation 3's.
    switch (m_tvnGeneration) {
    case 1:
        return dataGen1(bytes, role);
    case 2:
        return dataGen2(bytes, role);
    default:
        return dataGen3(bytes, role);
    }
}

QVariant ModbusArchRecordTavrin::dataGen1(const ModbusBytes &bytes, int role) const
{
    switch (role) {
    case RecordLabelRole:
        // In generation 1 the totals are double structures 8 bytes apart, and the last field, a
        // 16-bit value at 56, ends at byte 58.
        return timeAt(bytes, 0);
    case VPlusRole:
        return doubleStructAt(bytes, 4);
    case VMinusRole:
        return doubleStructAt(bytes, 12);
    case FlowRateEsFlagsRole:
        return u16At(bytes, 20);
    case DMinVolumeFlowRateRole:
        return floatAt(bytes, 22);
    case DMaxVolumeFlowRateRole:
        return floatAt(bytes, 26);
    case WorkTimeRole:
        return u32At(bytes, 30);
    case FlowRateSensorLessTimeRole:
        return u32At(bytes, 34);
    case DVPlusRole:
        // The interval volumes are double structures here, but floats in generation 2.
        return doubleStructAt(bytes, 38);
    case DVMinusRole:
        return doubleStructAt(bytes, 46);
    case DWorkTimeRole:
        return u16At(bytes, 54);
    case DFlowRateSensorLessTimeRole:
        return u16At(bytes, 56);
    default:
        // Roles with no generation 1 field, the service and heat roles among them, fall through to
        // ModbusArchRecord::data, which answers ExistsRole itself.
        return ModbusArchRecord::data(bytes, role);
    }
}

QVariant ModbusArchRecordTavrin::dataGen2(const ModbusBytes &bytes, int role) const
{
    switch (role) {
    case RecordLabelRole:
        // The service and heat words follow the time, so every later offset differs from
        // generation 1; the last field, a float at 88, ends at byte 92.
        return timeAt(bytes, 0);
    case ServiceFlagsRole:
        return u16At(bytes, 4);
    case FlowRateEsFlagsRole:
        return u16At(bytes, 6);
    case HeatEsFlagsRole:
        return u16At(bytes, 8);
    case WorkTimeRole:
        return u32At(bytes, 10);
    case FlowRateSensorLessTimeRole:
        return u32At(bytes, 14);
    case HeatSensorLessTimeRole:
        return u32At(bytes, 18);
    case VPlusRole:
        return doubleStructAt(bytes, 22);
    case VMinusRole:
        return doubleStructAt(bytes, 30);
    case MPlusRole:
        return doubleStructAt(bytes, 38);
    case WRole:
        return doubleStructAt(bytes, 46);
    case DWorkTimeRole:
        return u16At(bytes, 54);
    case DFlowRateSensorLessTimeRole:
        return u16At(bytes, 56);
    case DHeatSensorLessTimeRole:
        return u16At(bytes, 58);
    case DVPlusRole:
        // From here on, the interval volumes and heat amounts are single floats.
        return floatAt(bytes, 60);
    case DVMinusRole:
        return floatAt(bytes, 64);
    case DMPlusRole:
        return floatAt(bytes, 68);
    case DWRole:
        return floatAt(bytes, 72);
    case DMinVolumeFlowRateRole:
        return floatAt(bytes, 76);
    case DMaxVolumeFlowRateRole:
        return floatAt(bytes, 80);
    case DMinWeightFlowRateRole:
        return floatAt(bytes, 84);
    case DMaxWeightFlowRateRole:
        return floatAt(bytes, 88);
    default:
        return ModbusArchRecord::data(bytes, role);
    }
}

// The nine role ids must stay consecutive and in this order: a role three past MinTemperature1Role
// reads at 92 + 4 * 3 = 104, and one eight past it at 124.
QVariant ModbusArchRecordTavrin::dataGen3(const ModbusBytes &bytes, int role) const
{
    // Nine floats after the 92 bytes that generation 2 lays out.
    if (role >= MinTemperature1Role && role <= AveragePressureRole)
        return floatAt(bytes, 92 + 4 * (role - MinTemperature1Role));
    // Every other role reads as in generation 2.
    return dataGen2(bytes, role);
}
