/*
 * Wraps a ModbusTranslator so that one object acts as a Modbus master and as a slave. Master calls
 * build a request packet for m_deviceAddress and send it through exchange, which keeps the answer
 * only when it is of the expected packet class. They turn exception answers and size mismatches
 * into an error string and false. m_refused is set by the checks made before sending and by
 * reportException, so callers can tell a refused request from an unanswered one. On the slave
 * side, requests from the translator go by function code to helpers that emit signals for handlers
 * to fill, and the built reply is handed back through the answer pointer.
 */
#include "modbuser.h"

#include "modbusc55client.h"
#include "modbuslibusbclient.h"
#include "modbuspacketarch.h"
#include "modbuspacketarchpresence.h"
#include "modbuspacketfile.h"
#include "modbuspacketreg.h"
#include "modbuspacketreport.h"
#include "modbusparseinfo.h"
#include "modbusserialtransport.h"
#include "modbustcpclient.h"
#include "modbustcpserver.h"
#include "modbustftpclient.h"
#include "modbustftpserver.h"

#include <QMetaType>

namespace {

// Wall-clock 2069-12-31 23:59:59, the end of the label range: the backward search for the
// last label starts there.
constexpr quint32 kLastLabel = 3155759999u;

// The typed reads: `count` registers decoded into `value`, which is written only on success.
template <typename Value, typename Decode>
bool readDecoded(Modbuser &bus, quint32 address, quint16 count, Value &value,
                 const ModbusTarget *target, Decode decode)
{
    ModbusBytes bytes;
    if (!bus.readRegisters(address, count, bytes, target))
        return false;
    // decode always gets exactly count registers, because readRegisters has checked the count; for
    // example readUInt32 asks for 2 registers and decodes 4 bytes.
    value = decode(bytes);
    return true;
}

} // namespace

Modbuser::Modbuser(QObject *parent) : ErrObject(parent)
{
    // With this object as parent, the member translator moves along when this object is moved to
    // another thread.
    m_translator.setParent(this);
    // Registering the type by name lets ModbusBytes travel as a signal argument over queued
    // connections.
    qRegisterMetaType<ModbusBytes>("ModbusBytes");
    // Slave requests parsed by the translator reach the dispatcher in the slave section below.
    connect(&m_translator, &ModbusTranslator::packetRequestReceived, this,
            &Modbuser::onPacketRequestReceived);
    // Translator errors become this object's error string, delivered in the normal way, unlike the
    // thread errors below.
    connect(&m_translator, &ErrObject::error, this, &Modbuser::setErrorString);
    // Direct: a caller on another thread reads its failed call's text at once.
    connect(
        &m_translator, &ErrObject::threadError, this,
        [this](const QString &text) { setThreadErrorString(text); }, Qt::DirectConnection);
}

Modbuser::~Modbuser()
{
    // The translator's links report errors while they are torn down; nobody is left to read them.
    disconnect(&m_translator, nullptr, this, nullptr);
}

QString Modbuser::toString(bool oneLine) const
{
    // The text holds no state; with oneLine the newline is replaced, giving "Modbuser; ".
    QString text = QStringLiteral("Modbuser\n");
    if (oneLine)
        text.replace(QLatin1Char('\n'), QLatin1String("; "));
    return text;
}

ModbusTransporter &Modbuser::transporter() const
{
    ModbusTransporter *registry = m_translator.transporter();
    // The translator makes its registry at construction; only a caller that deletes it by hand
    // can take it away.
    Q_ASSERT(registry);
    return *registry;
}

void Modbuser::setTransporter(ModbusTransporter &registry)
{
    // Only the translator keeps the registry; every registry accessor here asks it again.
    m_translator.setTransporter(registry);
}

ModbusTransport *Modbuser::clientTransport() const
{
    ModbusTransporter *registry = m_translator.transporter();
    // Unlike transporter(), this and the accessors below return null or false when there is no
    // registry rather than asserting.
    return registry ? registry->clientTransport() : nullptr;
}

void Modbuser::setClientTransport(ModbusTransport *transport)
{
    ModbusTransporter *registry = m_translator.transporter();
    if (!registry)
        return;
    registry->setClientTransport(transport);
    // A server link is refused by the registry; codecs for it would only sit unused.
    if (!transport || registry->clientTransport() != transport)
        return;
    // Each codec is registered only when the transport supplies one; a null parser or deparser is
    // skipped.
    if (ModbusParser *parser = transport->createParser(&m_translator))
        m_translator.addParser(*parser, *transport);
    if (ModbusDeparser *deparser = transport->createDeparser(&m_translator))
        m_translator.addDeparser(*deparser, *transport);
}

ModbusTransport *Modbuser::getTransport(ModbusTarget *target) const
{
    ModbusTransporter *registry = m_translator.transporter();
    // qobject_cast yields null when the transport found for the target is not a ModbusTransport.
    return registry ? qobject_cast<ModbusTransport *>(registry->getTransportByTarget(target))
                    : nullptr;
}

bool Modbuser::connectTransports()
{
    ModbusTransporter *registry = m_translator.transporter();
    // Also false when there is no registry.
    return registry && registry->connectTransports();
}

bool Modbuser::disconnectTransports()
{
    ModbusTransporter *registry = m_translator.transporter();
    return registry && registry->disconnectTransports();
}

ModbusTcpClient *Modbuser::addModbusTcpClient(const QHostAddress &address, int port)
{
    // transporter() asserts that the registry exists, so each add method needs one; the client
    // gets its target at construction.
    auto *link = new ModbusTcpClient(ModbusTcpTarget(address, port), &transporter());
    m_translator.addTransport(*link, true, true);
    return link;
}

