/*
 * Tests how ModbusArchRecordTavrin decodes the instrument's archive records in three layouts, for
 * generations 1, 2 and 3. It checks data() for each role, the properties the item republishes, the
 * role lists and model columns, and the order and count of change signals. Hand-written hex
 * records pin the byte layout independently of the test encoder. encodeTavrinRecord and
 * TavrinRecord::sample produce records for round trips and for SimulatedInstrument, whose link a
 * ModbusClient reads through the item's own read path. The anonymous-namespace helpers build the
 * expected role/value lists and property maps for each layout, and compareFields checks metatype
 * as well as value.
 */
#include "internalitemmodel.h"
#include "modbusarchrecordtavrin.h"
#include "modbusclient.h"
#include "modbusloopbackclient.h"
#include "simulatedinstrument.h"
#include "tavrinrecords.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <cmath>
#include <limits>

using Field = QPair<int, QVariant>;
using Fields = QList<Field>;
using Roles = QList<int>;
using Signals = QStringList;
// Fields must be a registered metatype so QTest::addColumn and QFETCH can carry role/value lists;
// Roles is registered the same way for the role-id columns.
Q_DECLARE_METATYPE(Fields)
Q_DECLARE_METATYPE(Roles)

namespace {

using R = ModbusArchRecordTavrin;

// The instrument's wall-clock reading of a label, as the item shows it (local, not shifted).
QDateTime shown(int year, int month, int day, int hour = 0, int minute = 0)
{
    // shown(2024, 1, 1) is the expected time of every hand-written record, and shown(1970, 1, 1)
    // is what a zero or partial label decodes to.
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

// Reads the label as seconds since the epoch in UTC, then keeps the same date and clock fields but
// marks them as local time, so no zone offset is added. For example, label 0 becomes 1970-01-01
// 00:00 local, equal to shown(1970, 1, 1).
QDateTime shownLabel(quint32 label)
{
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(label, Qt::UTC);
    return QDateTime(utc.date(), utc.time(), Qt::LocalTime);
}

// Hand-written records, one per generation, not produced by the test encoder: a layout error
// that the encoder and the decoder shared would still show here. Each starts 2024-01-01 00:00.
const char Gen1Hex[] = "65920080"
                       "000004d23f000000" // V+ 1234 + 0.5
                       "fffffffbbe800000" // V- -5 - 0.25
                       "0025"             // flow-rate flags 100101
                       "41200000"         // min volume flow rate 10
                       "42c80000"         // max volume flow rate 100
                       "00015180"         // work time 86400
                       "00000e10"         // without flow rate 3600
                       "0000000c3e800000" // dV+ 12 + 0.25
                       "000000003f400000" // dV- 0 + 0.75
                       "0e10"             // interval work time 3600
                       "003c";            // interval without flow rate 60
// The second layout moves flags and times to the front, then has four eight-byte values, each a
// 32-bit integer part followed by a 32-bit fraction part, so V+ spans bytes 22 to 29 and its
// fraction starts at byte 26. The whole record adds up to 92 bytes.
const char Gen2Hex[] = "65920080"
                       "0003"                              // service flags: heat and bit 1
                       "0041"                              // flow-rate flags 1000001
                       "0105"                              // heat flags 100000101
                       "00015180"                          // work time 86400
                       "0000003c"                          // without flow rate 60
                       "00000078"                          // without heat 120
                       "000004d23f000000"                  // V+ 1234.5
                       "000000073e000000"                  // V- 7.125
                       "000000643f400000"                  // M+ 100.75
                       "ffffffffbf000000"                  // W -1.5
                       "0e10000a0014"                      // interval times 3600, 10, 20
                       "3fc00000402000004060000040900000"  // dV+ 1.5, dV- 2.5, dM+ 3.5, dW 4.5
                       "40b0000040d0000040f0000041080000"; // flow rates 5.5, 6.5, 7.5, 8.5
// The third layout is the second plus nine four-byte floats, 36 bytes, for 128 in all. maxPressure
// sits at bytes 120 to 123 and averagePressure at 124 to 127.
const char Gen3Tail[] = "c120000041c8000041a40000"         // temperature 1: -10, 25, 20.5
                        "40a000004170000041200000"         // temperature 2: 5, 15, 10
                        "3f0000003fa000003f800000";        // pressure: 0.5, 1.25, 1

// Any generation other than 1 and 2 gets the third layout, which lets generation 4 reuse it.
// Generation 1 adds up to 58 bytes: a 4-byte label, 8 each for V+ and V-, 2 for the flags, four
// 4-byte words, 8 each for dV+ and dV-, and two 2-byte interval times.
ModbusBytes handRecord(int generation)
{
    if (generation == 1)
        return ModbusBytes::fromHex(Gen1Hex);
    if (generation == 2)
        return ModbusBytes::fromHex(Gen2Hex);
    return ModbusBytes::fromHex(QByteArray(Gen2Hex) + Gen3Tail);
}

// Each expected value carries the exact QVariant type the decoder must return: totals of time are
// uint, interval times and flag words are int, eight-byte integer-plus-fraction values are double
// and four-byte reals are float. Generation 1 stores dV+ and dV- as eight-byte values, so they are
// expected as double here. Later layouts store them as floats.
Fields handFields(int generation)
{
    const QDateTime time = shown(2024, 1, 1);
    if (generation == 1)
        return {{R::RecordLabelRole, time},
                {R::VPlusRole, 1234.5},
                {R::VMinusRole, -5.25},
                {R::FlowRateEsFlagsRole, 0x25},
                {R::DMinVolumeFlowRateRole, 10.0f},
                {R::DMaxVolumeFlowRateRole, 100.0f},
                {R::WorkTimeRole, 86400u},
                {R::FlowRateSensorLessTimeRole, 3600u},
                {R::DVPlusRole, 12.25},
                {R::DVMinusRole, 0.75},
                {R::DWorkTimeRole, 3600},
                {R::DFlowRateSensorLessTimeRole, 60}};
    // Generations 2 and 3 share these 22 roles, in record order. Generation 3 appends the nine
    // temperature and pressure floats below, as roles 55 to 63.
    Fields fields = {{R::RecordLabelRole, time},
                     {R::ServiceFlagsRole, 3},
                     {R::FlowRateEsFlagsRole, 0x41},
                     {R::HeatEsFlagsRole, 0x105},
                     {R::WorkTimeRole, 86400u},
                     {R::FlowRateSensorLessTimeRole, 60u},
                     {R::HeatSensorLessTimeRole, 120u},
                     {R::VPlusRole, 1234.5},
                     {R::VMinusRole, 7.125},
                     {R::MPlusRole, 100.75},
                     {R::WRole, -1.5},
                     {R::DWorkTimeRole, 3600},
                     {R::DFlowRateSensorLessTimeRole, 10},
                     {R::DHeatSensorLessTimeRole, 20},
                     {R::DVPlusRole, 1.5f},
                     {R::DVMinusRole, 2.5f},
                     {R::DMPlusRole, 3.5f},
                     {R::DWRole, 4.5f},
                     {R::DMinVolumeFlowRateRole, 5.5f},
                     {R::DMaxVolumeFlowRateRole, 6.5f},
                     {R::DMinWeightFlowRateRole, 7.5f},
                     {R::DMaxWeightFlowRateRole, 8.5f}};
    if (generation == 3)
        fields << Field{R::MinTemperature1Role, -10.0f} << Field{R::MaxTemperature1Role, 25.0f}
               << Field{R::AverageTemperature1Role, 20.5f} << Field{R::MinTemperature2Role, 5.0f}
               << Field{R::MaxTemperature2Role, 15.0f} << Field{R::AverageTemperature2Role, 10.0f}
               << Field{R::MinPressureRole, 0.5f} << Field{R::MaxPressureRole, 1.25f}
               << Field{R::AveragePressureRole, 1.0f};
    return fields;
}

// What the decoder should make of an encoded sample record, role by role.
Fields sampleFields(const TavrinRecord &r, int generation)
{
    // The casts choose the types the decoder produces, so the width of a TavrinRecord member does
    // not decide the expected metatype.
    if (generation == 1)
        return {{R::RecordLabelRole, shownLabel(r.label)},
                {R::VPlusRole, r.vPlus},
                {R::VMinusRole, r.vMinus},
                {R::FlowRateEsFlagsRole, int(r.flowRateEsFlags)},
                {R::DMinVolumeFlowRateRole, r.dMinVolumeFlowRate},
                {R::DMaxVolumeFlowRateRole, r.dMaxVolumeFlowRate},
                {R::WorkTimeRole, uint(r.workTime)},
                {R::FlowRateSensorLessTimeRole, uint(r.flowRateSensorLessTime)},
                {R::DVPlusRole, r.dVPlus},
                {R::DVMinusRole, r.dVMinus},
                {R::DWorkTimeRole, int(r.dWorkTime)},
                {R::DFlowRateSensorLessTimeRole, int(r.dFlowRateSensorLessTime)}};
    Fields fields = {{R::RecordLabelRole, shownLabel(r.label)},
                     {R::ServiceFlagsRole, int(r.serviceFlags)},
                     {R::FlowRateEsFlagsRole, int(r.flowRateEsFlags)},
                     {R::HeatEsFlagsRole, int(r.heatEsFlags)},
                     {R::WorkTimeRole, uint(r.workTime)},
                     {R::FlowRateSensorLessTimeRole, uint(r.flowRateSensorLessTime)},
                     {R::HeatSensorLessTimeRole, uint(r.heatSensorLessTime)},
                     {R::VPlusRole, r.vPlus},
                     {R::VMinusRole, r.vMinus},
                     {R::MPlusRole, r.mPlus},
                     {R::WRole, r.w},
                     {R::DWorkTimeRole, int(r.dWorkTime)},
                     {R::DFlowRateSensorLessTimeRole, int(r.dFlowRateSensorLessTime)},
                     {R::DHeatSensorLessTimeRole, int(r.dHeatSensorLessTime)},
                     {R::DVPlusRole, float(r.dVPlus)},
                     {R::DVMinusRole, float(r.dVMinus)},
                     {R::DMPlusRole, r.dMPlus},
                     {R::DWRole, r.dW},
                     {R::DMinVolumeFlowRateRole, r.dMinVolumeFlowRate},
                     {R::DMaxVolumeFlowRateRole, r.dMaxVolumeFlowRate},
                     {R::DMinWeightFlowRateRole, r.dMinWeightFlowRate},
                     {R::DMaxWeightFlowRateRole, r.dMaxWeightFlowRate}};
    if (generation == 2)
        return fields;
    // The tail floats are listed in role order, so MinTemperature1Role + i walks roles 55 to 63.
    // This relies on those roles being consecutive, which namesAndCaptions confirms.
    const float tail[] = {r.minTemperature1, r.maxTemperature1, r.averageTemperature1,
                          r.minTemperature2, r.maxTemperature2, r.averageTemperature2,
                          r.minPressure,     r.maxPressure,     r.averagePressure};
    for (int i = 0; i < 9; ++i)
        fields << Field{R::MinTemperature1Role + i, tail[i]};
    return fields;
}

// Every property after the item republished an encoded sample record; what the layout lacks
// keeps its starting value.
QVariantMap sampleProperties(const TavrinRecord &r, int generation)
{
    // Anything that is neither 1 nor 2 counts as generation 3, matching how the decoder reads 0,
    // -1 and 4 in encodedSamples.
    const bool g1 = generation == 1;
    const bool g3 = !g1 && generation != 2;
    // later replaces a value with a zero of its own type for generation 1, whose layout lacks
    // these fields, so the expected property still has the right metatype. For example,
    // later(r.mPlus) is a double 0.0.
    const auto later = [g1](auto value) { return g1 ? decltype(value)(0) : value; };
    // The nine tail properties are floats and stay at 0.0f outside the third layout.
    const auto gen3 = [g3](float value) { return QVariant(g3 ? value : 0.0f); };
    QVariantMap p;
    p["recordLabel"] = shownLabel(r.label);
    p["vPlus"] = r.vPlus;
    p["vMinus"] = r.vMinus;
    p["flowRateEsFlags"] = int(r.flowRateEsFlags);
    p["heatEsFlags"] = later(int(r.heatEsFlags));
    p["dMinVolumeFlowRate"] = r.dMinVolumeFlowRate;
    p["dMaxVolumeFlowRate"] = r.dMaxVolumeFlowRate;
    p["dMinWeightFlowRate"] = later(r.dMinWeightFlowRate);
    p["dMaxWeightFlowRate"] = later(r.dMaxWeightFlowRate);
    p["workTime"] = uint(r.workTime);
    p["flowRateSensorLessTime"] = uint(r.flowRateSensorLessTime);
    p["heatSensorLessTime"] = later(uint(r.heatSensorLessTime));
    p["dVPlus"] = float(r.dVPlus);
    p["dVMinus"] = float(r.dVMinus);
    // QVariant::fromValue keeps the member's own integer type, so these properties are expected
    // with that exact type rather than as int.
    p["dWorkTime"] = QVariant::fromValue(r.dWorkTime);
    p["dFlowRateSensorLessTime"] = QVariant::fromValue(r.dFlowRateSensorLessTime);
    p["dHeatSensorLessTime"] = QVariant::fromValue(later(r.dHeatSensorLessTime));
    p["serviceFlags"] = QVariant::fromValue(later(r.serviceFlags));
    p["mPlus"] = later(r.mPlus);
    p["w"] = later(r.w);
    p["dMPlus"] = later(r.dMPlus);
    p["dW"] = later(r.dW);
    p["minTemperature1"] = gen3(r.minTemperature1);
    p["maxTemperature1"] = gen3(r.maxTemperature1);
    p["averageTemperature1"] = gen3(r.averageTemperature1);
    p["minTemperature2"] = gen3(r.minTemperature2);
    p["maxTemperature2"] = gen3(r.maxTemperature2);
    p["averageTemperature2"] = gen3(r.averageTemperature2);
    p["minPressure"] = gen3(r.minPressure);
    p["maxPressure"] = gen3(r.maxPressure);
    p["averagePressure"] = gen3(r.averagePressure);
    // The flow-rate word is padded to six binary digits and the heat word to nine. For example,
    // 0x25 gives "100101".
    const int flags = r.flowRateEsFlags;
    p["flowRateEsFlagsBinary"] = QString::number(flags, 2).rightJustified(6, '0');
    p["heatEsFlagsBinary"] = QString::number(later(int(r.heatEsFlags)), 2).rightJustified(9, '0');
    // Bit n of the flow-rate word sets property bits[n]: bit 0 is quicklyNoSensor and bit 5 is
    // lowSetOverflow. flowRateFlagBits checks the same mapping through the setters.
    const char *bits[] = {"quicklyNoSensor", "noSensor",        "userDataError",
                          "maxQOverflow",    "highSetOverflow", "lowSetOverflow"};
    for (int bit = 0; bit < 6; ++bit)
        p[bits[bit]] = bool(flags & (1 << bit));
    // encodedSamples overwrites this with the generation actually set, since 0, -1 and 4 decode
    // with layout 3 but keep their own value.
    p["tvnGeneration"] = generation;
    p["containsHeat"] = !g1; // every sample carries the heat bit
    return p;
}

// Each role is checked first by metatype and then by value, so a float answered where a double is
// expected fails even when the numbers agree. The message names the role number of the failing
// field.
void compareFields(const ModbusArchRecordTavrin &item, const ModbusBytes &record,
                   const Fields &fields)
{
    for (const Field &field : fields) {
        const QVariant value = item.data(record, field.first);
        QVERIFY2(value.metaType() == field.second.metaType(),
                 qPrintable(QStringLiteral("role %1 is %2, expected %3")
                                .arg(field.first)
                                .arg(QString::fromLatin1(value.metaType().name()),
                                     QString::fromLatin1(field.second.metaType().name()))));
        QVERIFY2(value == field.second,
                 qPrintable(QStringLiteral("role %1: %2, expected %3")
                                .arg(field.first)
                                .arg(value.toString(), field.second.toString())));
    }
}

// Drops names and captions so role lists compare as plain ids.
Roles roleIds(const RoleItems &roles)
{
    Roles ids;
    for (const RoleItem &role : roles)
        ids << role.role;
    return ids;
}

// Both ends are included, so range(33, 54) has 22 ids.
Roles range(int first, int last)
{
    Roles ids;
    for (int role = first; role <= last; ++role)
        ids << role;
    return ids;
}

// These eight ids open every list: time, flow-rate flags, work time, time without flow rate, V+,
// V-, and the min and max volume flow rates. HeatRoles covers 33 to 54 (22 roles) and AllRoles
// covers 33 to 63 (31).
const Roles FlowRoles = {33, 35, 37, 38, 40, 41, 51, 52};
const Roles HeatRoles = range(33, 54);
const Roles AllRoles = range(33, 63);

// Publishes one record with ReadChange, the path that updates the properties, containsHeat and the
// model rows, as the tests below observe.
void show(ModbusArchRecordTavrin &item, const ModbusBytes &record)
{
    item.setBytesArray(ModbusBytesArray(QList<ModbusBytes>{record}), ModbusItemBase::ReadChange);
}

} // namespace

// The decoder of the instrument's archive records: the three layouts field by field, the role
// lists and their captions, the properties it republishes and how the heat bit switches them.
class tst_ModbusArchRecordTavrin : public QObject
{
    Q_OBJECT

private slots:
    // Each *_data slot fills the table that its namesake slot runs once per row.
    void handWrittenRecords_data();
    void handWrittenRecords();
    void encodedSamples_data();
    void encodedSamples();
    void readFromInstrument_data();
    void readFromInstrument();
    void answersThatHoldFewerRecords_data();
    void answersThatHoldFewerRecords();
    void answerOfHalfARecordIsRefused();
    void shortRecords_data();
    void shortRecords();
    void allZeroRecord();
    void rolesOutsideTheLayout_data();
    void rolesOutsideTheLayout();

