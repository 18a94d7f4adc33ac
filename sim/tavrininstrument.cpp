/*
 * Simulates a particular flow and heat meter on top of SimulatedInstrument: it declares which
 * register ranges exist, keeps settings per site slot, and builds time archives of encoded
 * records, live values, history blocks, echo captures, calibrations and a measuring schedule from
 * MeasurementModel. Before each answer, prepareAnswer calls advance() to carry out whatever time
 * has made due: archive records, finished captures, calibration stages and the end of the
 * schedule. It then refreshes only the live or history registers that a read touches. After each
 * answered write, written() carries out the commands and clears the one-shot registers. A list of
 * spans records, from any given second, which site was current, whether it measured and the total
 * volume it started from, so totals and past history seconds can be rebuilt later. Setters called
 * from other threads take the same mutex and call the same helpers.
 */
#include "tavrininstrument.h"

#include "historyblocks.h"
#include "measurementmodel.h"
#include "siterecords.h"

#include <QDateTime>
#include <QtMath>

#include <tuple>

namespace {

namespace M = MeasurementModel;

// Logical addresses, 4xxxxx holding and 3xxxxx input. Each "Ro" address is the input copy that the
// code keeps in step with its holding twin.
constexpr quint32 SitesRevision = 402999;
constexpr quint32 SitesRevisionRo = 300765;
constexpr quint32 MeasureStatus = 400127;
constexpr quint32 MeasureStatusRo = 300752;
constexpr quint32 CurrentSite = 400128;
constexpr quint32 CurrentSiteRo = 300759;
constexpr quint32 ModbusAddress = 400001;
constexpr quint32 SiteCopier = 403255;
constexpr quint32 SiteClear = 403260;
constexpr quint32 EraseArchive = 400023;
constexpr quint32 LoggingInterval = 403001;
constexpr quint32 LiveBlock = 300701;
constexpr int LiveBlockCount = 104;
constexpr quint32 ResetHistory = 400121;   // + connection type
constexpr quint32 CaptureCommand = 400124; // + connection type
constexpr quint32 CaptureParams = 301988;
constexpr quint32 CaptureForward = 302001;
constexpr quint32 CaptureBackward = 304049;
constexpr quint32 AdjustDelay = 403251;
constexpr quint32 ZeroOffset = 403252;
constexpr quint32 OnFlowCommand = 403257;
constexpr quint32 OnFlowStage = 403258;
constexpr quint32 OnFlowTime = 306124;
constexpr quint32 OnFlowC1 = 306125;
constexpr quint32 OnFlowDt1 = 306127;
constexpr quint32 OnFlowDt2 = 306129;
constexpr quint32 OnFlowDt0 = 306131;
constexpr quint32 DelayStatus = 300768;
constexpr quint32 ZeroOffsetStatus = 300769;
constexpr quint32 OnFlowStatus = 300770;
constexpr quint32 ScheduleCommand = 403560;
constexpr quint32 ScheduleState = 300753;
constexpr quint32 ResetSchedule = 403691;
constexpr quint32 PeriodicStart = 403562;        // periodic schedule: start, wall clock label
constexpr quint32 PeriodicPeriod = 403564;       // seconds
constexpr quint32 PeriodicDuration = 403566;     // seconds
constexpr quint32 PeriodicEnd = 403568;          // start + duration
constexpr quint32 ZeroFlowOffset = 400202;       // site setting
constexpr quint32 AdditionalDelay = 400204;      // site setting
constexpr quint32 AutomaticGainControl = 400130; // site setting, 1: on
constexpr quint32 ManualGain = 400131;           // site setting
constexpr quint32 PipeCircumference = 400176;    // site setting, mm
constexpr quint32 OutsideDiameter = 400178;      // site setting, mm
constexpr quint32 PlaneDiameter = 400180;        // site setting, mm
constexpr quint32 FluidViscosity = 400190;       // site setting, cSt
constexpr quint32 FluidType = 400224;            // site setting, 0: water
constexpr quint32 FluidTemperature = 400225;     // site setting, °C
constexpr quint32 EraseMemoryCard = 400010;
constexpr quint32 CardStatus = 300754;
constexpr quint32 CardCapacity = 300755;
constexpr quint32 CardOccupied = 300757;
// Records the memory card holds; every time archive record takes one.
constexpr quint32 CardRecords = 2000000;
// First register of each of the three history blocks; HistoryRegisters counts the registers in
// each block and HistoryRecords the seconds one read can hand over.
constexpr quint32 FlowHistory = 300533;
constexpr quint32 HeatHistory = 301195;
constexpr quint32 PressureHistory = 301317;
constexpr int HistoryRegisters = 122;
constexpr int HistoryRecords = 10; // a block's room
// Generation 3 numbers a slot's archives from here on (see archiveIndex); eraseArchive clears both
// numbers.
constexpr int ArchiveSiteOffset = 0x100;

// What the instrument reports while it measures; the calibrations take these.
constexpr float MeasuredAdditionalDelay = 1.25f; // µs
// finishStage averages these into the stage result: (0.0312 + -0.0188) / 2 = 0.0062 µs.
constexpr float StageDt1 = 0.0312f;              // µs
constexpr float StageDt2 = -0.0188f;             // µs

// One-shot command registers: the instrument carries the command out and clears the register.
// Initialise, erase memory card, reset of the measurement history once per connection type,
// discrete output coefficients, schedule reset.
const QList<quint32> CommandRegisters = {400008, EraseMemoryCard, 400121, 400122,
                                         400123, 403253,          403254, ResetSchedule};

// Seconds per logging interval, indexed by the register at 403001. The constructor writes index 8,
// which gives 360 s.
const int LoggingIntervals[] = {1, 2, 5, 6, 10, 30, 60, 300, 360};

// The buffer begins at register 400129, and each register takes two bytes. 400132, for example,
// lands at byte 6, and the float fills that register and the next.
void putFloat(ModbusBytes &bytes, quint32 address, float value)
{
    bytes.setBytes(ModbusBytes::fromFloat(value), int(2 * (address - 400129)));
}

void putRegister(ModbusBytes &bytes, quint32 address, quint16 value)
{
    bytes.setBytes(ModbusBytes::fromUInt16(value), int(2 * (address - 400129)));
}

// At or above the generation 3 firmware the result is 3, above the generation 1 firmware it is 2,
// and at or below it the result is 1.
int generationOf(quint32 firmware)
{
    if (firmware >= TavrinInstrument::Generation3Firmware)
        return 3;
    return firmware > TavrinInstrument::Generation1Firmware ? 2 : 1;
}

// An echo as the transducer gives it: a 1 MHz burst sampled at 20 MHz that rises within two
// periods and dies away, over a little noise.
ModbusBytes echoPulse(int centre, double amplitude, quint32 seed)
{
    // Each sample is one signed register, so the buffer holds 2 bytes per sample.
    ModbusBytes bytes;
    bytes.reserve(2 * TavrinInstrument::CaptureSamples);
    quint32 noise = seed * 2654435761u + 1;
    for (int k = 0; k < TavrinInstrument::CaptureSamples; ++k) {
        // A linear congruential step. (noise >> 16) % 25 - 12 gives integer noise from -12 to 12.
        noise = noise * 1103515245u + 12345u;
        double value = double(int((noise >> 16) % 25) - 12);
        // Time after the centre in units of 40 samples. Before the centre the sample holds only
        // noise.
        const double x = (k - centre) / 40.0;
        if (x > 0)
            value += amplitude * x * qExp(1.0 - x) * qSin(2 * M_PI * (k - centre) / 20.0);
        // Clamped to ±2047 and stored as a signed 16-bit register.
        bytes.appendReg(quint16(qint16(qBound(-2047.0, value, 2047.0))));
    }
    return bytes;
}

// The clock is the machine's local wall clock: it never reads a time that the change to summer
// time skips, so no record of the history bears one.
bool wallClockShows(quint32 label)
{
    // The label holds local wall time written as if it were UTC, which is how m_startLabel is
    // made. Rebuilding that date and time as local time is invalid only for a skipped hour.
    const QDateTime wall = QDateTime::fromSecsSinceEpoch(label, Qt::UTC);
    return QDateTime(wall.date(), wall.time()).isValid();
}

} // namespace