ModbusTcpServer *Modbuser::addModbusTcpServer(const QHostAddress &address, int port)
{
    // A server takes its listening address and port through setters, unlike the clients, which
    // take a target.
    auto *link = new ModbusTcpServer(&transporter());
    link->setAddress(address);
    link->setPort(port);
    m_translator.addTransport(*link, true, true);
    return link;
}

ModbusTFtpClient *Modbuser::addModbusTFtpClient(const QHostAddress &address, int port)
{
    auto *link = new ModbusTFtpClient(ModbusIpTarget(address, port), &transporter());
    m_translator.addTransport(*link, true, true);
    return link;
}

ModbusTFtpServer *Modbuser::addModbusTFtpServer(const QHostAddress &address, int port)
{
    auto *link = new ModbusTFtpServer(&transporter());
    link->setAddress(address);
    link->setPort(port);
    m_translator.addTransport(*link, true, true);
    return link;
}

ModbusLibusbClient *Modbuser::addModbusLibusbClient()
{
    // The USB and C55 links are built without a registry argument and are only registered through
    // addTransport.
    auto *link = new ModbusLibusbClient;
    m_translator.addTransport(*link, true, true);
    return link;
}

ModbusC55Client *Modbuser::addModbusC55Client()
{
    auto *link = new ModbusC55Client;
    m_translator.addTransport(*link, true, true);
    return link;
}

// ---------------------------------------------------------------------------------------------
// Master side

bool Modbuser::requestOffset(quint32 address, Access access, quint16 &offset)
{
    // Every refusal below comes before anything is sent.
    m_refused = true;
    const DorrikBus::ModbusAddressType type = DorrikBus::getAddressType(address);
    if (type == DorrikBus::Coils || type == DorrikBus::DiscreteInputs) {
        setErrorString(tr("can't access address %1: coils and discrete inputs are not supported")
                           .arg(address));
        return false;
    }
    if (type == DorrikBus::InputRegisters && access == Access::Write) {
        setErrorString(tr("can't write address %1: input registers are read-only").arg(address));
        return false;
    }
    // The range start is picked from the address type; each range is checked separately below.
    const quint32 first = type == DorrikBus::InputRegisters ? 300001u : 400001u;
    // The subtraction is unsigned, so an address below the range start wraps to a huge value and
    // is refused too. Example: 400001 gives 0 and 465536 gives 65535, both accepted; 465537 is
    // refused.
    if (address - first > 0xFFFFu) {
        setErrorString(
            tr("can't access address %1: register offset doesn't fit in 16 bits").arg(address));
        return false;
    }
    offset = quint16(DorrikBus::logToAbs(address) & 0xFFFFu);
    // Cleared only once every check has passed, so a later failure to send or receive is not
    // reported as refused.
    m_refused = false;
    return true;
}

template <typename P>
std::unique_ptr<P> Modbuser::exchange(ModbusPacket &request, const ModbusTarget *target)
{
    // sendAndReceive hands over ownership of its answer; the unique_ptr deletes it on every path
    // that does not return it.
    std::unique_ptr<ModbusPacket> answer(m_translator.sendAndReceive(request, target));
    // An answer of another packet class is deleted and treated like no answer: null is returned,
    // and no error text is set here.
    if (auto *typed = dynamic_cast<P *>(answer.get())) {
        // Released before it is wrapped again as P, so the packet ends up with exactly one owner.
        answer.release();
        return std::unique_ptr<P>(typed);
    }
    return nullptr;
}

template <typename P>
std::unique_ptr<P> Modbuser::exchange(ModbusPacket &request, ModbusParseInfo &info,
                                      const ModbusTarget *target)
{
    // The parse info tells the parser how to read an answer whose layout the packet alone does not
    // fix.
    std::unique_ptr<ModbusPacket> answer(m_translator.sendAndReceive(request, info, target));
    if (auto *typed = dynamic_cast<P *>(answer.get())) {
        answer.release();
        return std::unique_ptr<P>(typed);
    }
    return nullptr;
}

void Modbuser::reportException(const ModbusPacket &answer, bool oneLine)
{
    // An exception answer means the device received the request and refused it.
    m_refused = true;
    setErrorString(tr("received exception packet: ") + answer.toString(oneLine));
}

bool Modbuser::readRegisters(quint32 address, quint16 count, ModbusBytes &bytes,
                             const ModbusTarget *target)
{
    quint16 offset = 0;
    if (!requestOffset(address, Access::Read, offset))
        return false;
    ModbusPacketReg request;
    request.setAddress(m_deviceAddress);
    // The read function code is chosen from the address, so input and holding ranges use different
    // functions.
    request.setFunctionCode(DorrikBus::getReadRegFunctionCode(address));
    request.setRequestAddress(offset);
    request.setRequestRegistersCount(count);
    const std::unique_ptr<ModbusPacketReg> answer = exchange<ModbusPacketReg>(request, target);
    if (!answer)
        return false;
    // This path writes both packets into the text in one-line form and does not touch m_refused.
    if (answer->hasException()) {
        setErrorString(tr("received exception packet: %1; problem request packet: %2")
                           .arg(answer->toString(true), request.toString(true)));
        return false;
    }
    const int received = answer->regBytes().regsCount();
    // Example: 4 registers asked and 3 received gives false, and bytes is left as it was.
    if (received != count) {
        setErrorString(tr("received registers count (%1) doesn't equal requested registers "
                          "count (%2). \n Requested packet: \n %3 \n AnswerPacket: \n %4")
                           .arg(QString::number(received), QString::number(count),
                                request.toString(false), answer->toString(false)));
        return false;
    }
    bytes = answer->regBytes();
    return true;
}