    void roleLists_data();
    void roleLists();
    void namesAndCaptions();
    void serviceBitSwitchesHeatMidDecode();
    void generationChangeKeepsFieldsAndDecodesNothing();
    void modelStaysConsistentWhileRolesChange();

    void flagTexts_data();
    void flagTexts();
    void flowRateFlagBits();
    void nanIsEmittedOnEveryRecord();
};

// The size check runs while building the table, so a hex string that gains or loses digits fails
// before any field is compared.
void tst_ModbusArchRecordTavrin::handWrittenRecords_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<ModbusBytes>("record");
    QTest::addColumn<Fields>("fields");

    for (int generation : {1, 2, 3}) {
        const ModbusBytes record = handRecord(generation);
        QCOMPARE(record.size(), tavrinRecordSize(generation));
        QTest::addRow("generation %d", generation)
            << generation << record << handFields(generation);
    }
    // Generation 4 uses the third layout's bytes and expectations, so any generation above 3
    // decodes as the third layout.
    QTest::newRow("generation 4 reads as 3") << 4 << handRecord(3) << handFields(3);
}

// Decoding through data() needs only the generation: no client, read or stored bytes are involved.
void tst_ModbusArchRecordTavrin::handWrittenRecords()
{
    QFETCH(int, generation);
    QFETCH(ModbusBytes, record);
    QFETCH(Fields, fields);

    ModbusArchRecordTavrin item;
    item.setTvnGeneration(generation);
    compareFields(item, record, fields);
}

