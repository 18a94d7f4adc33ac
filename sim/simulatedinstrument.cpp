/*
 * Simulates a Modbus slave instrument for tests. A worker thread hosts a Modbuser slave behind a
 * loopback server, and a loopback client link connects to it. Every request goes through
 * onRequest: it logs the request, plans injected faults from the settings, waits any delay, and
 * then either answers file functions itself or lets the slave answer, which calls readRegisters,
 * writeRegisters and getDevName back. Test-side setters and the worker share the fault settings,
 * the request log and the files under m_mutex. Counted faults are spent in plan, and the answer is
 * trimmed, cut or discarded afterwards.
 */
#include "simulatedinstrument.h"

#include "modbuser.h"
#include "modbusloopbackclient.h"
#include "modbusloopbackserver.h"
#include "modbuspacketarch.h"
#include "modbuspacketarchpresence.h"
#include "modbuspacketfile.h"
#include "modbuspacketreg.h"
#include "modbusserialserver.h"
#include "modbustranslateoptions.h"
#include "siterecords.h"
#include "tavrinrecords.h"

#include <chrono>

// All Modbus objects are created inside runInThread so that they belong to the worker thread; the
// thread must be started before m_context moves to it.
SimulatedInstrument::SimulatedInstrument(QObject *parent) : QObject(parent)
{
    // The site-records file starts as TableSize zero bytes, so reads of it succeed before a test
    // calls setFile.
    m_files.insert(SiteRecords::File, ModbusBytes::fromSize(SiteRecords::TableSize, 0));
    // Request times (InstrumentRequest::time) are milliseconds counted from here.
    m_clock.start();
    m_thread.setObjectName(QStringLiteral("Simulated instrument thread"));
    m_thread.start();
    // Created without a parent because Qt refuses to move an object that has one; the destructor
    // deletes it explicitly.
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    runInThread([this] {
        m_slave = new Modbuser(m_context);
        m_server = new ModbusLoopbackServer;
        m_slave->translator().addTransport(*m_server, true, true);
        // The hook answers every request itself: it must see the function code first (the
        // slave signals merge functions 3 and 4 and leave out the file functions) and decide
        // on the faults before the request API's slave side answers.
        disconnect(&m_slave->translator(), &ModbusTranslator::packetRequestReceived, m_slave,
                   &Modbuser::onPacketRequestReceived);
        // A direct connection runs the handler in the emitting thread before the emit returns,
        // which is required because the handler fills *answer in place.
        connect(
            &m_slave->translator(), &ModbusTranslator::packetRequestReceived, m_context,
            [this](ModbusPacket &request, ModbusTranslateOptions &options, ModbusPacket **answer) {
                onRequest(request, options, answer);
            },
            Qt::DirectConnection);
        // These signals pass the result back by reference (bytes, name, handled), so they too must
        // be direct connections that run while the caller waits.
        connect(
            m_slave, &Modbuser::onReadRegisters, m_context,
            [this](quint32 address, quint16 count, ModbusBytes &bytes,
                   ModbusTranslateOptions &options,
                   bool &handled) { readRegisters(address, count, bytes, options, handled); },
            Qt::DirectConnection);
        connect(
            m_slave, &Modbuser::onWriteRegisters, m_context,
            [this](quint32 address, const ModbusBytes &bytes, ModbusTranslateOptions &options,
                   bool &handled) { writeRegisters(address, bytes, options, handled); },
            Qt::DirectConnection);
        connect(
            m_slave, &Modbuser::onGetDevName, m_context,
            [this](QString &name, ModbusTranslateOptions &options, bool &handled) {
                getDevName(name, options, handled);
            },
            Qt::DirectConnection);
        // The archive handlers and the link are set up after the register hooks, and the link goes
        // up last, so the first request already finds every handler connected.
        m_archives.serve(*m_slave);
        m_link = new ModbusLoopbackClient(*m_server, m_context);
        bringLinkUp();
    });
}

// The order matters. m_closing is set first and the condition variable is notified, so a request
// sleeping in waitDelay wakes and returns without answering. The objects are then deleted on the
// worker thread they belong to, and only after that is the thread stopped.
SimulatedInstrument::~SimulatedInstrument()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
    }
    m_delayChanged.notify_all();
    runInThread([this] {
        delete m_link;
        m_link = nullptr;
        delete m_slave;
        m_slave = nullptr;
        m_server = nullptr;
        delete m_context;
        m_context = nullptr;
    });
    m_thread.quit();
    m_thread.wait();
}