// setGeneration and setHeatChannel run while m_siteSettings is still empty, so their buildArchives
// calls return early. setSlots fills the list and builds the archives once.
TavrinInstrument::TavrinInstrument(QObject *parent) : SimulatedInstrument(parent)
{
    // Started first: clock() and buildArchives both depend on this timer.
    m_elapsed.start();
    const QDateTime local = QDateTime::currentDateTime();
    // The local date and time taken as UTC fields, so later labels read as the local clock.
    m_startLabel = quint32(QDateTime(local.date(), local.time(), Qt::UTC).toSecsSinceEpoch());
    // Pairs of first address and count. holds() accepts a register request only if it lies wholly
    // inside one pair, so a request spanning two adjacent pairs is refused.
    m_inputRanges = {{300001, 1},
                     {300009, 1},
                     {300036, 2},
                     {300044, 2},
                     {300401, 9},
                     {FlowHistory, HistoryRegisters},
                     {LiveBlock, LiveBlockCount},
                     {HeatHistory, HistoryRegisters},
                     {PressureHistory, HistoryRegisters},
                     {CaptureParams, 8},
                     {CaptureForward, CaptureSamples},
                     {CaptureBackward, CaptureSamples},
                     {OnFlowTime, 9}};
    m_holdingRanges = {{400001, 16}, {400023, 2},  {400041, 2},
                       {400121, 6},  {400127, 2},  {SiteSettings, SiteSettingsCount},
                       {401025, 56}, {402999, 3},  {403101, 16},
                       {403251, 10}, {403560, 132}};
    for (const auto &range : m_inputRanges)
        inputRegisters().addRegisters(range.first, range.second);
    for (const auto &range : m_holdingRanges)
        holdingRegisters().addRegisters(range.first, range.second);
    // next at 0 makes the first read of a block start from the oldest second of the kept history.
    m_historyBlocks = {{FlowHistory, 0}, {HeatHistory, 0}, {PressureHistory, 0}};

    // The address register and the base's unit filter start out agreeing; written() keeps them
    // agreeing.
    holdingRegisters().setRegisters(ModbusAddress, ModbusBytes::fromUInt16(1));
    setUnit(1);
    holdingRegisters().setRegisters(SiteSettings, defaultSiteSettings());
    holdingRegisters().setRegisters(LoggingInterval, ModbusBytes::fromUInt16(8)); // 6 min
    inputRegisters().setRegisters(300746, ModbusBytes::fromUInt16(4));   // power: battery full
    inputRegisters().setRegisters(300747, ModbusBytes::fromUInt16(100)); // charge level
    inputRegisters().setRegisters(300754, ModbusBytes::fromUInt16(2));   // memory card state
    // Periodic schedule: an hour every 12 hours from the next midnight.
    holdingRegisters().setRegisters(PeriodicStart,
                                    ModbusBytes::fromUInt32(m_startLabel / 86400 * 86400 + 86400));
    holdingRegisters().setRegisters(PeriodicPeriod, ModbusBytes::fromUInt32(12 * 3600));
    holdingRegisters().setRegisters(PeriodicDuration, ModbusBytes::fromUInt32(3600));
    // Reads the start and duration written just above, so it must come after them.
    holdingRegisters().setRegisters(PeriodicEnd, ModbusBytes::fromUInt32(periodicEnd()));
    setArchAnswerBytes(ArchAnswerBytes);
    setGeneration(1);
    setHeatChannel(false);
    setReportText(QStringLiteral("TVN-5"));
    setSlots(DefaultSlots);
    setSiteRecord(0, QString(), QString(), QStringLiteral("Site 1"));
    // Index archives for sites 0 and 1 under both numberings, so either generation finds them.
    // buildArchives removes only time archives and leaves these.
    for (int site = 0; site < 2; ++site) {
        archives().addArchive(quint16(site), DorrikBus::IndexArch);
        archives().addArchive(quint16(site + ArchiveSiteOffset), DorrikBus::IndexArch);
    }
    // updateLiveValues, like the other helpers, expects the mutex to be held.
    std::lock_guard<std::mutex> lock(m_mutex);
    updateLiveValues();
}