bool Modbuser::readRegisters(quint32 address, quint16 count, ModbusBytesArray &registers,
                             const ModbusTarget *target)
{
    ModbusBytes bytes;
    const bool ok = readRegisters(address, count, bytes, target);
    // Cut into 2-byte pieces, one per register: 3 registers give 3 arrays; on failure the output
    // is cleared.
    registers = ok ? bytes.splitBySize(2) : ModbusBytesArray();
    return ok;
}

bool Modbuser::readRegister(quint32 address, ModbusBytesArray &registers,
                            const ModbusTarget *target)
{
    return readRegisters(address, 1, registers, target);
}

bool Modbuser::readRegister(quint32 address, quint16 &value, const ModbusTarget *target)
{
    return readDecoded(*this, address, 1, value, target,
                       [](const ModbusBytes &bytes) { return bytes.toReg(0); });
}

bool Modbuser::readRegister(quint32 address, ModbusBytes &value, const ModbusTarget *target)
{
    return readDecoded(*this, address, 1, value, target, [](const ModbusBytes &bytes) {
        // The first register is encoded again as a 2-byte value.
        return ModbusBytes::fromUInt16(bytes.toReg(0));
    });
}

bool Modbuser::readUInt16(quint32 address, quint16 &value, const ModbusTarget *target)
{
    return readRegister(address, value, target);
}

bool Modbuser::readInt16(quint32 address, qint16 &value, const ModbusTarget *target)
{
    // The cast keeps the bit pattern: register 0xFFFF reads as -1.
    return readDecoded(*this, address, 1, value, target,
                       [](const ModbusBytes &bytes) { return qint16(bytes.toReg(0)); });
}

bool Modbuser::readUInt32(quint32 address, quint32 &value, const ModbusTarget *target)
{
    return readDecoded(*this, address, 2, value, target,
                       [](const ModbusBytes &bytes) { return bytes.toUInt32(0); });
}

bool Modbuser::readInt32(quint32 address, qint32 &value, const ModbusTarget *target)
{
    return readDecoded(*this, address, 2, value, target,
                       [](const ModbusBytes &bytes) { return bytes.toInt32(0); });
}

bool Modbuser::readFloat(quint32 address, float &value, const ModbusTarget *target)
{
    return readDecoded(*this, address, 2, value, target,
                       [](const ModbusBytes &bytes) { return bytes.toFloat(0); });
}

bool Modbuser::readUInt64(quint32 address, quint64 &value, const ModbusTarget *target)
{
    // 4 registers give the 8 bytes of a 64-bit value.
    return readDecoded(*this, address, 4, value, target,
                       [](const ModbusBytes &bytes) { return bytes.toUInt64(0); });
}

bool Modbuser::readInt64(quint32 address, qint64 &value, const ModbusTarget *target)
{
    return readDecoded(*this, address, 4, value, target,
                       [](const ModbusBytes &bytes) { return bytes.toInt64(0); });
}

bool Modbuser::readDouble(quint32 address, double &value, const ModbusTarget *target)
{
    return readDecoded(*this, address, 4, value, target,
                       [](const ModbusBytes &bytes) { return bytes.toDouble(0); });
}

bool Modbuser::readDoubleStruct(quint32 address, double &value, const ModbusTarget *target)
{
    return readDecoded(*this, address, 4, value, target,
                       [](const ModbusBytes &bytes) { return bytes.toDoubleStruct(0); });
}

bool Modbuser::readString(quint32 address, quint16 count, QString &text, const ModbusTarget *target)
{
    // All count registers are decoded from the start of the buffer.
    return readDecoded(*this, address, count, text, target,
                       [](const ModbusBytes &bytes) { return bytes.toStringAnsi(0, -1, true); });
}

bool Modbuser::readHoldingRegister(quint16 absolute, quint16 &value, const ModbusTarget *target)
{
    // The absolute offset becomes a logical address here, and requestOffset turns it back into an
    // offset.
    return readRegister(DorrikBus::absToLog(absolute, DorrikBus::HoldingRegister), value, target);
}

bool Modbuser::readInputRegister(quint16 absolute, quint16 &value, const ModbusTarget *target)
{
    return readRegister(DorrikBus::absToLog(absolute, DorrikBus::InputRegister), value, target);
}

bool Modbuser::writeRegisters(quint32 address, const ModbusBytes &data, const ModbusTarget *target)
{
    // The frame carries whole registers only: an odd byte would be dropped on the way while
    // the write reports success.
    if (data.size() % 2 != 0) {
        m_refused = true;
        setErrorString(tr("can't write %1 bytes: registers take two bytes each").arg(data.size()));
        return false;
    }
    // The range checks come after the odd-size check, so an odd-sized write is refused without
    // looking at the address.
    quint16 offset = 0;
    if (!requestOffset(address, Access::Write, offset))
        return false;
    ModbusPacketReg request;
    request.setAddress(m_deviceAddress);
    request.setFunctionCode(DorrikBus::WriteMultipleRegisters);
    request.setRequestAddress(offset);
    request.setRegBytes(data);
    const std::unique_ptr<ModbusPacketReg> answer = exchange<ModbusPacketReg>(request, target);
    if (!answer)
        return false;
    if (answer->hasException()) {
        reportException(*answer, false);
        return false;
    }
    // Success only means the answer carries no exception; nothing in the answer is compared with
    // the request.
    return true;
}