// layout is the layout each generation must select. Generations 0 and -1 decode as 3 here, while
// roleLists expects them to list generation 1's roles.
void tst_ModbusArchRecordTavrin::encodedSamples_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<int>("layout");

    QTest::newRow("generation 1") << 1 << 1;
    QTest::newRow("generation 2") << 2 << 2;
    QTest::newRow("generation 3") << 3 << 3;
    QTest::newRow("generation 0 as 3") << 0 << 3;
    QTest::newRow("generation -1 as 3") << -1 << 3;
    QTest::newRow("generation 4 as 3") << 4 << 3;
}

// The test encoder writes the layouts out independently; the decoder must read back every
// field into its role and its property.
void tst_ModbusArchRecordTavrin::encodedSamples()
{
    QFETCH(int, generation);
    QFETCH(int, layout);

    // The same sample is both encoded and used as the source of the expected values, so only the
    // encoder's and decoder's layouts are compared.
    const TavrinRecord sample = TavrinRecord::sample(1709287200, 3);
    const ModbusBytes record = encodeTavrinRecord(sample, generation);
    // For generations 0, -1 and 4 the encoder also writes the 128-byte third layout.
    QCOMPARE(record.size(), tavrinRecordSize(layout));

    ModbusArchRecordTavrin item;
    item.setTvnGeneration(generation);
    compareFields(item, record, sampleFields(sample, layout));

    // After data(), the same record is published, and every property is compared by type and
    // value, including those the layout lacks.
    show(item, record);
    QVERIFY(item.exists());
    QVariantMap expected = sampleProperties(sample, layout);
    expected["tvnGeneration"] = generation;
    // A name with no such property returns an invalid QVariant and so fails the metatype check.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant value = item.property(it.key().toLatin1());
        QVERIFY2(value.metaType() == it.value().metaType(), qPrintable(it.key()));
        QVERIFY2(value == it.value(),
                 qPrintable(QStringLiteral("%1: %2, expected %3")
                                .arg(it.key(), value.toString(), it.value().toString())));
    }
}