ModbusBytes TavrinInstrument::defaultSiteSettings()
{
    // A steel pipe of 108 x 4 mm with water at 20 °C; every value within its row's range in the
    // menu, the derived ones (circumference, plane diameter, viscosity) as the instrument derives
    // them.
    constexpr float diameter = 108.0f;
    constexpr float temperature = 20.0f;
    ModbusBytes bytes = ModbusBytes::fromRegsCount(SiteSettingsCount);
    putRegister(bytes, 400129, 1); // probe voltage: high
    putRegister(bytes, AutomaticGainControl, 1);
    putRegister(bytes, ManualGain, 30);
    putFloat(bytes, 400132, 20.0f); // signal search zone
    putFloat(bytes, 400134, 200.0f);
    putRegister(bytes, 400136, 5);                     // median averaging
    putRegister(bytes, 400137, 10);                    // arithmetic averaging
    for (const quint32 sensors : {400141u, 400147u}) { // LF and HF transducers
        putFloat(bytes, sensors, 2.7f);                // phase velocity
        putFloat(bytes, sensors + 2, 20.0f);           // transducer temperature
        putRegister(bytes, sensors + 4, 3);            // pulses
    }
    putRegister(bytes, 400153, 500); // signal detection threshold
    putRegister(bytes, 400163, 1);   // transducer mounting: Z-mount
    putRegister(bytes, 400166, 1);   // flow sign: +
    putRegister(bytes, 400167, 10);  // inertia time, s
    putFloat(bytes, 400168, 3.23f);  // pipe sound speed, steel
    putFloat(bytes, 400170, 4.0f);   // wall thickness
    // π × 108 ≈ 339.29 mm, the same value deriveSiteSettings would compute from the diameter.
    putFloat(bytes, PipeCircumference, float(M_PI * diameter));
    putFloat(bytes, OutsideDiameter, diameter);
    putFloat(bytes, PlaneDiameter, diameter);
    putFloat(bytes, 400186, 50.0f); // transducer spacing
    putFloat(bytes, 400188, 0.05f); // pipe roughness
    putFloat(bytes, FluidViscosity, float(M::waterViscosity(temperature)));
    putFloat(bytes, 400196, 1.0f);   // maximum flow acceleration, m/s²
    putFloat(bytes, 400198, 10.0f);  // maximum flow velocity, m/s
    putFloat(bytes, 400206, 1.48f);  // fluid sound speed, water
    putFloat(bytes, 400208, 1.0f);   // K1
    putFloat(bytes, 400222, 100.0f); // upper set point
    putFloat(bytes, FluidTemperature, temperature);
    return bytes;
}

void TavrinInstrument::setGeneration(int generation)
{
    // 3 and above selects generation 3, 2 selects generation 2, and anything else, including 0 or
    // negative values, selects generation 1.
    setFirmwareVersion(generation >= 3   ? Generation3Firmware
                       : generation == 2 ? Generation2Firmware
                                         : Generation1Firmware);
}

void TavrinInstrument::setFirmwareVersion(quint32 value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Two registers from 300044. Archive numbering and record layout follow from it, so the
    // archives are rebuilt.
    inputRegisters().setRegisters(300044, ModbusBytes::fromUInt32(value));
    m_generation = generationOf(value);
    buildArchives();
}

int TavrinInstrument::generation() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_generation;
}

void TavrinInstrument::setHeatChannel(bool present)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Records carry mass, heat, temperature and pressure only when this flag is set, so the
    // archives are rebuilt.
    inputRegisters().setRegisters(300009, ModbusBytes::fromUInt16(present ? 1 : 0));
    m_heat = present;
    buildArchives();
}

void TavrinInstrument::setSlots(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    inputRegisters().setRegisters(300767, ModbusBytes::fromUInt16(quint16(count)));
    // The sites table is cut or extended to `count` records. Slots added to m_siteSettings get the
    // default settings, and each slot gets its own time archive on rebuild.
    ModbusBytes table = file(SiteRecords::File);
    table.resize(count * SiteRecords::RecordSize);
    setFile(SiteRecords::File, table);
    while (m_siteSettings.size() < count)
        m_siteSettings.append(defaultSiteSettings());
    while (m_siteSettings.size() > count)
        m_siteSettings.removeLast();
    buildArchives();
}

void TavrinInstrument::setSitesRevision(quint32 revision)
{
    const ModbusBytes bytes = ModbusBytes::fromUInt32(revision);
    // Holding value and input copy together, as written() does after a client writes the revision.
    holdingRegisters().setRegisters(SitesRevision, bytes);
    inputRegisters().setRegisters(SitesRevisionRo, bytes);
}

quint32 TavrinInstrument::sitesRevision() const
{
    return registers(SitesRevisionRo, 2).toUInt32(0);
}

void TavrinInstrument::setSiteRecord(int slot, const QString &group, const QString &subGroup,
                                     const QString &site)
{
    ModbusBytes table = file(SiteRecords::File);
    // Rewrites the whole file with just this slot's record replaced.
    table.setBytes(encodeSiteRecord(group, subGroup, site), slot * SiteRecords::RecordSize);
    setFile(SiteRecords::File, table);
}

void TavrinInstrument::setSites(const QList<QPair<int, QString>> &sites)
{
    // Sets the slot count to SiteRecords::Count first; only the listed slots then carry a name in
    // the fresh table.
    setSlots(SiteRecords::Count);
    ModbusBytes table = ModbusBytes::fromRegsCount(SiteRecords::TableSize / 2);
    for (const auto &site : sites)
        table.setBytes(encodeSiteRecord(QString(), QString(), site.second),
                       site.first * SiteRecords::RecordSize);
    setFile(SiteRecords::File, table);
}

void TavrinInstrument::setMeasuring(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Records due under the old state are logged before the switch.
    advance();
    switchMeasuring(on ? 1 : 0);
}

quint8 TavrinInstrument::unit() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_unit;
}

int TavrinInstrument::currentSite() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_currentSite;
}

void TavrinInstrument::setCurrentSite(int site)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Slots the instrument lacks are ignored and leave the current site as it is.
    if (site < 0 || site >= m_siteSettings.size())
        return;
    advance();
    switchSite(site);
    holdingRegisters().setRegisters(CurrentSite, ModbusBytes::fromUInt16(quint16(site)));
    inputRegisters().setRegisters(CurrentSiteRo, ModbusBytes::fromUInt16(quint16(site)));
}

bool TavrinInstrument::maps(const InstrumentRequest &request) const
{
    switch (request.function) {
    case DorrikBus::ReadInputRegisters:
    case DorrikBus::ReadHoldingRegisters:
    case DorrikBus::WriteSingleRegister:
    case DorrikBus::WriteMultipleRegisters:
        return holds(request);
    default:
        return true;
    }
}

ModbusBytes TavrinInstrument::siteSettings(int site) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The current site's settings live in the holding registers, where a client may have changed
    // them; other slots come from the stored copies. An unknown slot gives empty bytes.
    if (site == m_currentSite)
        return registers(SiteSettings, SiteSettingsCount);
    return m_siteSettings.value(site);
}

quint16 TavrinInstrument::archiveIndex(int slot, int generation)
{
    return quint16(generation >= 3 ? slot + ArchiveSiteOffset : slot);
}

int TavrinInstrument::loggingIntervalSeconds(int index)
{
    constexpr int count = int(sizeof LoggingIntervals / sizeof LoggingIntervals[0]);
    // Out-of-range indices are clamped: -1 gives 1 s and 12 gives 360 s.
    return LoggingIntervals[qBound(0, index, count - 1)];
}

quint32 TavrinInstrument::clockLabel() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return quint32(clock());
}

void TavrinInstrument::setArchiveHistory(int seconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_archiveHistory = seconds;
    // The record count is the history in seconds divided by the interval, so the archives are
    // rebuilt.
    buildArchives();
}