bool Modbuser::writeRegister(quint32 address, quint16 value, const ModbusTarget *target)
{
    quint16 offset = 0;
    if (!requestOffset(address, Access::Write, offset))
        return false;
    ModbusPacketReg request;
    request.setAddress(m_deviceAddress);
    // m_singleWrite picks the single-register function; otherwise one register goes out as a
    // multiple-register write.
    request.setFunctionCode(m_singleWrite ? DorrikBus::WriteSingleRegister
                                          : DorrikBus::WriteMultipleRegisters);
    request.setRequestAddress(offset);
    request.appendRegValue(value);
    const std::unique_ptr<ModbusPacketReg> answer = exchange<ModbusPacketReg>(request, target);
    if (!answer)
        return false;
    if (answer->hasException()) {
        reportException(*answer, false);
        return false;
    }
    return true;
}

bool Modbuser::writeUInt16(quint32 address, quint16 value, const ModbusTarget *target)
{
    return writeRegister(address, value, target);
}

bool Modbuser::writeInt16(quint32 address, qint16 value, const ModbusTarget *target)
{
    // The cast keeps the bit pattern: -1 is written as 0xFFFF.
    return writeRegister(address, quint16(value), target);
}

bool Modbuser::writeUInt8(quint32 address, quint8 value, const ModbusTarget *target)
{
    return writeRegister(address, quint16(value), target);
}

bool Modbuser::writeInt8(quint32 address, qint8 value, const ModbusTarget *target)
{
    // The byte's own pattern in the low half: minus one is 0x00FF, not a sign-extended 0xFFFF.
    return writeRegister(address, quint16(quint8(value)), target);
}

bool Modbuser::writeUInt(quint32 address, quint32 value, const ModbusTarget *target)
{
    // The 4 bytes take 2 registers; 64-bit and double values below take 4.
    return writeRegisters(address, ModbusBytes::fromUInt32(value), target);
}

bool Modbuser::writeInt(quint32 address, qint32 value, const ModbusTarget *target)
{
    return writeRegisters(address, ModbusBytes::fromInt32(value), target);
}

bool Modbuser::writeUInt64(quint32 address, const quint64 &value, const ModbusTarget *target)
{
    return writeRegisters(address, ModbusBytes::fromUInt64(value), target);
}

bool Modbuser::writeInt64(quint32 address, const qint64 &value, const ModbusTarget *target)
{
    return writeRegisters(address, ModbusBytes::fromInt64(value), target);
}

bool Modbuser::writeFloat(quint32 address, float value, const ModbusTarget *target)
{
    return writeRegisters(address, ModbusBytes::fromFloat(value), target);
}

bool Modbuser::writeDouble(quint32 address, double value, const ModbusTarget *target)
{
    return writeRegisters(address, ModbusBytes::fromDouble(value), target);
}

bool Modbuser::writeDoubleStruct(quint32 address, double value, const ModbusTarget *target)
{
    return writeRegisters(address, ModbusBytes::fromDoubleStruct(value), target);
}

bool Modbuser::writeStringUtf8(quint32 address, const QString &text, const ModbusTarget *target)
{
    // Padding uses the UTF-8 byte length: "abc" is 3 bytes and goes out as 4, ending in zero; an
    // even length gets no trailing zero.
    return writeRegisters(address, paddedToRegisters(ModbusBytes::fromStringUtf8(text)), target);
}

bool Modbuser::writeStringAnsi(quint32 address, const QString &text, bool oneCharPerRegister,
                               const ModbusTarget *target)
{
    return writeRegisters(
        address, paddedToRegisters(ModbusBytes::fromStringAnsi(text, oneCharPerRegister)), target);
}

ModbusBytes Modbuser::paddedToRegisters(ModbusBytes text)
{
    // The zero that fills the last register also ends the text on the instrument.
    if (text.size() % 2 != 0)
        text.append(char(0));
    return text;
}

bool Modbuser::writeStringAnsi(quint32 address, const char *text, bool oneCharPerRegister,
                               const ModbusTarget *target)
{
    // The C string is read as Latin-1 before being encoded again.
    return writeStringAnsi(address, QString::fromLatin1(text), oneCharPerRegister, target);
}

bool Modbuser::getReport(ModbusBytes &report, const ModbusTarget *target)
{
    ModbusPacketReport request;
    request.setAddress(m_deviceAddress);
    const std::unique_ptr<ModbusPacketReport> answer =
        exchange<ModbusPacketReport>(request, target);
    if (!answer)
        return false;
    if (answer->hasException()) {
        reportException(*answer, false);
        return false;
    }
    // report takes the answer's bytes only on success.
    report = answer->bytes();
    return true;
}

bool Modbuser::getDevName(QString &name, const ModbusTarget *target)
{
    ModbusBytes report;
    if (!getReport(report, target))
        return false;
    // The name is taken from the report bytes; a report that holds no name still returns true.
    name = DorrikBus::getDevNameFromReportBytes(report);
    return true;
}

bool Modbuser::readFile(quint8 file, quint16 offset, quint8 count, ModbusBytes &bytes,
                        const ModbusTarget *target)
{
    ModbusPacketFile request;
    // The file requests go to the device address too: unit 1 would be another device on a bus.
    request.setAddress(m_deviceAddress);
    request.setFunctionCode(DorrikBus::ReadFile);
    request.requestFile = file;
    request.requestOffset = offset;
    request.requestRegistersCount = count;
    const std::unique_ptr<ModbusPacketFile> answer = exchange<ModbusPacketFile>(request, target);
    if (!answer)
        return false;
    if (answer->hasException()) {
        setErrorString(tr("received exception packet: %1; problem request packet: %2")
                           .arg(answer->toString(true), request.toString(true)));
        return false;
    }
    // Example: 8 registers asked and 6 received gives false, and bytes is left as it was.
    const int received = answer->bytes.regsCount();
    if (received != count) {
        setErrorString(tr("received file registers count (%1) doesn't equal requested registers "
                          "count (%2). \n Requested packet: \n %3 \n AnswerPacket: \n %4")
                           .arg(QString::number(received), QString::number(count),
                                request.toString(false), answer->toString(false)));
        return false;
    }
    bytes = answer->bytes;
    return true;
}