void tst_ModbusArchRecordTavrin::readFromInstrument_data()
{
    QTest::addColumn<int>("generation");
    QTest::newRow("generation 1") << 1;
    QTest::newRow("generation 2") << 2;
    QTest::newRow("generation 3") << 3;
}

// A record read from the instrument's archive reaches the properties through the item's read.
void tst_ModbusArchRecordTavrin::readFromInstrument()
{
    QFETCH(int, generation);

    // The archive at index 2 holds labels 10, 11 and 12, and sample(11, 5) reproduces the bytes
    // stored for label 11, as the bytes comparison below shows.
    SimulatedInstrument instrument;
    instrument.addTavrinArchive(2, DorrikBus::IndexArch, generation, {10, 11, 12}, 5);
    ModbusClient client;
    client.setTransport(instrument.link());
    QVERIFY(client.connected());

    ModbusArchRecordTavrin item;
    item.setTvnGeneration(generation);
    item.setArchIndex(2);
    item.setArchType(DorrikBus::IndexArch);
    item.setFunc(DorrikBus::Func65);
    item.setClient(&client);
    // The label picks which record the read asks for. The function, archive index, archive type
    // and client together address the request.
    item.setLabel(11u);
    QVERIFY(item.readSync());

    const TavrinRecord sample = TavrinRecord::sample(11, 5);
    // No record size was set beforehand, so this size comes from the answer.
    QCOMPARE(item.recordSize(), tavrinRecordSize(generation));
    QCOMPARE(item.bytes(), encodeTavrinRecord(sample, generation));
    QCOMPARE(item.workTime(), sample.workTime);
    QCOMPARE(item.vPlus(), sample.vPlus);
    QCOMPARE(item.dVMinus(), float(sample.dVMinus));
    // Every sample carries the heat bit, so containsHeat depends only on whether the layout has
    // service flags: false for generation 1 alone.
    QCOMPARE(item.containsHeat(), generation > 1);
    // averagePressure exists only in the third layout and keeps 0.0f otherwise.
    QCOMPARE(item.averagePressure(), generation == 3 ? sample.averagePressure : 0.0f);
    // getModelValue reads row 0 by role name, showing that the same read also filled the model
    // row.
    QCOMPARE(item.getModelValue(0, QStringLiteral("workTime")), QVariant(uint(sample.workTime)));
}

void tst_ModbusArchRecordTavrin::answersThatHoldFewerRecords_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<int>("perAnswer");
    QTest::addColumn<QList<int>>("counts");
    // As many records as fit the instrument's frame: two of 92 bytes, one of 128. The first
    // request asks for one record, whose length is the size; the short answer ends the read.
    QTest::newRow("generation 2, two per answer") << 2 << 2 << QList<int>{1, 3};
    // counts holds the record count of each request: 1 first, while the size is unknown, then the
    // 3 still wanted. That second answer brings perAnswer records, fewer than 3, and the read ends
    // there.
    QTest::newRow("generation 3, one per answer") << 3 << 1 << QList<int>{1, 3};
}

// Four records asked for with no record size known yet, from an instrument that sends fewer per
// answer than asked for: only whole records, in label order, and the generation's size.
void tst_ModbusArchRecordTavrin::answersThatHoldFewerRecords()
{
    QFETCH(int, generation);
    QFETCH(int, perAnswer);
    QFETCH(QList<int>, counts);

    SimulatedInstrument instrument;
    // Six labels leave room for the second read, starting at 12, to ask for four.
    instrument.addTavrinArchive(2, DorrikBus::IndexArch, generation, {10, 11, 12, 13, 14, 15}, 5);
    // Each answer holds at most perAnswer records, whatever count was asked for.
    instrument.setShortArchAnswers(perAnswer);
    ModbusClient client;
    client.setTransport(instrument.link());

    ModbusArchRecordTavrin item;
    item.setTvnGeneration(generation);
    item.setArchIndex(2);
    item.setArchType(DorrikBus::IndexArch);
    item.setFunc(DorrikBus::Func65);
    item.setClient(&client);
    item.setLabel(10u);
    // Four records are wanted, and no record size has been set.
    item.setCount(4);
    QVERIFY2(item.readSync(), qPrintable(item.errorString()));

    QList<int> sent;
    for (const InstrumentRequest &request : instrument.requests())
        sent.append(request.count);
    QCOMPARE(sent, counts);
    QCOMPARE(item.recordSize(), tavrinRecordSize(generation));
    // One record from the first request plus perAnswer from the short second answer: 3 rows for
    // generation 2 and 2 for generation 3.
    QCOMPARE(item.arraySize(), 1 + perAnswer);
    // Rows come in label order starting at 10, and each row's bytes equal the encoded sample for
    // its label.
    for (int row = 0; row < item.arraySize(); ++row) {
        const TavrinRecord sample = TavrinRecord::sample(quint32(10 + row), 5);
        QCOMPARE(item.bytesArray().at(row), encodeTavrinRecord(sample, generation));
        QCOMPARE(item.getModelValue(row, QStringLiteral("recordLabel")),
                 QVariant(shownLabel(sample.label)));
    }

    // With the size known, the next read asks for all four and cuts the answer by it.
    instrument.clearRequests();
    item.setLabel(12u);
    QVERIFY(item.readSync());
    // With the size known, a single request asks for all four. Only perAnswer records come back:
    // labels 12 and 13 for generation 2, and just 12 for generation 3, so the last row is label 11
    // + perAnswer.
    QCOMPARE(instrument.requests().first().count, 4);
    QCOMPARE(item.arraySize(), perAnswer);
    QCOMPARE(item.bytesArray().last(),
             encodeTavrinRecord(TavrinRecord::sample(quint32(11 + perAnswer), 5), generation));
}

// An answer of three and a half records of a known size is an error, and no row is taken.
void tst_ModbusArchRecordTavrin::answerOfHalfARecordIsRefused()
{
    SimulatedInstrument instrument;
    instrument.addTavrinArchive(2, DorrikBus::IndexArch, 1, {10, 11, 12, 13}, 5);
    // Each answer is cut short by half a generation-1 record. Four records of 58 bytes make 232;
    // minus 29 leaves 203, the length quoted in the error text.
    instrument.setCutArchAnswers(tavrinRecordSize(1) / 2);
    ModbusClient client;
    client.setTransport(instrument.link());

    ModbusArchRecordTavrin item;
    item.setTvnGeneration(1);
    item.setArchIndex(2);
    item.setArchType(DorrikBus::IndexArch);
    item.setFunc(DorrikBus::Func65);
    item.setClient(&client);
    // The record size is set in advance, so the answer's length is checked against it instead of
    // being learned.
    item.setRecordSize(tavrinRecordSize(1));
    item.setLabel(10u);
    item.setCount(4);
    // Kept to show that the failed read leaves the stored array exactly as it was.
    const ModbusBytesArray before = item.bytesArray();
    QVERIFY(!item.readSync());

    QCOMPARE(item.errorString(),
             QStringLiteral("arch answer of 203 bytes is not a whole number of 58-byte records"));
    QCOMPARE(item.bytesArray(), before);
    // A refused answer leaves the item neither existing nor read.
    QVERIFY(!item.exists());
    QVERIFY(!item.wasRead());
}