void TavrinInstrument::setHistoryLength(int seconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Read by fillHistoryBlock for the oldest second it hands over and by startSpan for pruning.
    m_historyLength = seconds;
}

int TavrinInstrument::historyLength() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_historyLength;
}

void TavrinInstrument::setCaptureTime(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_captureTime = ms;
}

int TavrinInstrument::captureTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_captureTime;
}

void TavrinInstrument::setCalibrationTick(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calibrationTick = ms;
}

int TavrinInstrument::calibrationTick() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calibrationTick;
}

void TavrinInstrument::setScheduleDuration(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scheduleDuration = ms;
}

int TavrinInstrument::scheduleDuration() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_scheduleDuration;
}

void TavrinInstrument::setOnFlowCalibrationTaken(bool taken)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_onFlowTaken = taken;
}

void TavrinInstrument::setSoundSpeed(double kms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_soundSpeed = kms;
}

bool TavrinInstrument::holds(const InstrumentRequest &request) const
{
    const auto &ranges =
        request.function == DorrikBus::ReadInputRegisters ? m_inputRanges : m_holdingRanges;
    // A count of 0 is taken as one register. 300401 with count 9 ends at 300409 and is held; with
    // count 10 it ends at 300410, which is outside the range.
    const quint32 last = request.address + quint32(qMax(request.count, 1)) - 1;
    for (const auto &range : ranges) {
        if (request.address >= range.first && last < range.first + quint32(range.second))
            return true;
    }
    return false;
}

quint32 TavrinInstrument::periodicEnd() const
{
    return holdingUInt32(PeriodicStart) + holdingUInt32(PeriodicDuration);
}

bool TavrinInstrument::touches(const InstrumentRequest &request, quint32 address, int count) const
{
    // Overlap of two half-open ranges, a zero count again taken as one. A write of 2 registers at
    // 400127 touches both MeasureStatus and CurrentSite.
    return request.address < address + quint32(count) &&
           address < request.address + quint32(qMax(request.count, 1));
}

DorrikBus::ExceptionCode TavrinInstrument::prepareAnswer(const InstrumentRequest &request)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set on the first request. From then on startSpan keeps a list of spans rather than
        // resetting it to one.
        m_answered = true;
    }
    switch (request.function) {
    case DorrikBus::ReadInputRegisters: {
        // Reads outside the declared ranges get IllegalDataAddress before any model work is done.
        if (!holds(request))
            return DorrikBus::IllegalDataAddress;
        std::lock_guard<std::mutex> lock(m_mutex);
        advance();
        // Only touched blocks are refreshed. A history fill also moves that block's next pointer,
        // so only an actual read uses up samples.
        if (touches(request, LiveBlock, LiveBlockCount))
            updateLiveValues();
        for (HistoryBlock &block : m_historyBlocks) {
            if (touches(request, block.address, HistoryRegisters))
                fillHistoryBlock(block);
        }
        return DorrikBus::NoException;
    }
    case DorrikBus::ReadHoldingRegisters:
    case DorrikBus::WriteSingleRegister:
    case DorrikBus::WriteMultipleRegisters: {
        if (!holds(request))
            return DorrikBus::IllegalDataAddress;
        std::lock_guard<std::mutex> lock(m_mutex);
        // What was due before this request happened under the old settings.
        advance();
        return DorrikBus::NoException;
    }
    case DorrikBus::ReadArchRecord65:
    case DorrikBus::ReadArchRecordsPresence:
    case DorrikBus::ReadArchRecord67: {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Catches up the time archive so records exist up to the current second before they are
        // read.
        advance();
        return DorrikBus::NoException;
    }
    default:
        return DorrikBus::NoException;
    }
}

quint32 TavrinInstrument::holdingUInt32(quint32 address) const
{
    return registers(address, 2).toUInt32(0);
}

void TavrinInstrument::setHoldingUInt32(quint32 address, quint32 value)
{
    holdingRegisters().setRegisters(address, ModbusBytes::fromUInt32(value));
}

quint16 TavrinInstrument::holding(quint32 address) const
{
    return registers(address, 1).toUInt16(0);
}

void TavrinInstrument::setHolding(quint32 address, quint16 value)
{
    holdingRegisters().setRegisters(address, ModbusBytes::fromUInt16(value));
}

void TavrinInstrument::setInput(quint32 address, quint16 value)
{
    inputRegisters().setRegisters(address, ModbusBytes::fromUInt16(value));
}

void TavrinInstrument::setCardStatus(quint16 status)
{
    setInput(300754, status);
}

void TavrinInstrument::setLoggingIntervalIndex(int index)
{
    setHolding(LoggingInterval, quint16(index));
}

double TavrinInstrument::clock() const
{
    // Seconds with a fraction; callers cut it to whole labels with quint32.
    return m_startLabel + m_elapsed.elapsed() / 1000.0;
}

qint64 TavrinInstrument::elapsed() const
{
    return m_elapsed.elapsed();
}

bool TavrinInstrument::measuring() const
{
    // Measuring only when the input copy at 300752 holds exactly 1.
    return registers(MeasureStatusRo, 1).toUInt16(0) == 1;
}

int TavrinInstrument::loggingInterval() const
{
    return loggingIntervalSeconds(holding(LoggingInterval));
}

void TavrinInstrument::changeSite(int site)
{
    if (site == m_currentSite)
        return;
    // The live registers are saved first, so edits to the current site survive a switch away from
    // it.
    m_siteSettings[m_currentSite] = registers(SiteSettings, SiteSettingsCount);
    m_currentSite = site;
    holdingRegisters().setRegisters(SiteSettings, m_siteSettings.at(site));
}

void TavrinInstrument::switchSite(int site)
{
    if (site == m_currentSite)
        return;
    // Whole seconds. A measuring site gets a record for its partial interval before the switch.
    const quint32 now = quint32(clock());
    if (measuring())
        closeInterval(now);
    changeSite(site);
    m_measuringSince = now;
    // The new site starts its span from its own logged total.
    startSpan(now, m_siteLogs.value(site).vPlus);
}

void TavrinInstrument::switchMeasuring(quint16 value)
{
    // was is read before the status registers change. volumeAt(now) is also taken under the old
    // span, so the totals carry across the switch.
    const bool was = measuring();
    const bool on = value == 1;
    const quint32 now = quint32(clock());
    if (was && !on)
        closeInterval(now);
    // The totals go on from what they showed.
    const double vPlus = volumeAt(now);
    setHolding(MeasureStatus, value);
    setInput(MeasureStatusRo, value);
    // Only a start resets the measuring start. Writing 1 while already measuring only rewrites the
    // registers.
    if (on && !was)
        m_measuringSince = now;
    if (on != was)
        startSpan(now, vPlus);
}