// Input-register addresses go to m_inputRegisters; every other address, holding registers
// included, goes to m_holdingRegisters.
void SimulatedInstrument::setRegisters(quint32 address, const ModbusBytes &bytes)
{
    if (DorrikBus::getAddressType(address) == DorrikBus::InputRegisters)
        m_inputRegisters.setRegisters(address, bytes);
    else
        m_holdingRegisters.setRegisters(address, bytes);
}

ModbusBytes SimulatedInstrument::registers(quint32 address, int count) const
{
    if (DorrikBus::getAddressType(address) == DorrikBus::InputRegisters)
        return m_inputRegisters.registers(address, count);
    return m_holdingRegisters.registers(address, count);
}

// Register i gets the value i. For example, count 3 at 400001 writes 0, 1 and 2 to 400001 through
// 400003, so a misplaced offset shows in the values read back.
void SimulatedInstrument::fillCounting(quint32 address, int count)
{
    ModbusBytes bytes;
    for (int i = 0; i < count; ++i)
        bytes.appendReg(quint16(i));
    setRegisters(address, bytes);
}

void SimulatedInstrument::setReportText(const QString &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reportText = text;
}

// Replaces the whole file; answerFile checks each request's range against the size given here.
void SimulatedInstrument::setFile(quint8 file, const ModbusBytes &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files.insert(file, bytes);
}

// Adds one record per label, built from sample data for that label and seed and encoded for the
// given generation.
void SimulatedInstrument::addTavrinArchive(quint16 index, DorrikBus::ArchType type, int generation,
                                           const QList<quint32> &labels, int seed)
{
    m_archives.addArchive(index, type);
    for (quint32 label : labels)
        m_archives.addRecord(index, label,
                             encodeTavrinRecord(TavrinRecord::sample(label, seed), generation));
}

ModbusBytes SimulatedInstrument::file(quint8 file) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_files.value(file);
}

// Keyed by address, and setWriteException inserts into the same map, so a later call for the same
// address replaces the earlier fault whether it was for reads or writes. For the meaning of times,
// see consume.
void SimulatedInstrument::setException(quint32 address, DorrikBus::ExceptionCode code, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_exceptions.insert(address, Fault{code, times});
}

void SimulatedInstrument::setWriteException(quint32 address, DorrikBus::ExceptionCode code,
                                            int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_exceptions.insert(address, Fault{code, times, true});
}

// File faults use their own maps: faults from setFileException hit reads and writes of the file,
// while those from setFileWriteException hit only WriteFile.
void SimulatedInstrument::setFileException(quint8 file, DorrikBus::ExceptionCode code, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fileExceptions.insert(file, Fault{code, times});
}

void SimulatedInstrument::setFileWriteException(quint8 file, DorrikBus::ExceptionCode code,
                                                int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fileWriteExceptions.insert(file, Fault{code, times});
}

// Clears the exception maps and the lost answers only; drop, silent, short, cut, delay and
// disconnect settings keep their values.
void SimulatedInstrument::clearExceptions()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_exceptions.clear();
    m_fileExceptions.clear();
    m_fileWriteExceptions.clear();
    m_lostAnswers.clear();
}

void SimulatedInstrument::setLostAnswers(quint32 address, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lostAnswers.insert(address, times);
}

// Bumping the generation and notifying ends any wait in progress at once, so a request already
// sleeping answers immediately, and later requests use the new delay.
void SimulatedInstrument::setDelay(int ms)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_delay = ms;
        ++m_delayGeneration;
    }
    m_delayChanged.notify_all();
}

// A count as in consume: a negative value drops every later answer.
void SimulatedInstrument::setDropAnswers(int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dropAnswers = times;
}

// Address 0 turns the setting off, because plan tests m_silentAfter != 0.
void SimulatedInstrument::setSilentAfter(quint32 address, bool writesOnly)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silentAfter = address;
    m_silentAfterWrite = writesOnly;
}

void SimulatedInstrument::setShortAnswers(int registers, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shortRegisters = registers;
    m_shortTimes = times;
}

void SimulatedInstrument::setCutArchAnswers(int bytes, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cutArchBytes = bytes;
    m_cutArchTimes = times;
}