bool Modbuser::writeFile(quint8 file, quint16 offset, const ModbusBytes &data,
                         const ModbusTarget *target)
{
    ModbusPacketFile request;
    request.setAddress(m_deviceAddress);
    request.setFunctionCode(DorrikBus::WriteFile);
    request.requestFile = file;
    request.requestOffset = offset;
    request.bytes = data;
    const std::unique_ptr<ModbusPacketFile> answer = exchange<ModbusPacketFile>(request, target);
    if (!answer)
        return false;
    // A count of written registers that differs from the data's register count also fails through
    // reportException, which marks the call refused.
    if (answer->hasException() || int(answer->registersWritten) != data.regsCount()) {
        reportException(*answer, false);
        return false;
    }
    return true;
}

bool Modbuser::readArchPresence(quint16 arch, quint32 label, DorrikBus::ArchType type,
                                ModbusBytes &labels, DorrikBus::ArchDirection direction,
                                quint16 count, const ModbusTarget *target)
{
    ModbusPacketArchPresence request(type, count);
    request.setAddress(m_deviceAddress);
    request.setArchIndex(arch);
    request.setRequestLabel(label);
    request.setDirection(direction);
    // The parse info carries the archive type, so the parser knows how to read the labels in the
    // answer.
    ModbusParseInfo info(DorrikBus::Response, type);
    const std::unique_ptr<ModbusPacketArchPresence> answer =
        exchange<ModbusPacketArchPresence>(request, info, target);
    if (!answer)
        return false;
    if (answer->hasException()) {
        reportException(*answer, true);
        return false;
    }
    // The labels are appended, so bytes the caller already holds are kept.
    labels.append(answer->labels());
    return true;
}

bool Modbuser::readArchPresence(quint16 arch, quint32 label, DorrikBus::ArchType type,
                                ModbusBytesArray &labels, DorrikBus::ArchDirection direction,
                                quint16 count, const ModbusTarget *target)
{
    ModbusBytes bytes;
    if (!readArchPresence(arch, label, type, bytes, direction, count, target))
        return false;
    // Each label is 4 bytes wide.
    labels = bytes.splitBySize(4);
    return true;
}

bool Modbuser::readIndexArchLabels(quint16 arch, quint32 start, quint16 count,
                                   QList<quint32> &labels, bool forward, const ModbusTarget *target)
{
    ModbusBytes bytes;
    const bool ok =
        readArchPresence(arch, start, DorrikBus::IndexArch, bytes,
                         forward ? DorrikBus::Forward : DorrikBus::Backward, count, target);
    // labels is assigned from bytes after a failure as well.
    labels = bytes.toArchLabels(0, -1);
    return ok;
}

bool Modbuser::readTimeArchLabels(quint16 arch, const QDateTime &start, quint16 count,
                                  QList<QDateTime> &labels, bool forward,
                                  const ModbusTarget *target)
{
    ModbusBytes bytes;
    const bool ok =
        readArchPresence(arch, DorrikBus::archLabelToSeconds(start), DorrikBus::TimeArch, bytes,
                         forward ? DorrikBus::Forward : DorrikBus::Backward, count, target);
    labels = bytes.toArchTimeLabels(0, -1);
    return ok;
}

bool Modbuser::getNearestLabel(quint16 arch, DorrikBus::ArchType type, quint32 start,
                               quint32 &label, DorrikBus::ArchDirection direction, bool *found,
                               const ModbusTarget *target)
{
    ModbusBytes bytes;
    const bool ok = readArchPresence(arch, start, type, bytes, direction, 1, target);
    // A good answer with no label means nothing lies in that direction: found is false, label is
    // untouched, and the result is still true.
    const bool any = ok && bytes.archLabelsCount() > 0;
    if (found)
        *found = any;
    if (any)
        label = bytes.toUInt32(0);
    return ok;
}

bool Modbuser::getFirstLabel(quint16 arch, DorrikBus::ArchType type, quint32 &label, bool *found,
                             const ModbusTarget *target)
{
    // Searching forward from 0 finds the earliest label.
    return getNearestLabel(arch, type, 0, label, DorrikBus::Forward, found, target);
}

bool Modbuser::getLastLabel(quint16 arch, DorrikBus::ArchType type, quint32 &label, bool *found,
                            const ModbusTarget *target)
{
    return getNearestLabel(arch, type, kLastLabel, label, DorrikBus::Backward, found, target);
}

bool Modbuser::getFirstIndexLabel(quint16 arch, quint32 &label, bool *found,
                                  const ModbusTarget *target)
{
    return getFirstLabel(arch, DorrikBus::IndexArch, label, found, target);
}

bool Modbuser::getLastIndexLabel(quint16 arch, quint32 &label, bool *found,
                                 const ModbusTarget *target)
{
    return getLastLabel(arch, DorrikBus::IndexArch, label, found, target);
}

bool Modbuser::getFirstTimeLabel(quint16 arch, QDateTime &label, bool *found,
                                 const ModbusTarget *target)
{
    quint32 seconds = 0;
    const bool ok = getFirstLabel(arch, DorrikBus::TimeArch, seconds, found, target);
    // label is converted only when the caller passed found and a label was found, so a null found
    // leaves label unchanged.
    if (ok && found && *found)
        label = DorrikBus::archLabelToTime(seconds);
    return ok;
}