void tst_ModbusArchRecordTavrin::shortRecords_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");

    // A label given only one to three bytes reads as 0, which is the epoch in local time. Only a
    // length of zero gives an invalid time.
    const QVariant epoch = shown(1970, 1, 1);
    QTest::newRow("empty: no time") << 2 << 0 << 33 << QVariant(QDateTime());
    QTest::newRow("1 byte: 1970") << 2 << 1 << 33 << epoch;
    QTest::newRow("3 bytes: 1970") << 1 << 3 << 33 << epoch;
    QTest::newRow("4 bytes: the time") << 1 << 4 << 33 << QVariant(shown(2024, 1, 1));
    // Service flags are bytes 4 and 5 of layouts 2 and 3. With 5 bytes the word is incomplete and
    // reads 0; with 6 it reads 3.
    QTest::newRow("u16 without its second byte") << 2 << 5 << 34 << QVariant(0);
    QTest::newRow("u16 whole") << 2 << 6 << 34 << QVariant(3);
    // Work time takes bytes 10 to 13, so a 13-byte record lacks its last byte and the field reads
    // 0u.
    QTest::newRow("u32 without its last byte") << 2 << 13 << 37 << QVariant(0u);
    // V+ spans bytes 22 to 29. At 25 bytes the integer part is incomplete and the whole value is
    // 0.0. At 29 bytes the integer 1234 is whole and the cut fraction counts as nothing.
    QTest::newRow("double struct without its integer") << 2 << 25 << 40 << QVariant(0.0);
    QTest::newRow("double struct, fraction cut: integer alone")
        << 2 << 29 << 40 << QVariant(1234.0);
    // In generation 1, dV+ spans bytes 38 to 45. Cutting at 45 keeps the integer 12 and drops the
    // 0.25.
    QTest::newRow("generation 1 dV+, fraction cut") << 1 << 45 << 47 << QVariant(12.0);
    // 127 bytes cut averagePressure (bytes 124 to 127) but leave maxPressure (120 to 123) whole,
    // so one role reads 0.0f and the other its real value.
    QTest::newRow("float without its last byte") << 3 << 127 << 63 << QVariant(0.0f);
    QTest::newRow("float before the cut") << 3 << 127 << 62 << QVariant(1.25f);
}

void tst_ModbusArchRecordTavrin::shortRecords()
{
    QFETCH(int, generation);
    QFETCH(int, length);
    QFETCH(int, role);
    QFETCH(QVariant, expected);

    ModbusArchRecordTavrin item;
    item.setTvnGeneration(generation);
    // left() keeps the first length bytes, and data() decodes that prefix directly without
    // publishing it.
    const ModbusBytes record = handRecord(generation).left(length);
    const QVariant value = item.data(record, role);
    QCOMPARE(value.metaType(), expected.metaType());
    QCOMPARE(value, expected);
    // For the time role, validity also shows whether any label byte was present at all.
    if (role == 33)
        QCOMPARE(value.toDateTime().isValid(), length > 0);
}

void tst_ModbusArchRecordTavrin::allZeroRecord()
{
    ModbusArchRecordTavrin item;
    item.setTvnGeneration(3);
    // A real record first sets the properties and the quicklyNoSensor bit, so the zero record
    // below has to reset them.
    show(item, handRecord(3));
    QVERIFY(item.exists());
    QVERIFY(item.quicklyNoSensor());

    // An all-zero record of the third layout's size counts as not existing yet is still decoded.
    // Every property goes to zero, the time goes to the epoch and each flag clears, and with
    // service flags 0 containsHeat drops as well.
    show(item, ModbusBytes::fromSize(128));
    QVERIFY(!item.exists());
    QCOMPARE(item.recordLabel(), shown(1970, 1, 1));
    QCOMPARE(item.serviceFlags(), quint16(0));
    QVERIFY(!item.containsHeat());
    QCOMPARE(item.flowRateEsFlags(), 0);
    QCOMPARE(item.flowRateEsFlagsBinary(), QStringLiteral("000000"));
    for (const char *flag : {"quicklyNoSensor", "noSensor", "userDataError", "maxQOverflow",
                             "highSetOverflow", "lowSetOverflow"})
        QVERIFY2(!item.property(flag).toBool(), flag);
    QCOMPARE(item.vPlus(), 0.0);
    QCOMPARE(item.w(), 0.0);
    QCOMPARE(item.dMaxWeightFlowRate(), 0.0f);
    QCOMPARE(item.averagePressure(), 0.0f);
}

void tst_ModbusArchRecordTavrin::rolesOutsideTheLayout_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");

    // A role the selected layout lacks returns an invalid QVariant rather than a zero of its type,
    // unlike a field cut short. Generation 1 has no heat flags (36) or weight flow rates (53), and
    // generations 1 and 2 have no temperatures (55).
    QTest::newRow("generation 1, min weight flow rate") << 1 << 53 << QVariant();
    QTest::newRow("generation 1, heat flags") << 1 << 36 << QVariant();
    QTest::newRow("generation 1, temperature") << 1 << 55 << QVariant();
    QTest::newRow("generation 2, temperature") << 2 << 55 << QVariant();
    // Roles 64 and 32 sit just outside the layout roles 33 to 63.
    QTest::newRow("generation 3, past the last role") << 3 << 64 << QVariant();
    QTest::newRow("generation 3, first user role") << 3 << 32 << QVariant();
    QTest::newRow("generation 2, exists")
        << 2 << int(ModbusArchRecord::ExistsRole) << QVariant(true);
    // Role 0 is Qt::DisplayRole, which answers with the whole record as lowercase hex text.
    QTest::newRow("generation 1, value as hex")
        << 1 << 0 << QVariant(QByteArray(Gen1Hex).toLower());
}

void tst_ModbusArchRecordTavrin::rolesOutsideTheLayout()
{
    QFETCH(int, generation);
    QFETCH(int, role);
    QFETCH(QVariant, expected);

    ModbusArchRecordTavrin item;
    item.setTvnGeneration(generation);
    QCOMPARE(item.data(handRecord(generation), role), expected);
}