void TavrinInstrument::closeInterval(quint32 now)
{
    if (!m_archivesBuilt || m_currentSite >= m_siteLogs.size())
        return;
    // Whole intervals are logged first, then the partial one. With interval 360, last label 3600,
    // measuring since 3500 and now 3700, a record labelled 3700 covers 100 s.
    catchUpArchive();
    const quint32 from = qMax(m_siteLogs.at(m_currentSite).lastLabel, m_measuringSince);
    if (now > from)
        logRecord(m_currentSite, now, from);
}

void TavrinInstrument::startSpan(qint64 from, double vPlus)
{
    const Span span{from, m_currentSite, measuring(), vPlus};
    // Before any request is answered, set-up calls replace the whole list, so the history starts
    // from the final set-up state.
    if (!m_answered) {
        m_spans = {span};
        return;
    }
    // A span starting at or after the new one is replaced, so each start time appears once.
    if (!m_spans.isEmpty() && m_spans.last().from >= from)
        m_spans.removeLast();
    m_spans.append(span);
    // Spans older than every second of the history blocks go.
    while (m_spans.size() > 1 && m_spans.at(1).from <= from - m_historyLength + 1)
        m_spans.removeFirst();
}

const TavrinInstrument::Span &TavrinInstrument::spanAt(qint64 second) const
{
    // With no spans at all, the instrument counts as stopped with a total of zero.
    static const Span none{0, 0, false, 0};
    if (m_spans.isEmpty())
        return none;
    // The latest span starting at or before `second`. Seconds before every span fall to the first
    // one.
    for (qsizetype i = m_spans.size() - 1; i > 0; --i) {
        if (m_spans.at(i).from <= second)
            return m_spans.at(i);
    }
    return m_spans.first();
}

double TavrinInstrument::volumeAt(qint64 second) const
{
    const Span &span = spanAt(second);
    // A stopped span keeps its total unchanged.
    if (!span.measuring)
        return span.vPlus;
    // Before the first span (the history at the start) the flow ran back from it.
    return qMax(0.0, span.vPlus + M::volume(span.site, double(span.from), double(second)));
}

void TavrinInstrument::written(const InstrumentRequest &request)
{
    if (request.function != DorrikBus::WriteSingleRegister &&
        request.function != DorrikBus::WriteMultipleRegisters)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (touches(request, ModbusAddress)) {
        // The new device address becomes the unit filter, so requests to the old address go
        // unanswered from the next one on.
        m_unit = quint8(holding(ModbusAddress));
        setUnit(m_unit);
    }
    if (touches(request, SitesRevision, 2))
        inputRegisters().setRegisters(SitesRevisionRo, registers(SitesRevision, 2));
    if (touches(request, MeasureStatus))
        switchMeasuring(holding(MeasureStatus));
    if (touches(request, CurrentSite)) {
        // Only the low byte counts. The registers are always rewritten with the site actually
        // current, so a refused slot reads back as the old one.
        const int site = holding(CurrentSite) & 0xFF;
        // A slot the instrument does not have is refused: the current site stays.
        if (site < m_siteSettings.size())
            switchSite(site);
        setHolding(CurrentSite, quint16(m_currentSite));
        setInput(CurrentSiteRo, quint16(m_currentSite));
    }
    if (touches(request, SiteCopier, 2)) {
        // High half is the source slot, low half the destination: 0x00010003 copies slot 1 to slot
        // 3. The register reads 0 after a copy and 0xFFFFFFFF after a refusal (same slot, or
        // either slot out of range).
        const quint32 command = holdingUInt32(SiteCopier);
        const int from = int(command >> 16);
        const int to = int(command & 0xFFFF);
        const int count = int(m_siteSettings.size());
        const bool good = from != to && from < count && to < count;
        if (good) {
            const ModbusBytes settings = from == m_currentSite
                                             ? registers(SiteSettings, SiteSettingsCount)
                                             : m_siteSettings.at(from);
            if (to == m_currentSite)
                holdingRegisters().setRegisters(SiteSettings, settings);
            else
                m_siteSettings[to] = settings;
        }
        setHoldingUInt32(SiteCopier, good ? 0 : 0xFFFFFFFF);
    }
    if (touches(request, SiteClear)) {
        // Bit 15 must be set and the low 15 bits name the slot: 0x8002 resets slot 2 to defaults.
        // The register is cleared either way.
        const quint16 command = holding(SiteClear);
        const int site = command & 0x7FFF;
        if ((command & 0x8000) && site < m_siteSettings.size()) {
            if (site == m_currentSite)
                holdingRegisters().setRegisters(SiteSettings, defaultSiteSettings());
            else
                m_siteSettings[site] = defaultSiteSettings();
        }
        setHolding(SiteClear, 0);
    }
    if (touches(request, EraseArchive, 2)) {
        const quint32 command = holdingUInt32(EraseArchive);
        // Acts only when the high half is 0xAA55; the low half names the slot, so 0xAA550001
        // erases slot 1. The register is cleared either way.
        if ((command & 0xFFFF0000u) == 0xAA550000u)
            eraseArchive(int(command & 0xFFFF));
        setHoldingUInt32(EraseArchive, 0);
    }
    // The three connection types use consecutive registers from ResetHistory and from
    // CaptureCommand.
    for (int type = 0; type < 3; ++type) {
        if (touches(request, ResetHistory + quint32(type)) &&
            holding(ResetHistory + quint32(type)) == 1) {
            // The next reads hand over the whole kept history again, from its oldest sample.
            for (HistoryBlock &block : m_historyBlocks)
                block.next = 0;
        }
        const quint32 capture = CaptureCommand + quint32(type);
        if (touches(request, capture)) {
            // The register holds 1 while the capture runs; anything else ends it.
            m_captureStarted[type] = holding(capture) == 1 ? elapsed() : -1;
            if (holding(capture) != 1)
                setHolding(capture, 0);
        }
    }
    // Runs before the one-shot commands are cleared at the end, as those commands read their
    // registers above.
    deriveSiteSettings(request);
    if (touches(request, EraseMemoryCard) && holding(EraseMemoryCard) != 0) {
        for (int slot = 0; slot < m_siteLogs.size(); ++slot)
            eraseArchive(slot);
    }
    // averageDt0() is evaluated each time the list is built, from the span current then. A command
    // value of 1 leaves the calibration running with status 1; 2 stores the measured value into
    // the site setting and clears the command; any other value clears it.
    for (const auto &[command, status, setting, measured] :
         {std::make_tuple(AdjustDelay, DelayStatus, AdditionalDelay, MeasuredAdditionalDelay),
          std::make_tuple(ZeroOffset, ZeroOffsetStatus, ZeroFlowOffset, averageDt0())}) {
        if (!touches(request, command))
            continue;
        const quint16 value = holding(command);
        if (value == 2) {
            // Set: the site keeps what the calibration measured.
            holdingRegisters().setRegisters(setting, ModbusBytes::fromFloat(measured));
            setHolding(command, 0);
        } else if (value != 1) {
            setHolding(command, 0);
        }
        setInput(status, holding(command) == 1 ? 1 : 0);
    }
    if (touches(request, OnFlowCommand)) {
        // Starts only if the test has allowed an on-flow calibration. Otherwise the command reads
        // 0 and a running stage countdown stops.
        const bool start = holding(OnFlowCommand) == 1 && m_onFlowTaken;
        setHolding(OnFlowCommand, start ? 1 : 0);
        setInput(OnFlowStatus, start ? 1 : 0);
        if (!start) {
            m_stageStarted = -1;
            setInput(OnFlowTime, 0);
        }
    }
    if (touches(request, OnFlowStage)) {
        const int stage = holding(OnFlowStage);
        const bool running = registers(OnFlowStatus, 1).toUInt16(0) == 1;
        // Stages 1 and 2 start a countdown of CalibrationSteps that advance() brings down. Stage 4
        // copies the averaged dt0 into the zero flow offset setting.
        if (running && (stage == 1 || stage == 2)) {
            m_stage = stage;
            m_stageStarted = elapsed();
            setInput(OnFlowTime, CalibrationSteps);
        } else if (running && stage == 4) {
            holdingRegisters().setRegisters(ZeroFlowOffset, registers(OnFlowDt0, 2));
        }
    }
    if (touches(request, ScheduleCommand)) {
        // Only 1 starts the timer; any other value stops it and shows state 0.
        const bool start = holding(ScheduleCommand) == 1;
        m_scheduleStarted = start ? elapsed() : -1;
        setInput(ScheduleState, start ? 1 : 0);
    }
    if (touches(request, PeriodicStart, 2) || touches(request, PeriodicDuration, 2))
        setHoldingUInt32(PeriodicEnd, periodicEnd());
    // Only a finished schedule (state 2) returns to idle; a running one is left as it is.
    if (touches(request, ResetSchedule) && holding(ResetSchedule) == 1 &&
        registers(ScheduleState, 1).toUInt16(0) == 2)
        setInput(ScheduleState, 0);
    // Cleared last, after their effects above (card erase, history reset) have read them.
    for (quint32 command : CommandRegisters) {
        if (touches(request, command))
            setHolding(command, 0);
    }
}