bool Modbuser::getLastTimeLabel(quint16 arch, QDateTime &label, bool *found,
                                const ModbusTarget *target)
{
    quint32 seconds = 0;
    const bool ok = getLastLabel(arch, DorrikBus::TimeArch, seconds, found, target);
    if (ok && found && *found)
        label = DorrikBus::archLabelToTime(seconds);
    return ok;
}

bool Modbuser::readArchRecordsPacket(quint16 arch, quint32 label, DorrikBus::FunctionCode function,
                                     DorrikBus::ArchDirection direction, quint16 count,
                                     DorrikBus::ArchType type, QList<ModbusBytes> &records,
                                     const ModbusTarget *target, int pieces)
{
    ModbusPacketArch request(type, direction);
    request.setAddress(m_deviceAddress);
    request.setFunctionCode(function);
    request.setArchIndex(arch);
    request.setRequestRecordsCount(count);
    request.setRequestLabel(label);
    // The answer does not say where one record ends: the parser cuts it into equal pieces, as
    // many as asked for unless the caller cuts it itself.
    ModbusParseInfo info(DorrikBus::Response, pieces < 0 ? count : quint16(pieces), type);
    const std::unique_ptr<ModbusPacketArch> answer =
        exchange<ModbusPacketArch>(request, info, target);
    if (!answer)
        return false;
    if (answer->hasException()) {
        reportException(*answer, false);
        return false;
    }
    // An answer with no records counts as a failure, with the answer in the text.
    if (answer->records().isEmpty()) {
        setErrorString(tr("received empty arch packet: ") + answer->toString(false));
        return false;
    }
    records = answer->records();
    return true;
}

bool Modbuser::readArchRecords65(quint16 arch, quint32 label, quint16 count,
                                 QList<ModbusBytes> &records, DorrikBus::ArchType type,
                                 const ModbusTarget *target)
{
    return readArchRecordsPacket(arch, label, DorrikBus::ReadArchRecord65, DorrikBus::Forward,
                                 count, type, records, target);
}

bool Modbuser::readArchRecords67(quint16 arch, quint32 label, DorrikBus::ArchDirection direction,
                                 quint16 count, QList<ModbusBytes> &records,
                                 DorrikBus::ArchType type, const ModbusTarget *target)
{
    return readArchRecordsPacket(arch, label, DorrikBus::ReadArchRecord67, direction, count, type,
                                 records, target);
}

bool Modbuser::readArchRecord65(quint16 arch, quint32 label, ModbusBytes &record,
                                DorrikBus::ArchType type, const ModbusTarget *target)
{
    QList<ModbusBytes> records;
    if (!readArchRecords65(arch, label, 1, records, type, target))
        return false;
    // records cannot be empty here, because readArchRecordsPacket has refused an empty answer.
    record = records.first();
    return true;
}

bool Modbuser::readArchRecord67(quint16 arch, quint32 label, DorrikBus::ArchDirection direction,
                                ModbusBytes &record, DorrikBus::ArchType type,
                                const ModbusTarget *target)
{
    QList<ModbusBytes> records;
    if (!readArchRecords67(arch, label, direction, 1, records, type, target))
        return false;
    record = records.first();
    return true;
}

int Modbuser::readArchRecords(quint16 arch, quint32 label, DorrikBus::ArchFunc func,
                              DorrikBus::ArchType type, ModbusBytes &records,
                              DorrikBus::ArchDirection direction, quint16 count,
                              const ModbusTarget *target, int recordSize)
{
    ModbusBytesArray cut;
    // records is overwritten only when at least one record came back; 0 means failure.
    const int n =
        readArchRecords(arch, label, func, type, cut, direction, count, target, recordSize);
    if (n > 0)
        records = cut.toModbusBytes();
    return n;
}

int Modbuser::readArchRecords(quint16 arch, quint32 label, DorrikBus::ArchFunc func,
                              DorrikBus::ArchType type, ModbusBytesArray &records,
                              DorrikBus::ArchDirection direction, quint16 count,
                              const ModbusTarget *target, int recordSize)
{
    // Any ArchFunc other than Func65 maps to function 67.
    const DorrikBus::FunctionCode function =
        func == DorrikBus::Func65 ? DorrikBus::ReadArchRecord65 : DorrikBus::ReadArchRecord67;
    QList<ModbusBytes> list;
    // With a known size the answer is taken whole: cut by the count asked for, an answer of
    // fewer records would turn into pieces of records.
    if (!readArchRecordsPacket(arch, label, function, direction, count, type, list, target,
                               recordSize > 0 ? 1 : -1))
        return 0;
    // The pieces are joined again, so the checks below look at the total size.
    const ModbusBytes joined = ModbusBytes::fromList(list);
    if (joined.isEmpty()) {
        setErrorString(tr("received empty arch packet"));
        return 0;
    }
    // Without a record size, the records are returned as the parser cut them, one per requested
    // record.
    if (recordSize <= 0) {
        records = ModbusBytesArray(list);
        return int(list.size());
    }
    // Example: recordSize 16 with 48 bytes gives 3 records; 50 bytes is an error.
    if (joined.size() % recordSize != 0) {
        setErrorString(tr("arch answer of %1 bytes is not a whole number of %2-byte records")
                           .arg(joined.size())
                           .arg(recordSize));
        return 0;
    }
    const int received = int(joined.size() / recordSize);
    // Fewer records than asked for are accepted; more are an error.
    if (received > count) {
        setErrorString(
            tr("arch answer holds %1 records, %2 were asked for").arg(received).arg(count));
        return 0;
    }
    records = joined.splitBySize(recordSize, -1);
    return received;
}