void tst_ModbusArchRecordTavrin::roleLists_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<bool>("heat");
    QTest::addColumn<Roles>("roles");

    QTest::newRow("generation 1") << 1 << false << FlowRoles;
    QTest::newRow("generation 1 ignores heat") << 1 << true << FlowRoles;
    QTest::newRow("generation 0 acts as 1") << 0 << true << FlowRoles;
    QTest::newRow("generation -1 acts as 1") << -1 << true << FlowRoles;
    QTest::newRow("generation 2 without heat") << 2 << false << FlowRoles;
    QTest::newRow("generation 2 with heat") << 2 << true << HeatRoles;
    QTest::newRow("generation 3 without heat") << 3 << false << FlowRoles;
    QTest::newRow("generation 3 with heat") << 3 << true << AllRoles;
    QTest::newRow("generation 4 acts as 3") << 4 << true << AllRoles;
}

void tst_ModbusArchRecordTavrin::roleLists()
{
    QFETCH(int, generation);
    QFETCH(bool, heat);
    QFETCH(Roles, roles);

    // A fresh item lists the eight flow roles before any generation or heat flag is set.
    ModbusArchRecordTavrin item;
    QCOMPARE(roleIds(item.roles()), FlowRoles);
    // Heat is set before the generation, so each row shows that the generation settles the list.
    // Generation 1 and below ignore heat; generation 2 with heat lists roles up to 54, and
    // generation 3 and above up to 63.
    item.setContainsHeat(heat);
    item.setTvnGeneration(generation);
    QCOMPARE(roleIds(item.roles()), roles);
    // The model has exactly one column per listed role.
    QCOMPARE(item.model()->columnCount(QModelIndex()), roles.size());
    // These names never appear among the listed roles.
    for (const char *name : {"label", "value", "exists"})
        QCOMPARE(item.roles().indexOf(QString::fromLatin1(name)), -1);
    // The flow's interval fields are columns only with heat (exported files keep their columns),
    // but charts and delegates find them by name in every list.
    const QHash<int, QByteArray> names = item.model()->roleNames();
    // The flow's four interval roles (44, 45, 47 and 48) are always in roleNames. Without heat
    // they are not columns, so roleNames holds four more entries than the list: 8 + 4 = 12. When
    // role 47 is listed, all four are already counted.
    const QHash<int, QByteArray> intervals = {
        {44, "dWorkTime"}, {45, "dFlowRateSensorLessTime"}, {47, "dVPlus"}, {48, "dVMinus"}};
    for (auto it = intervals.cbegin(); it != intervals.cend(); ++it)
        QCOMPARE(names.value(it.key()), it.value());
    QCOMPARE(names.size(), roles.size() + (roles.contains(47) ? 0 : intervals.size()));
}

// CSV headers and translations key on these names and captions, so they are compared whole.
void tst_ModbusArchRecordTavrin::namesAndCaptions()
{
    // Order, ids, names and captions must all match. Role 46's name is compared exactly as
    // written, and getModelHeader below finds its caption by that same name.
    const RoleItems expected = {
        RoleItem(33, "recordLabel", QStringLiteral("Time")),
        RoleItem(34, "serviceFlags", QStringLiteral("Service flags")),
        RoleItem(35, "flowRateEsFlags", QStringLiteral("Flow rate ES flags")),
        RoleItem(36, "heatEsFlags", QStringLiteral("Heat ES flags")),
        RoleItem(37, "workTime", QStringLiteral("Work time, s")),
        RoleItem(38, "flowRateSensorLessTime",
                 QStringLiteral("Time without flow rate measuring, s")),
        RoleItem(39, "heatSensorLessTime", QStringLiteral("Time without heat measuring, s")),
        RoleItem(40, "vPlus", QStringLiteral("V+, m\u00b3")),
        RoleItem(41, "vMinus", QStringLiteral("V-, m\u00b3")),
        RoleItem(42, "mPlus", QStringLiteral("M+, t")),
        RoleItem(43, "w", QStringLiteral("W, Gcal/h")),
        RoleItem(44, "dWorkTime", QStringLiteral("Work time for the interval, s")),
        RoleItem(45, "dFlowRateSensorLessTime",
                 QStringLiteral("Time without flow rate measuring for the interval, s")),
        RoleItem(46, "dHeatSensorLessTimeRole",
                 QStringLiteral("Time without heat measuring for the interval, s")),
        RoleItem(47, "dVPlus", QStringLiteral("V+ accumulated, m\u00b3")),
        RoleItem(48, "dVMinus", QStringLiteral("V- accumulated, m\u00b3")),
        RoleItem(49, "dMPlus", QStringLiteral("M+ accumulated, t")),
        RoleItem(50, "dW", QStringLiteral("W accumulated, Gcal/h")),
        RoleItem(51, "dMinVolumeFlowRate", QStringLiteral("Min volume flow rate, m\u00b3/h")),
        RoleItem(52, "dMaxVolumeFlowRate", QStringLiteral("Max volume flow rate, m\u00b3/h")),
        RoleItem(53, "dMinWeightFlowRate", QStringLiteral("Min weight flow rate, m\u00b3/h")),
        RoleItem(54, "dMaxWeightFlowRate", QStringLiteral("Max weight flow rate, m\u00b3/h")),
        RoleItem(55, "minTemperature1", QStringLiteral("Min temperature 1, \u00b0C")),
        RoleItem(56, "maxTemperature1", QStringLiteral("Max temperature 1, \u00b0C")),
        RoleItem(57, "averageTemperature1", QStringLiteral("Average temperature 1, \u00b0C")),
        RoleItem(58, "minTemperature2", QStringLiteral("Min temperature 2, \u00b0C")),
        RoleItem(59, "maxTemperature2", QStringLiteral("Max temperature 2, \u00b0C")),
        RoleItem(60, "averageTemperature2", QStringLiteral("Average temperature 2, \u00b0C")),
        RoleItem(61, "minPressure", QStringLiteral("Min pressure, MPa")),
        RoleItem(62, "maxPressure", QStringLiteral("Max pressure, MPa")),
        RoleItem(63, "averagePressure", QStringLiteral("Average pressure, MPa")),
    };

    ModbusArchRecordTavrin item;
    item.setTvnGeneration(3);
    // Generation 3 with heat is the only setting that lists all 31 roles.
    item.setContainsHeat(true);
    QCOMPARE(item.roles().size(), expected.size());
    const QHash<int, QByteArray> names = item.model()->roleNames();
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(item.roles().at(i).role, expected.at(i).role);
        QCOMPARE(item.roles().at(i).name, expected.at(i).name);
        QCOMPARE(item.roles().at(i).title, expected.at(i).title);
        // The model's horizontal header shows each role's caption in column order.
        QCOMPARE(item.model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(),
                 expected.at(i).title);
        QCOMPARE(names.value(expected.at(i).role), expected.at(i).name);
    }
    QCOMPARE(item.getModelHeader(QStringLiteral("dHeatSensorLessTimeRole")),
             QStringLiteral("Time without heat measuring for the interval, s"));
}