void TavrinInstrument::advance()
{
    // Runs with the mutex held, from prepareAnswer and the setters.
    catchUpArchive();
    const qint64 now = elapsed();
    for (int type = 0; type < 3; ++type) {
        if (m_captureStarted[type] >= 0 && now - m_captureStarted[type] >= m_captureTime) {
            m_captureStarted[type] = -1;
            finishCapture(CaptureCommand + quint32(type));
        }
    }
    if (m_stageStarted >= 0) {
        // qMax guards a zero tick. With a 100 ms tick and 250 ms gone, ticks is 2, so
        // CalibrationSteps - 2 remain.
        const qint64 ticks = (now - m_stageStarted) / qMax(1, m_calibrationTick);
        const int left = int(qMax<qint64>(0, CalibrationSteps - ticks));
        setInput(OnFlowTime, quint16(left));
        if (left == 0) {
            m_stageStarted = -1;
            finishStage();
        }
    }
    if (m_scheduleStarted >= 0 && now - m_scheduleStarted >= m_scheduleDuration) {
        m_scheduleStarted = -1;
        // State 2 means finished; ResetSchedule returns it to 0.
        setInput(ScheduleState, 2);
    }
}

void TavrinInstrument::finishCapture(quint32 command)
{
    const double t = clock();
    ++m_captureCount;
    // Centres vary from 1000 to 1006 with each capture, so successive captures differ.
    const int centre = 1000 + m_captureCount % 7;
    // The backward echo comes later by the time difference (50 ns a sample).
    const int shift = qRound(M::dtMeasured(m_currentSite, t) / 0.05);
    const double amplitude = M::signalStrength(t);
    // Flight time in samples, less the 1000 before the echo, so the echo centre falls at the
    // flight time.
    const quint32 start = quint32(qRound(M::flightTime(t) / 0.05)) - 1000u;
    inputRegisters().setRegisters(CaptureForward,
                                  echoPulse(centre, amplitude, quint32(m_captureCount)));
    inputRegisters().setRegisters(CaptureBackward, echoPulse(centre + shift, amplitude * 0.95,
                                                             quint32(m_captureCount) + 0x10000u));
    // Sample offsets from the start of the transmission; the detection window (500 samples)
    // opens 150 samples before the echo.
    ModbusBytes params = ModbusBytes::fromUInt32(start) + ModbusBytes::fromUInt32(start);
    params += ModbusBytes::fromUInt32(start + quint32(centre) - 150u);
    params += ModbusBytes::fromUInt32(start + quint32(centre + shift) - 150u);
    inputRegisters().setRegisters(CaptureParams, params);
    // Clearing the command is how a client sees that the capture is done.
    setHolding(command, 0);
}

void TavrinInstrument::finishStage()
{
    if (m_stage == 1) {
        // Stage 2 must find the same sound speed with the sensors swapped.
        m_c1 = float(m_soundSpeed > 0 ? m_soundSpeed : M::soundSpeed(clock()));
        m_dt1 = StageDt1;
        inputRegisters().setRegisters(OnFlowC1, ModbusBytes::fromFloat(m_c1));
        inputRegisters().setRegisters(OnFlowDt1, ModbusBytes::fromFloat(m_dt1));
    } else {
        inputRegisters().setRegisters(OnFlowDt2, ModbusBytes::fromFloat(StageDt2));
        // dt0 uses m_dt1 from the last stage 1.
        inputRegisters().setRegisters(OnFlowDt0, ModbusBytes::fromFloat((m_dt1 + StageDt2) / 2.0f));
    }
}

float TavrinInstrument::averageDt0() const
{
    // Stopped, it shows the average of its last measurements.
    const double t = clock();
    const Span &span = spanAt(qint64(t));
    // A stopped instrument shows the model at its span start, not at the current time.
    return float(M::averageDt0(span.measuring ? t : double(span.from)));
}