bool Modbuser::readIndexArchRecords(quint16 arch, quint32 label, quint16 count,
                                    QList<ModbusBytes> &records, const ModbusTarget *target)
{
    // Function 65 always reads forward; the overloads with a direction use function 67.
    return readArchRecords65(arch, label, count, records, DorrikBus::IndexArch, target);
}

bool Modbuser::readTimeArchRecords(quint16 arch, const QDateTime &label, quint16 count,
                                   QList<ModbusBytes> &records, const ModbusTarget *target)
{
    return readArchRecords65(arch, DorrikBus::archLabelToSeconds(label), count, records,
                             DorrikBus::TimeArch, target);
}

bool Modbuser::readIndexArchRecords(quint16 arch, quint32 label, DorrikBus::ArchDirection direction,
                                    quint16 count, QList<ModbusBytes> &records,
                                    const ModbusTarget *target)
{
    return readArchRecords67(arch, label, direction, count, records, DorrikBus::IndexArch, target);
}

bool Modbuser::readTimeArchRecords(quint16 arch, const QDateTime &label,
                                   DorrikBus::ArchDirection direction, quint16 count,
                                   QList<ModbusBytes> &records, const ModbusTarget *target)
{
    return readArchRecords67(arch, DorrikBus::archLabelToSeconds(label), direction, count, records,
                             DorrikBus::TimeArch, target);
}

bool Modbuser::readIndexArchRecord(quint16 arch, quint32 label, ModbusBytes &record,
                                   const ModbusTarget *target)
{
    return readArchRecord65(arch, label, record, DorrikBus::IndexArch, target);
}

bool Modbuser::readTimeArchRecord(quint16 arch, const QDateTime &label, ModbusBytes &record,
                                  const ModbusTarget *target)
{
    return readArchRecord65(arch, DorrikBus::archLabelToSeconds(label), record, DorrikBus::TimeArch,
                            target);
}

bool Modbuser::readIndexArchRecord(quint16 arch, quint32 label, DorrikBus::ArchDirection direction,
                                   ModbusBytes &record, const ModbusTarget *target)
{
    return readArchRecord67(arch, label, direction, record, DorrikBus::IndexArch, target);
}

bool Modbuser::readTimeArchRecord(quint16 arch, const QDateTime &label,
                                  DorrikBus::ArchDirection direction, ModbusBytes &record,
                                  const ModbusTarget *target)
{
    return readArchRecord67(arch, DorrikBus::archLabelToSeconds(label), direction, record,
                            DorrikBus::TimeArch, target);
}

// ---------------------------------------------------------------------------------------------
// Slave side

void Modbuser::onPacketRequestReceived(ModbusPacket &request, ModbusTranslateOptions &options,
                                       ModbusPacket **answer)
{
    // Only requests with a slot for the answer are served here; answers and null slots are
    // ignored.
    if (request.state() != DorrikBus::Request || !answer)
        return;
    // Another receiver has already answered: its reply is kept, and this one builds none.
    if (*answer) {
        setErrorString(tr("somebody else has been answered for this modbus request"));
        return;
    }
    bool handled = false;
    ModbusPacket *reply = nullptr;
    switch (request.functionCode()) {
    case DorrikBus::ReadHoldingRegisters:
    case DorrikBus::ReadInputRegisters:
    case DorrikBus::WriteSingleRegister:
    case DorrikBus::WriteMultipleRegisters:
        reply = answerRegisters(request, options, handled);
        break;
    case DorrikBus::ReportSlaveId:
        reply = answerReport(options, handled);
        break;
    case DorrikBus::ReadArchRecord65:
    case DorrikBus::ReadArchRecord67:
        reply = answerArchRecords(request, options, handled);
        break;
    case DorrikBus::ReadArchRecordsPresence:
        reply = answerArchPresence(request, options, handled);
        break;
    default:
        // Not a function of this slave: no handler, no answer, no message.
        return;
    }
    // Null means no handler set handled, or the archive type is not index or time.
    if (!reply) {
        setErrorString(tr("Packet wasn't handled: ") + request.toString(true));
        return;
    }
    reply->setState(DorrikBus::Response);
    // The exception code is the one the handler or the limit check left in options; this line runs
    // for every reply.
    reply->setExceptionCode(options.answerExceptionCode());
    // Masters drop answers from another unit than the one they asked.
    reply->setAddress(options.requestAddress());
    // Every slave on a serial line hears a broadcast: it is carried out, and an answer would
    // collide with the other slaves' on the shared line.
    if (request.address() == 0 &&
        qobject_cast<const ModbusSerialTransport *>(options.fromTransport())) {
        // The reply is not handed over, so it is deleted here.
        delete reply;
        return;
    }
    *answer = reply;
}

bool Modbuser::withinProtocolLimits(const ModbusPacketReg &request)
{
    const int count = request.requestRegistersCount();
    switch (request.functionCode()) {
    case DorrikBus::ReadHoldingRegisters:
    case DorrikBus::ReadInputRegisters:
        // 125 registers fill the largest answer.
        return count >= 1 && count <= 125;
    case DorrikBus::WriteMultipleRegisters:
        // The data must match the count exactly: 2 registers need 4 bytes.
        return count >= 1 && count <= 123 && request.regBytes().size() == 2 * count;
    default:
        // A single-register write has no count to check.
        return true;
    }
}