// The service flags come second in a record, so the heat roles are listed before the rest of
// the record is published; a record without the bit takes them away again.
void tst_ModbusArchRecordTavrin::serviceBitSwitchesHeatMidDecode()
{
    ModbusArchRecordTavrin item;
    item.setTvnGeneration(2);
    // Generation 2 with no record yet has no heat, so only the 8 flow roles are listed.
    QCOMPARE(item.roles().size(), 8);

    Signals order;
    QList<int> rolesAtHeatChange;
    QList<bool> heatValues;
    // Records how many roles are already listed when containsHeat is emitted. This shows the list
    // changes before handlers see the signal.
    connect(&item, &ModbusArchRecordTavrin::containsHeatChanged, this, [&](bool heat) {
        order << QStringLiteral("containsHeat");
        heatValues << heat;
        rolesAtHeatChange << int(item.roles().size());
    });
    connect(&item, &ModbusArchRecordTavrin::serviceFlagsChanged, this,
            [&] { order << QStringLiteral("serviceFlags"); });
    connect(&item, &ModbusArchRecordTavrin::flowRateEsFlagsChanged, this,
            [&] { order << QStringLiteral("flowRateEsFlags"); });

    show(item, handRecord(2));
    // containsHeat comes before serviceFlags, although both come from the same word, and both come
    // before flowRateEsFlags, which follows in the record.
    QCOMPARE(order, (Signals{"containsHeat", "serviceFlags", "flowRateEsFlags"}));
    QCOMPARE(heatValues, QList<bool>{true});
    QCOMPARE(rolesAtHeatChange, QList<int>{22});
    QCOMPARE(item.roles().size(), 22);

    ModbusBytes noHeat = handRecord(2);
    // Byte 5 is the low byte of the service word, which reads big-endian: 0x02 clears bit 0, the
    // heat bit, and leaves 2.
    noHeat[5] = 0x02;
    show(item, noHeat);
    QCOMPARE(heatValues, (QList<bool>{true, false}));
    QCOMPARE(rolesAtHeatChange, (QList<int>{22, 8}));
    QCOMPARE(item.serviceFlags(), quint16(2));

    // Generation 3 with the heat bit grows the list to the full 31 roles.
    item.setTvnGeneration(3);
    show(item, handRecord(3));
    QCOMPARE(rolesAtHeatChange, (QList<int>{22, 8, 31}));
}

// Switching the generation changes the roles only: properties keep what the last record gave
// them, and a generation-1 record never touches the fields it has not got.
void tst_ModbusArchRecordTavrin::generationChangeKeepsFieldsAndDecodesNothing()
{
    ModbusArchRecordTavrin item;
    item.setTvnGeneration(3);
    show(item, handRecord(3));
    QCOMPARE(item.mPlus(), 100.75);
    QCOMPARE(item.vMinus(), 7.125);

    QSignalSpy vMinus(&item, &ModbusArchRecordTavrin::vMinusChanged);
    QSignalSpy heat(&item, &ModbusArchRecordTavrin::containsHeatChanged);
    // Changing to generation 1 shrinks the list to 8 but emits no property change and leaves
    // containsHeat set.
    item.setTvnGeneration(1);
    QCOMPARE(item.roles().size(), 8);
    QCOMPARE(vMinus.size(), 0);
    QCOMPARE(item.vMinus(), 7.125);
    QVERIFY(item.containsHeat());

    // A generation 1 record updates only the fields it has. mPlus, w, the service and heat fields,
    // the weight flow rates and the tail keep generation 3's values. Since no service flags are
    // decoded, containsHeat does not change.
    show(item, handRecord(1));
    QCOMPARE(item.vMinus(), -5.25);
    QCOMPARE(item.mPlus(), 100.75);
    QCOMPARE(item.w(), -1.5);
    QCOMPARE(item.serviceFlags(), quint16(3));
    QCOMPARE(item.heatEsFlags(), 0x105);
    QCOMPARE(item.heatSensorLessTime(), 120u);
    QCOMPARE(item.dHeatSensorLessTime(), quint16(20));
    QCOMPARE(item.dMPlus(), 3.5f);
    QCOMPARE(item.dMinWeightFlowRate(), 7.5f);
    QCOMPARE(item.minTemperature1(), -10.0f);
    QCOMPARE(item.averagePressure(), 1.0f);
    QCOMPARE(heat.size(), 0);
    // Generation 1 keeps the interval volumes as double structs; the properties hold floats.
    QCOMPARE(item.dVPlus(), 12.25f);
    // data() answers this eight-byte field as a double, while the property stores a float; both
    // are 12.25.
    QCOMPARE(item.data(item.bytes(), R::DVPlusRole).metaType(), QMetaType::fromType<double>());
}

// Qt's model tester watches the item's model while records and role lists change; a change of
// the columns comes with a reset, so an attached view never keeps stale columns.
void tst_ModbusArchRecordTavrin::modelStaysConsistentWhileRolesChange()
{
    ModbusArchRecordTavrin item;
    QAbstractItemModel *model = item.model();
    // The tester checks each model signal and query as it happens and reports through QtTest, so a
    // stale column or row count fails at the step that caused it.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);

    // Builds count encoded samples whose labels are one hour apart, starting from the label that
    // check expects for row 0.
    const auto records = [](int generation, int count) {
        QList<ModbusBytes> list;
        for (int i = 0; i < count; ++i)
            list << encodeTavrinRecord(TavrinRecord::sample(1709287200 + 3600 * i), generation);
        return ModbusBytesArray(list);
    };
    // Column 0 is the time, so the last row's display value must be its label: row r has the label
    // 1709287200 + 3600 * r, shown as local time.
    const auto check = [&](const char *step, int columns, int rows) {
        QVERIFY2(model->columnCount() == columns, step);
        QVERIFY2(model->rowCount() == rows, step);
        if (rows > 0)
            QVERIFY2(model->index(rows - 1, 0).data().toDateTime() ==
                         shownLabel(1709287200 + 3600 * (rows - 1)),
                     step);
    };

    item.setBytesArray(records(1, 3), ModbusItemBase::ReadChange);
    check("generation 1 records", 8, 3);

    resets.clear();
    item.setTvnGeneration(3); // the same eight columns
    // With the column count unchanged, the model is not reset.
    QCOMPARE(resets.size(), 0);
    check("generation 3 without heat", 8, 3);
    item.setContainsHeat(true);
    // Turning heat on under generation 3 grows the columns to 31 with exactly one reset.
    QCOMPARE(resets.size(), 1);
    check("heat on", 31, 3);
    QCOMPARE(model->headerData(30, Qt::Horizontal).toString(),
             QStringLiteral("Average pressure, MPa"));

    // A record without the heat bit: the columns shrink inside the read's own reset.
    ModbusBytes noHeat = encodeTavrinRecord(TavrinRecord::sample(1709287200), 3);
    // Zeroing the low byte of the service word clears the heat bit.
    noHeat[5] = 0;
    resets.clear();
    item.setBytesArray(ModbusBytesArray(QList<ModbusBytes>{noHeat}), ModbusItemBase::ReadChange);
    // A single reset covers both the new rows and the shrinking columns; there is no second reset
    // for the columns.
    QCOMPARE(resets.size(), 1);
    check("record without the heat bit", 8, 1);

    item.setBytesArray(records(3, 5), ModbusItemBase::ReadChange);
    check("records with the heat bit", 31, 5);
    item.setTvnGeneration(2);
    // Dropping to generation 2 keeps the rows and removes the nine tail columns. Column 21 is role
    // 54, the max weight flow rate.
    check("generation 2", 22, 5);
    QCOMPARE(model->index(4, 21).data(),
             QVariant(TavrinRecord::sample(1709287200 + 4 * 3600).dMaxWeightFlowRate));
    // No record decodes as one with service flags 0: the heat columns go.
    item.clearArray();
    // After clearing, no rows remain, only the flow columns are left, and containsHeat goes false.
    check("cleared", 8, 0);
    QVERIFY(!item.containsHeat());
}