void TavrinInstrument::deriveSiteSettings(const InstrumentRequest &request)
{
    // What the instrument derives from what was written, unless the request wrote it as well (a
    // configuration load writes every setting as the file holds it).
    const auto writtenFloat = [&](quint32 address) { return registers(address, 2).toFloat(0); };
    // Skips any setting the request wrote itself, so a configuration load keeps its own values.
    const auto derive = [&](quint32 address, double value) {
        if (!touches(request, address, 2))
            holdingRegisters().setRegisters(address, ModbusBytes::fromFloat(float(value)));
    };
    // When both diameter and circumference are written, the circumference branch runs, and derive
    // then leaves the written diameter alone. Circumference 339.29 gives a diameter of 339.29 / π
    // ≈ 108.
    if (touches(request, OutsideDiameter, 2) && !touches(request, PipeCircumference, 2)) {
        const double diameter = writtenFloat(OutsideDiameter);
        derive(PipeCircumference, M_PI * diameter);
        derive(PlaneDiameter, diameter);
    } else if (touches(request, PipeCircumference, 2)) {
        const double diameter = writtenFloat(PipeCircumference) / M_PI;
        derive(OutsideDiameter, diameter);
        derive(PlaneDiameter, diameter);
    }
    const bool water = holding(FluidType) == 0;
    // Viscosity follows the temperature only for fluid type 0.
    if (water && (touches(request, FluidType) || touches(request, FluidTemperature, 2)))
        derive(FluidViscosity, M::waterViscosity(writtenFloat(FluidTemperature)));
}

void TavrinInstrument::buildArchives()
{
    // Before the constructor has set everything up, the last setter builds them.
    if (m_siteSettings.isEmpty() || !m_elapsed.isValid())
        return;
    // Time archives only, under both numberings for every slot up to 255; the index archives stay.
    for (int slot = 0; slot < 0x100; ++slot) {
        archives().removeArchive(quint16(slot), DorrikBus::TimeArch);
        archives().removeArchive(quint16(slot + ArchiveSiteOffset), DorrikBus::TimeArch);
    }
    // Every slot's totals start again from zero.
    m_siteLogs = QList<SiteLog>(m_siteSettings.size());
    const quint32 interval = quint32(loggingInterval());
    const quint32 now = quint32(clock());
    // Last boundary at or before now: with interval 360 and now 10000, last is 9720 (10000 % 360 =
    // 280).
    const quint32 last = now - now % interval;
    // As many records as the history holds intervals, back from the last one over any hour
    // the clock skipped.
    QList<quint32> labels;
    // A history of 3600 s at 360 s gives 10 labels, 6480 to 9720. A skipped local hour is passed
    // over and the loop goes further back, and it stops at a label ≤ interval. A history of 0
    // gives no records.
    for (quint32 label = last, count = quint32(m_archiveHistory) / interval;
         quint32(labels.size()) < count && label > interval; label -= interval) {
        if (wallClockShows(label))
            labels.prepend(label);
    }
    for (int slot = 0; slot < m_siteLogs.size(); ++slot) {
        archives().addArchive(archiveIndex(slot, m_generation), DorrikBus::TimeArch);
        // The first record covers one interval back from its label. Every slot gets the same
        // labels.
        quint32 previous = labels.isEmpty() ? last : labels.first() - interval;
        for (const quint32 label : std::as_const(labels)) {
            logRecord(slot, label, previous);
            previous = label;
        }
    }
    // Measuring goes on from the last record.
    m_measuringSince = last;
    m_archivesBuilt = true;
    const SiteLog &log = m_siteLogs.value(m_currentSite);
    // A measuring site's span starts now with the model volume from last to now added to its
    // total.
    startSpan(now, log.vPlus + (measuring() ? M::volume(m_currentSite, last, now) : 0.0));
}

void TavrinInstrument::logRecord(int slot, quint32 label, quint32 from)
{
    SiteLog &log = m_siteLogs[slot];
    const double t0 = from, t1 = label;
    TavrinRecord r;
    r.label = label;
    r.serviceFlags = m_heat ? 0x0001 : 0x0000;
    const quint32 span = label - from;
    // Now and then the signal is lost for a quarter of the interval.
    const bool lost = (label / qMax<quint32>(span, 1)) % 37 == 0;
    r.flowRateEsFlags = lost ? 0x0002 : 0x0000;
    const quint32 lostTime = lost ? span / 4 : 0;
    const double volume = M::volume(slot, t0, t1);
    // The SiteLog holds running totals; the d-fields hold this record's share alone.
    log.workTime += span;
    log.sensorLessTime += lostTime;
    log.vPlus += volume;
    log.mPlus += volume * M::Density;
    log.w += volume * M::Density * M::HeatPerTon;
    r.workTime = log.workTime;
    r.flowRateSensorLessTime = log.sensorLessTime;
    r.heatSensorLessTime = m_heat ? log.sensorLessTime : 0;
    r.vPlus = log.vPlus;
    r.vMinus = log.vMinus;
    r.mPlus = m_heat ? log.mPlus : 0;
    r.w = m_heat ? log.w : 0;
    // Intervals longer than 65535 s are capped in the 16-bit field.
    r.dWorkTime = quint16(qMin<quint32>(span, 0xFFFF));
    r.dFlowRateSensorLessTime = quint16(lostTime);
    r.dHeatSensorLessTime = m_heat ? quint16(lostTime) : 0;
    r.dVPlus = volume;
    r.dVMinus = 0;
    double min = 0, max = 0;
    M::flowRange(slot, t0, t1, min, max);
    r.dMinVolumeFlowRate = float(min);
    r.dMaxVolumeFlowRate = float(max);
    if (m_heat) {
        r.dMPlus = float(volume * M::Density);
        r.dW = float(volume * M::Density * M::HeatPerTon);
        r.dMinWeightFlowRate = float(min * M::Density);
        r.dMaxWeightFlowRate = float(max * M::Density);
        const double middle = (t0 + t1) / 2;
        r.averageTemperature1 = float(M::temperature1(middle));
        r.minTemperature1 = r.averageTemperature1 - 0.25f;
        r.maxTemperature1 = r.averageTemperature1 + 0.25f;
        r.averageTemperature2 = float(M::temperature2(middle));
        r.minTemperature2 = r.averageTemperature2 - 0.15f;
        r.maxTemperature2 = r.averageTemperature2 + 0.15f;
        r.averagePressure = float(M::pressure(middle));
        r.minPressure = r.averagePressure - 0.01f;
        r.maxPressure = r.averagePressure + 0.01f;
    }
    log.lastLabel = label;
    // Encoded in the current generation's layout and stored under that generation's archive
    // number.
    archives().addRecord(archiveIndex(slot, m_generation), DorrikBus::TimeArch, label,
                         encodeTavrinRecord(r, m_generation));
}

void TavrinInstrument::catchUpArchive()
{
    // Only the current site logs, and only while measuring.
    if (!m_archivesBuilt || !measuring() || m_currentSite >= m_siteLogs.size())
        return;
    const quint32 interval = quint32(loggingInterval());
    const quint32 now = quint32(clock());
    // Each interval boundary passed while measuring gives a record of the time measured since
    // the one before (or since measuring started).
    const quint32 since = qMax(m_siteLogs.at(m_currentSite).lastLabel, m_measuringSince);
    // Next boundary after since. With since 3500, interval 360 and now 4000, records are labelled
    // 3600 (from 3500) and 3960 (from 3600).
    quint32 label = since - since % interval + interval;
    for (; label <= now; label += interval) {
        const quint32 previous = m_siteLogs.at(m_currentSite).lastLabel;
        const quint32 from = qMax(qMax(previous, m_measuringSince), label - interval);
        logRecord(m_currentSite, label, from);
    }
}