ModbusPacket *Modbuser::answerRegisters(ModbusPacket &request, ModbusTranslateOptions &options,
                                        bool &handled)
{
    // The cast relies on these function codes arriving as ModbusPacketReg, as the dispatcher's
    // switch routes them.
    const auto &regRequest = static_cast<const ModbusPacketReg &>(request);
    // Function 4 as well reaches the handler in the holding range.
    const quint32 address =
        DorrikBus::absToLog(regRequest.requestAddress(), DorrikBus::HoldingRegister);
    // Held in a unique_ptr so that the reply is deleted when no handler takes the request.
    auto reply = std::make_unique<ModbusPacketReg>();
    reply->setFunctionCode(request.functionCode());
    // Answered here, as the protocol wants, so that no handler sees a count it cannot serve.
    if (!withinProtocolLimits(regRequest)) {
        // The exception reply carries no data, and no handler is called.
        options.setAnswerExceptionCode(DorrikBus::IllegalDataValue);
        handled = true;
        return reply.release();
    }
    switch (request.functionCode()) {
    case DorrikBus::ReadHoldingRegisters:
    case DorrikBus::ReadInputRegisters: {
        ModbusBytes bytes;
        // Handlers mostly fill the answer register by register: room for all of them at once.
        bytes.reserve(2 * regRequest.requestRegistersCount());
        emit onReadRegisters(address, regRequest.requestRegistersCount(), bytes, options, handled);
        reply->setRegBytes(bytes);
        break;
    }
    case DorrikBus::WriteSingleRegister:
        emit onWriteRegisters(address, regRequest.regBytes(), options, handled);
        reply->setRequestAddress(regRequest.requestAddress());
        // A single-register write is answered by echoing its address and value.
        reply->appendRegValue(regRequest.regBytes().toReg(0));
        break;
    default:
        emit onWriteRegisters(address, regRequest.regBytes(), options, handled);
        reply->setRequestAddress(regRequest.requestAddress());
        // A multiple-register write answers with its address and the number of registers it
        // carried.
        reply->setRegistersWritten(quint16(regRequest.registersCount()));
        break;
    }
    return handled ? reply.release() : nullptr;
}

ModbusPacket *Modbuser::answerReport(ModbusTranslateOptions &options, bool &handled)
{
    QString name;
    // The handler fills name and sets handled; with no handler the request stays unanswered.
    emit onGetDevName(name, options, handled);
    if (!handled)
        return nullptr;
    auto *reply = new ModbusPacketReport;
    reply->setDevName(name);
    return reply;
}

ModbusPacket *Modbuser::answerArchRecords(ModbusPacket &request, ModbusTranslateOptions &options,
                                          bool &handled)
{
    const auto &archRequest = static_cast<const ModbusPacketArch &>(request);
    const DorrikBus::ArchType type = archRequest.archType();
    if (type != DorrikBus::IndexArch && type != DorrikBus::TimeArch)
        return nullptr;
    // The request's direction is passed on: a backward read handed over as forward would be
    // answered with the wrong records. A 65 request carries none and stays forward.
    const DorrikBus::ArchDirection direction = archRequest.direction();
    // records starts from the request's records and is then given to the handlers to fill.
    QList<ModbusBytes> records = archRequest.records();
    // The generic signal carries the archive type; the typed signals are tried only when no
    // generic handler set handled.
    emit onReadArchRecords(archRequest.archIndex(), archRequest.requestLabel(), direction,
                           archRequest.requestRecordsCount(), records, options, handled, type);
    if (!handled) {
        if (type == DorrikBus::IndexArch)
            emit onReadIndexArchRecords(archRequest.archIndex(), archRequest.requestLabel(),
                                        direction, archRequest.requestRecordsCount(), records,
                                        options, handled);
        else
            emit onReadTimeArchRecords(archRequest.archIndex(), archRequest.requestTimeLabel(),
                                       direction, archRequest.requestRecordsCount(), records,
                                       options, handled);
    }
    if (!handled)
        return nullptr;
    // The reply copies the request, so the archive index, label and direction match it, and only
    // the records are replaced.
    auto *reply = new ModbusPacketArch(archRequest);
    reply->setRecords(records);
    return reply;
}

ModbusPacket *Modbuser::answerArchPresence(ModbusPacket &request, ModbusTranslateOptions &options,
                                           bool &handled)
{
    const auto &presenceRequest = static_cast<const ModbusPacketArchPresence &>(request);
    const DorrikBus::ArchType type = presenceRequest.archType();
    if (type != DorrikBus::IndexArch && type != DorrikBus::TimeArch)
        return nullptr;
    ModbusBytes labelBytes;
    QList<quint32> labels;
    // The generic handler goes first; index archives then fall back to the index signal, and time
    // archives to the time signal below.
    emit onReadArchPresence(presenceRequest.archIndex(), presenceRequest.requestLabel(),
                            presenceRequest.direction(), presenceRequest.requestLabelsCount(),
                            labels, options, handled, type);
    if (!handled && type == DorrikBus::IndexArch) {
        emit onReadIndexArchPresence(presenceRequest.archIndex(), presenceRequest.requestLabel(),
                                     presenceRequest.direction(),
                                     presenceRequest.requestLabelsCount(), labels, options,
                                     handled);
    }
    if (handled) {
        // Each label becomes 4 bytes in the reply.
        for (quint32 label : std::as_const(labels))
            labelBytes.appendUInt32(label);
    } else if (type == DorrikBus::TimeArch) {
        QList<QDateTime> times;
        // Time handlers return QDateTime values, which are turned into label seconds.
        emit onReadTimeArchPresence(presenceRequest.archIndex(), presenceRequest.requestTimeLabel(),
                                    presenceRequest.direction(),
                                    presenceRequest.requestLabelsCount(), times, options, handled);
        for (const QDateTime &time : std::as_const(times))
            labelBytes.appendUInt32(DorrikBus::archLabelToSeconds(time));
    }
    if (!handled)
        return nullptr;
    // The reply copies the request's fields and replaces only its label bytes.
    auto *reply = new ModbusPacketArchPresence(presenceRequest);
    reply->setLabels(labelBytes);
    return reply;
}