void SimulatedInstrument::setArchAnswerBytes(int bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_archAnswerBytes = bytes;
}

void SimulatedInstrument::setShortArchAnswers(int records, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shortRecords = records;
    m_shortRecordsTimes = times;
}

void SimulatedInstrument::setDisconnectOnRequest(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_disconnectOnRequest = on;
}

// The link objects live on the worker thread, so the link is changed there.
void SimulatedInstrument::disconnectLink()
{
    runInThread([this] { takeLinkDown(); });
}

void SimulatedInstrument::connectLink()
{
    runInThread([this] { bringLinkUp(); });
}

bool SimulatedInstrument::linkConnected() const
{
    return m_link && m_link->connected();
}

// Returns a copy taken under the lock, so the caller can read it while requests keep arriving.
QList<InstrumentRequest> SimulatedInstrument::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int SimulatedInstrument::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_requests.size());
}

void SimulatedInstrument::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

// The default hook answers normally. Returning any other code turns the answer into that
// exception; onRequest asks only when the plan has not already chosen one.
DorrikBus::ExceptionCode SimulatedInstrument::prepareAnswer(const InstrumentRequest &)
{
    return DorrikBus::NoException;
}

// The default does nothing; onRequest calls it only after a write whose answer exists and carries
// no exception.
void SimulatedInstrument::written(const InstrumentRequest &) {}

// A count of 0 means the fault is spent and returns false. A positive count is decremented and
// returns true, and a negative count returns true forever. For example, times 2 gives true, true,
// false.
bool SimulatedInstrument::consume(int &times)
{
    if (times == 0)
        return false;
    if (times > 0)
        --times;
    return true;
}

// Fills the log entry from the packet. The static_casts rely on the function code matching the
// packet class. Register addresses become logical (absToLog); a file entry's address is the offset
// in registers; an archive entry's address is the label and its count is records or labels. Other
// functions record only the function and the unit.
InstrumentRequest SimulatedInstrument::describe(const ModbusPacket &request,
                                                const ModbusTranslateOptions &options)
{
    InstrumentRequest entry;
    entry.function = request.functionCode();
    entry.unit = options.requestAddress();
    switch (entry.function) {
    case DorrikBus::ReadHoldingRegisters:
    case DorrikBus::ReadInputRegisters:
    case DorrikBus::WriteSingleRegister:
    case DorrikBus::WriteMultipleRegisters: {
        const auto &reg = static_cast<const ModbusPacketReg &>(request);
        entry.address = DorrikBus::absToLog(reg.requestAddress(), entry.function);
        if (entry.function == DorrikBus::ReadHoldingRegisters ||
            entry.function == DorrikBus::ReadInputRegisters) {
            entry.count = reg.requestRegistersCount();
        } else {
            entry.count = reg.registersCount();
            entry.bytes = reg.regBytes();
        }
        break;
    }
    case DorrikBus::ReadFile:
    case DorrikBus::WriteFile: {
        const auto &fileRequest = static_cast<const ModbusPacketFile &>(request);
        entry.file = fileRequest.requestFile;
        entry.address = fileRequest.requestOffset;
        entry.count = entry.function == DorrikBus::ReadFile ? fileRequest.requestRegistersCount
                                                            : fileRequest.bytes.regsCount();
        if (entry.function == DorrikBus::WriteFile)
            entry.bytes = fileRequest.bytes;
        break;
    }
    case DorrikBus::ReadArchRecord65:
    case DorrikBus::ReadArchRecord67: {
        const auto &arch = static_cast<const ModbusPacketArch &>(request);
        entry.archIndex = arch.archIndex();
        entry.archType = arch.archType();
        entry.address = arch.requestLabel();
        entry.count = arch.requestRecordsCount();
        entry.direction = arch.direction();
        break;
    }
    case DorrikBus::ReadArchRecordsPresence: {
        const auto &presence = static_cast<const ModbusPacketArchPresence &>(request);
        entry.archIndex = presence.archIndex();
        entry.archType = presence.archType();
        entry.address = presence.requestLabel();
        entry.count = presence.requestLabelsCount();
        entry.direction = presence.direction();
        break;
    }
    default:
        break;
    }
    return entry;
}