void TavrinInstrument::eraseArchive(int slot)
{
    // Generation 3 numbers a site's archive from 0x0100 on; the erase empties both numbers.
    archives().clearArchive(quint16(slot));
    archives().clearArchive(quint16(slot + ArchiveSiteOffset));
    // A slot with no log only has its archives cleared. For the current site, measuring and the
    // span start again from a total of zero.
    if (slot < m_siteLogs.size()) {
        m_siteLogs[slot] = SiteLog();
        if (slot == m_currentSite) {
            m_measuringSince = quint32(clock());
            startSpan(m_measuringSince, 0);
        }
    }
}

ModbusBytes TavrinInstrument::historySample(quint32 address, qint64 second) const
{
    const double t = double(second);
    const Span &span = spanAt(second);
    const int site = span.site;
    const double volume = volumeAt(second);
    const double vMinus = m_siteLogs.value(site).vMinus;
    // A stopped instrument measures no flow.
    const double flowing = span.measuring ? 1.0 : 0.0;
    if (address == FlowHistory)
        return flowRateRecord(float(flowing * M::flowVelocity(site, t)),
                              float(flowing * M::flowRate(site, t)), volume, vMinus);
    if (address == HeatHistory)
        return heatRecord(float(flowing * M::massFlowRate(site, t)),
                          float(flowing * M::thermalPower(site, t)), volume * M::Density,
                          volume * M::Density * M::HeatPerTon);
    // Any address other than the flow and heat blocks gets a pressure record.
    return pressureRecord(float(M::pressure(t)), float(M::pressureCurrent(t)));
}

void TavrinInstrument::fillHistoryBlock(HistoryBlock &block)
{
    const qint64 now = qint64(clock());
    // History length 600 at now 1000 makes 401 the oldest second kept.
    const qint64 oldest = now - m_historyLength + 1;
    const qint64 first = qMax(block.next, oldest);
    // Up to 10 seconds a read. From next 0 the first read gives seconds 401 to 410 and sets next
    // to 411. Read again within the same second after catching up, count is 0.
    const int count = int(qBound<qint64>(0, now - first + 1, qint64(HistoryRecords)));
    QList<ModbusBytes> samples;
    for (int i = 0; i < count; ++i)
        samples.append(historySample(block.address, first + i));
    block.next = first + count;
    // 1 while seconds up to now are still to come.
    const quint16 more = block.next <= now ? 1 : 0;
    inputRegisters().setRegisters(block.address, historyBlock(more, quint16(count), samples));
}

void TavrinInstrument::updateLiveValues()
{
    const double t = clock();
    const int site = m_currentSite;
    const double flowing = spanAt(qint64(t)).measuring ? 1.0 : 0.0;
    inputRegisters().setRegisters(
        300749, ModbusBytes::fromDateTime(QDateTime::fromSecsSinceEpoch(qint64(t), Qt::UTC)));
    const double dt = M::dtMeasured(site, t);
    inputRegisters().setRegisters(300701, ModbusBytes::fromFloat(float(dt)));
    inputRegisters().setRegisters(300703, ModbusBytes::fromFloat(float(M::flightTime(t))));
    inputRegisters().setRegisters(300720,
                                  ModbusBytes::fromFloat(float(flowing * M::flowRate(site, t))));
    inputRegisters().setRegisters(
        300722, ModbusBytes::fromFloat(float(flowing * M::flowVelocity(site, t))));
    inputRegisters().setRegisters(
        300725, ModbusBytes::fromFloat(float(m_soundSpeed > 0 ? m_soundSpeed : M::soundSpeed(t))));
    inputRegisters().setRegisters(300735, ModbusBytes::fromFloat(MeasuredAdditionalDelay));
    inputRegisters().setRegisters(300739, ModbusBytes::fromFloat(averageDt0()));
    // A stopped instrument sends no pulses: no measurements, no echo, no gain.
    const bool agc = holding(AutomaticGainControl) != 0;
    // The gain shows AGC or the manual setting, times zero when stopped.
    setInput(300706, quint16(flowing * (agc ? M::automaticGain(t) : holding(ManualGain))));
    inputRegisters().setRegisters(300709,
                                  ModbusBytes::fromUInt32(quint32(flowing * M::signalStrength(t))));
    setInput(300711, quint16(flowing * M::measurementsPerSecond(t)));
    // The card holds the time archives; without a card it shows neither capacity nor records.
    const bool card = registers(CardStatus, 1).toUInt16(0) != 0;
    quint32 occupied = 0;
    // Time archive records of every slot count, capped at CardRecords.
    for (int slot = 0; slot < m_siteLogs.size(); ++slot)
        occupied +=
            quint32(archives().recordCount(archiveIndex(slot, m_generation), DorrikBus::TimeArch));
    inputRegisters().setRegisters(CardCapacity, ModbusBytes::fromUInt32(card ? CardRecords : 0));
    inputRegisters().setRegisters(CardOccupied,
                                  ModbusBytes::fromUInt32(card ? qMin(occupied, CardRecords) : 0));
    inputRegisters().setRegisters(300760, ModbusBytes::fromFloat(float(dt)));
    const double volume = volumeAt(qint64(t));
    inputRegisters().setRegisters(300712, ModbusBytes::fromDoubleStruct(volume));
    inputRegisters().setRegisters(300716,
                                  ModbusBytes::fromDoubleStruct(m_siteLogs.value(site).vMinus));
    // Without the heat channel, the heat registers keep whatever they held.
    if (!m_heat)
        return;
    inputRegisters().setRegisters(
        300771, ModbusBytes::fromFloat(float(flowing * M::massFlowRate(site, t))));
    inputRegisters().setRegisters(
        300773, ModbusBytes::fromFloat(float(flowing * M::thermalPower(site, t))));
    inputRegisters().setRegisters(300775, ModbusBytes::fromDoubleStruct(volume * M::Density));
    inputRegisters().setRegisters(
        300779, ModbusBytes::fromDoubleStruct(volume * M::Density * M::HeatPerTon));
    inputRegisters().setRegisters(300787, ModbusBytes::fromFloat(float(M::pressureCurrent(t))));
    inputRegisters().setRegisters(300789, ModbusBytes::fromFloat(float(M::pressure(t))));
    inputRegisters().setRegisters(300796, ModbusBytes::fromFloat(float(M::temperature1(t))));
    inputRegisters().setRegisters(300803, ModbusBytes::fromFloat(float(M::temperature2(t))));
}