void tst_ModbusArchRecordTavrin::flagTexts_data()
{
    QTest::addColumn<int>("flowRateFlags");
    QTest::addColumn<int>("heatFlags");
    QTest::addColumn<QString>("flowRateText");
    QTest::addColumn<QString>("heatText");

    // The flow-rate text pads to six digits and the heat text to nine, but neither is ever
    // truncated. 511 shows all nine of its digits, and a full 16-bit word shows all sixteen.
    QTest::newRow("5 and 0") << 5 << 0 << "000101"
                             << "000000000";
    QTest::newRow("six bits fill the width") << 0x3f << 0x1ff << "111111"
                                             << "111111111";
    QTest::newRow("longer texts are not cut") << 511 << 1023 << "111111111"
                                              << "1111111111";
    // 0x8001 gives a 1 at each end of sixteen digits.
    QTest::newRow("whole word") << 0xffff << 0x8001 << QString(16, '1') << "1000000000000001";
}

void tst_ModbusArchRecordTavrin::flagTexts()
{
    QFETCH(int, flowRateFlags);
    QFETCH(int, heatFlags);
    QFETCH(QString, flowRateText);
    QFETCH(QString, heatText);

    ModbusArchRecordTavrin item;
    QSignalSpy flowRateChanged(&item, &ModbusArchRecordTavrin::flowRateEsFlagsChanged);
    QSignalSpy heatChanged(&item, &ModbusArchRecordTavrin::heatEsFlagsChanged);
    item.setFlowRateEsFlags(quint16(flowRateFlags));
    item.setHeatEsFlags(heatFlags);
    QCOMPARE(item.property("flowRateEsFlagsBinary").toString(), flowRateText);
    QCOMPARE(item.property("heatEsFlagsBinary").toString(), heatText);
    QCOMPARE(flowRateChanged.size(), 1);
    // The heat word starts at 0, so setting 0 emits nothing. Every flow-rate word here differs
    // from 0, so its signal comes exactly once.
    QCOMPARE(heatChanged.size(), heatFlags != 0 ? 1 : 0);
}

void tst_ModbusArchRecordTavrin::flowRateFlagBits()
{
    ModbusArchRecordTavrin item;
    QSignalSpy noSensor(&item, &ModbusArchRecordTavrin::noSensorChanged);
    QSignalSpy lowSet(&item, &ModbusArchRecordTavrin::lowSetOverflowChanged);
    QSignalSpy quickly(&item, &ModbusArchRecordTavrin::quicklyNoSensorChanged);
    QSignalSpy word(&item, &ModbusArchRecordTavrin::flowRateEsFlagsChanged);

    // Bits 1, 3 and 5, and bit 6 that has no property of its own.
    item.setFlowRateEsFlags(0x6a);
    QCOMPARE(item.flowRateEsFlags(), 0x6a);
    QVERIFY(!item.quicklyNoSensor());
    // Bit 1 drives noSensor, bit 3 maxQOverflow and bit 5 lowSetOverflow. Bits 0, 2 and 4 are
    // clear.
    QVERIFY(item.noSensor());
    QVERIFY(!item.userDataError());
    QVERIFY(item.maxQOverflow());
    QVERIFY(!item.highSetOverflow());
    QVERIFY(item.lowSetOverflow());
    QCOMPARE(noSensor.size(), 1);
    QCOMPARE(lowSet.size(), 1);
    QCOMPARE(quickly.size(), 0);

    // Only flags that change are announced.
    item.setFlowRateEsFlags(0x23);
    // 0x23 has bits 0, 1 and 5. noSensor and lowSetOverflow stay set and are not announced again;
    // quicklyNoSensor turns on and maxQOverflow turns off.
    QCOMPARE(noSensor.size(), 1);
    QCOMPARE(lowSet.size(), 1);
    QCOMPARE(quickly.size(), 1);
    QVERIFY(!item.maxQOverflow());

    // The same word again does nothing, even after a flag property was changed directly.
    item.setQuicklyNoSensor(false);
    // Clearing one flag directly emits that flag's own signal but leaves the stored word at 0x23.
    QCOMPARE(quickly.size(), 2);
    word.clear();
    // The word equals the stored one, so nothing is announced and nothing is re-derived from it;
    // quicklyNoSensor stays false.
    item.setFlowRateEsFlags(0x23);
    QCOMPARE(word.size(), 0);
    QVERIFY(!item.quicklyNoSensor());
}

// Exact comparison makes a NaN unequal to itself: the property is announced on every record.
void tst_ModbusArchRecordTavrin::nanIsEmittedOnEveryRecord()
{
    ModbusArchRecordTavrin item;
    item.setTvnGeneration(2);
    QSignalSpy vPlus(&item, &ModbusArchRecordTavrin::vPlusChanged);
    QSignalSpy dMPlus(&item, &ModbusArchRecordTavrin::dMPlusChanged);
    QSignalSpy dMinVolume(&item, &ModbusArchRecordTavrin::dMinVolumeFlowRateChanged);

    ModbusBytes record = handRecord(2);
    // These writes make the fraction of V+ (bytes 26 to 29) and dM+ (bytes 68 to 71, after dV+ at
    // 60 and dV- at 64) read as NaN, as the isnan checks below confirm.
    record.setBytes(ModbusBytes::fromHex("7fc00000"), 26); // fraction of V+
    record.setBytes(ModbusBytes::fromHex("7fc00000"), 68); // dM+
    // Only the label changes between the three records, so a property announced three times was
    // announced although its value never changed.
    for (quint32 label : {1u, 2u, 3u}) {
        record.setBytes(ModbusBytes::fromUInt32(label), 0);
        show(item, record);
    }
    QVERIFY(std::isnan(item.vPlus()));
    QVERIFY(std::isnan(item.dMPlus()));
    // vPlus and dMPlus are announced on each of the three records because a NaN never equals the
    // stored NaN. dMinVolumeFlowRate, an ordinary value, is announced only the first time.
    QCOMPARE(vPlus.size(), 3);
    QCOMPARE(dMPlus.size(), 3);
    // The signal's argument carries the NaN itself.
    QVERIFY(std::isnan(dMPlus.last().first().toDouble()));
    QCOMPARE(dMinVolume.size(), 1);
}

// QTEST_MAIN creates the application object and runs each private slot as a test function.
QTEST_MAIN(tst_ModbusArchRecordTavrin)
#include "tst_modbusarchrecordtavrin.moc"