// Runs with m_mutex held. A pending disconnect wins and spends nothing else; a drop then ends the
// plan, so neither one consumes exception or short-answer counts. The delay applies in every case.
SimulatedInstrument::Plan SimulatedInstrument::plan(const InstrumentRequest &request)
{
    Plan plan;
    plan.delay = m_delay;
    if (m_disconnectOnRequest) {
        m_disconnectOnRequest = false;
        plan.disconnect = true;
        return plan;
    }
    if (consume(m_dropAnswers)) {
        plan.drop = true;
        return plan;
    }
    // Register faults, lost answers and the silent trigger apply only to non-file requests whose
    // logical address exceeds 300000.
    const bool registerRequest = request.address > 300000;
    const bool fileRequest =
        request.function == DorrikBus::ReadFile || request.function == DorrikBus::WriteFile;
    if (fileRequest) {
        // A write-only file fault is checked only when no general file fault fired, so its count
        // is spent only when it is used.
        const auto fault = m_fileExceptions.find(request.file);
        if (fault != m_fileExceptions.end() && consume(fault->times))
            plan.exception = fault->code;
        const auto writeFault = m_fileWriteExceptions.find(request.file);
        if (plan.exception == DorrikBus::NoException && request.function == DorrikBus::WriteFile &&
            writeFault != m_fileWriteExceptions.end() && consume(writeFault->times))
            plan.exception = writeFault->code;
    }
    if (registerRequest && !fileRequest) {
        const bool registerWrite = request.function == DorrikBus::WriteSingleRegister ||
                                   request.function == DorrikBus::WriteMultipleRegisters;
        // The request covers [address, address + count), with a count of 0 taken as 1. For
        // example, 400010 with count 4 covers 400010 through 400013: a fault at 400013 hits, and
        // one at 400014 does not.
        const auto covers = [&](quint32 address) {
            return address >= request.address &&
                   address < request.address + quint32(qMax(request.count, 1));
        };
        // The loop stops at the first fault that fires, so one request spends at most one
        // exception count; write-only faults are passed over for reads.
        for (auto fault = m_exceptions.begin(); fault != m_exceptions.end(); ++fault) {
            if (fault->writesOnly && !registerWrite)
                continue;
            if (covers(fault.key()) && consume(fault->times)) {
                plan.exception = fault->code;
                break;
            }
        }
        for (auto lost = m_lostAnswers.begin(); lost != m_lostAnswers.end(); ++lost) {
            if (covers(lost.key()) && consume(lost.value())) {
                plan.loseAnswer = true;
                break;
            }
        }
        // The covering request loses its answer, and setting m_dropAnswers to -1 drops every later
        // request until setDropAnswers changes it. With writesOnly set, only a write sets this
        // off.
        if (m_silentAfter != 0 && covers(m_silentAfter) && (registerWrite || !m_silentAfterWrite)) {
            m_silentAfter = 0;
            m_dropAnswers = -1;
            plan.loseAnswer = true;
        }
    }
    const bool read = request.function == DorrikBus::ReadHoldingRegisters ||
                      request.function == DorrikBus::ReadInputRegisters ||
                      request.function == DorrikBus::ReadFile;
    // Also limits ReadFile answers; the count is spent only while a limit is set.
    if (read && m_shortRegisters > 0 && consume(m_shortTimes))
        plan.maxRegisters = m_shortRegisters;
    const bool records = request.function == DorrikBus::ReadArchRecord65 ||
                         request.function == DorrikBus::ReadArchRecord67;
    // Only requests that ask for more records than the limit spend the count, so small requests
    // pass untouched.
    if (records && m_shortRecords > 0 && request.count > m_shortRecords &&
        consume(m_shortRecordsTimes))
        plan.maxRecords = m_shortRecords;
    if (records && m_cutArchBytes > 0 && consume(m_cutArchTimes))
        plan.cutBytes = m_cutArchBytes;
    // The byte budget has no count: it applies to every records answer while it is set.
    if (records)
        plan.answerBytes = m_archAnswerBytes;
    return plan;
}

// Sleeps up to ms, waking early when setDelay bumps the generation or the destructor sets
// m_closing; it returns false only when closing.
bool SimulatedInstrument::waitDelay(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const quint64 generation = m_delayGeneration;
    m_delayChanged.wait_for(lock, std::chrono::milliseconds(ms),
                            [&] { return m_closing || m_delayGeneration != generation; });
    return !m_closing;
}

void SimulatedInstrument::onRequest(ModbusPacket &request, ModbusTranslateOptions &options,
                                    ModbusPacket **answer)
{
    // Acts only on requests whose answer slot is still empty, so an answer set by another handler
    // is left alone.
    if (request.state() != DorrikBus::Request || !answer || *answer)
        return;
    InstrumentRequest entry = describe(request, options);
    entry.time = m_clock.elapsed();
    Plan planned;
    std::function<void(const InstrumentRequest &)> observer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.append(entry);
        planned = plan(entry);
        // Unit 0 accepts every unit. Because plan has already run, a request for another unit is
        // still logged and still spends counted faults before it is dropped.
        if (m_unit != 0 && entry.unit != m_unit)
            planned.drop = true;
        observer = m_answerObserver;
    }
    // A delay cut short by closing ends the request with no answer.
    if (planned.delay > 0 && !waitDelay(planned.delay))
        return;
    if (planned.disconnect) {
        // After the exchange: the link must not go down under its own running exchange.
        QMetaObject::invokeMethod(
            m_context, [this] { takeLinkDown(); }, Qt::QueuedConnection);
        return;
    }
    if (planned.drop)
        return;
    // The observer sees only requests that get past the delay, disconnect and drop, and it sees
    // them before prepareAnswer.
    if (observer)
        observer(entry);
    if (planned.exception == DorrikBus::NoException)
        planned.exception = prepareAnswer(entry);
    // The code stored in options makes readRegisters, writeRegisters, getDevName and answerFile
    // skip their work, so a faulted write leaves the registers and files unchanged.
    if (planned.exception != DorrikBus::NoException)
        options.setAnswerExceptionCode(planned.exception);
    const bool write = entry.function == DorrikBus::WriteSingleRegister ||
                       entry.function == DorrikBus::WriteMultipleRegisters ||
                       entry.function == DorrikBus::WriteFile;

    if (entry.function == DorrikBus::ReadFile || entry.function == DorrikBus::WriteFile) {
        m_currentMaxRegisters = planned.maxRegisters;
        *answer = answerFile(request, options);
        if (write && *answer && !(*answer)->hasException())
            written(entry);
        return;
    }
    // A short archive answer: the records of a smaller request from the same label.
    if (planned.maxRecords > 0)
        static_cast<ModbusPacketArch &>(request).setRequestRecordsCount(
            quint16(planned.maxRecords));
    // The slave merges functions 3 and 4, so readRegisters uses this field to tell an input read
    // from a holding read; it is reset once the slave returns.
    m_currentFunction = entry.function;
    m_currentMaxRegisters = planned.maxRegisters;
    m_slave->onPacketRequestReceived(request, options, answer);
    m_currentFunction = DorrikBus::UnknownFunctionCode;
    if (write && *answer && !(*answer)->hasException())
        written(entry);
    // Keeps records while the running size stays within the budget, and always keeps the first
    // one. For example, three 40-byte records with a budget of 100 give sizes 40, 80, 120, so two
    // are kept.
    if (planned.answerBytes > 0 && *answer && !(*answer)->hasException()) {
        if (auto *records = dynamic_cast<ModbusPacketArch *>(*answer)) {
            QList<ModbusBytes> kept;
            int size = 0;
            for (const ModbusBytes &record : records->records()) {
                size += int(record.size());
                if (!kept.isEmpty() && size > planned.answerBytes)
                    break;
                kept.append(record);
            }
            records->setRecords(kept);
        }
    }
    // Applied after the budget: the records are joined into one block and its last cutBytes bytes
    // are removed. For example, 3 × 40 bytes cut by 10 leaves one record of 110 bytes; a cut
    // larger than the total leaves an empty one.
    if (planned.cutBytes > 0 && *answer && !(*answer)->hasException()) {
        if (auto *records = dynamic_cast<ModbusPacketArch *>(*answer)) {
            ModbusBytes joined = ModbusBytes::fromList(records->records());
            joined.resize(int(qMax<qsizetype>(0, joined.size() - planned.cutBytes)));
            records->setRecords({joined});
        }
    }
    // The answer was built, and any write already applied and reported through written, before it
    // is discarded, so the master sees no answer while the state has still changed.
    if (planned.loseAnswer && *answer) {
        delete *answer;
        *answer = nullptr;
    }
}

// Example: an input read of 300005 arrives as 400005, giving offset 4, and is read from 300005. A
// short-answer limit trims the count, so a request for 10 registers with a limit of 3 answers 3.
void SimulatedInstrument::readRegisters(quint32 address, quint16 count, ModbusBytes &bytes,
                                        ModbusTranslateOptions &options, bool &handled)
{
    handled = true;
    if (options.answerExceptionCode() != DorrikBus::NoException)
        return;
    // The slave side hands every read over in the holding range.
    const quint32 offset = address - 400001;
    const int answered =
        m_currentMaxRegisters > 0 ? qMin<int>(count, m_currentMaxRegisters) : count;
    if (m_currentFunction == DorrikBus::ReadInputRegisters)
        bytes = m_inputRegisters.registers(300001 + offset, answered);
    else
        bytes = m_holdingRegisters.registers(address, answered);
}

// Writes always land in the holding bank.
void SimulatedInstrument::writeRegisters(quint32 address, const ModbusBytes &bytes,
                                         ModbusTranslateOptions &options, bool &handled)
{
    handled = true;
    if (options.answerExceptionCode() != DorrikBus::NoException)
        return;
    m_holdingRegisters.setRegisters(address, bytes);
}

void SimulatedInstrument::getDevName(QString &name, ModbusTranslateOptions &options, bool &handled)
{
    handled = true;
    if (options.answerExceptionCode() != DorrikBus::NoException)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    name = m_reportText;
}

// The reply mirrors the request's function, unit, file and offset. A planned exception returns
// before any file access.
ModbusPacket *SimulatedInstrument::answerFile(const ModbusPacket &request,
                                              const ModbusTranslateOptions &options)
{
    const auto &fileRequest = static_cast<const ModbusPacketFile &>(request);
    auto *reply = new ModbusPacketFile;
    reply->setFunctionCode(request.functionCode());
    reply->setState(DorrikBus::Response);
    reply->setAddress(options.requestAddress());
    reply->requestFile = fileRequest.requestFile;
    reply->requestOffset = fileRequest.requestOffset;
    if (options.answerExceptionCode() != DorrikBus::NoException) {
        reply->setExceptionCode(options.answerExceptionCode());
        return reply;
    }

    std::lock_guard<std::mutex> lock(m_mutex);
    const bool read = request.functionCode() == DorrikBus::ReadFile;
    int registers = read ? fileRequest.requestRegistersCount : fileRequest.bytes.regsCount();
    if (read && m_currentMaxRegisters > 0)
        registers = qMin(registers, m_currentMaxRegisters);
    // The offset counts registers, so the byte start is twice the offset. For example, a 20-byte
    // file read at offset 8 fails for 3 registers (16 + 6 > 20) and succeeds for 2; writes are
    // checked the same way, so a file never grows.
    const int start = 2 * fileRequest.requestOffset;
    const auto file = m_files.find(fileRequest.requestFile);
    if (file == m_files.end() || start + 2 * registers > file->size()) {
        reply->setExceptionCode(DorrikBus::IllegalDataAddress);
        return reply;
    }
    if (read) {
        reply->bytes = ModbusBytes::fromOther(*file, start, 2 * registers);
    } else {
        file->setBytes(fileRequest.bytes, start);
        reply->registersWritten = quint8(registers);
    }
    return reply;
}

void SimulatedInstrument::takeLinkDown()
{
    // The link follows its server down and forgets it.
    m_server->disconnectTransport();
}

// Because the link forgets its server when the link goes down, the server comes up first, is set
// on the link again, and only then is the link connected.
void SimulatedInstrument::bringLinkUp()
{
    m_server->connectTransport(false);
    m_link->setServer(m_server);
    m_link->connectTransport(false);
}

// The serial port becomes a second transport of the same translator, so serial masters meet the
// same registers, files and faults as the loopback link.
bool SimulatedInstrument::serveSerial(const QString &port, QString *error)
{
    bool opened = false;
    runInThread([&] {
        auto *server = new ModbusSerialServer(port);
        m_slave->translator().addTransport(*server, true, true);
        opened = server->connectTransport(false);
        if (!opened && error)
            *error = server->errorString();
    });
    return opened;
}

// 0 makes the instrument answer every unit.
void SimulatedInstrument::setUnit(quint8 unit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_unit = unit;
}

// Called from onRequest on the worker thread for every request that is answered.
void SimulatedInstrument::setAnswerObserver(std::function<void(const InstrumentRequest &)> observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answerObserver = std::move(observer);
}
