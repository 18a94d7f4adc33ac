/*
 * Drives a SimulatedInstrument through a Modbuser master bound to the instrument's link, checking
 * how it keeps registers, report text and files, what it logs, and how its injected faults behave.
 * init builds a fresh instrument and master for every test function, and cleanup releases the
 * master before the instrument that handed it the link. Each test sets the instrument's state or
 * faults directly, makes master calls, then compares what the master got with what the instrument
 * holds or logged. Faults with a count are used up by answers, so their order against the master's
 * calls matters.
 */
#include "modbuser.h"
#include "modbusloopbackclient.h"
#include "simulatedinstrument.h"

#include <QElapsedTimer>
#include <QtTest>

// The simulated instrument as a master sees it: a Modbuser in the test's thread on the
// instrument's link, the answers coming from the instrument's own thread.
class tst_SimulatedInstrument : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void inputAndHoldingRegistersAreApart();
    void reportAndFiles();
    void logsEveryRequest();
    void faults_data();
    void faults();
    void exceptionForAGivenNumberOfAnswers();
    void silentAfterATakenWrite();
    void disconnectAndReconnect();

private:
    // Rebuilt by init for each test function, so registers, faults and the request log never carry
    // over from one test to the next.
    std::unique_ptr<SimulatedInstrument> m_instrument;
    // The master under test; its transport is the current instrument's link, set in init before
    // any request.
    std::unique_ptr<Modbuser> m_master;
};

// The link must be set on the master before any request, and the instrument must exist first,
// since the link comes from it.
void tst_SimulatedInstrument::init()
{
    m_instrument = std::make_unique<SimulatedInstrument>();
    m_master = std::make_unique<Modbuser>();
    m_master->setClientTransport(m_instrument->link());
}

// The master goes first so that it is never left holding the link of an instrument already
// destroyed.
void tst_SimulatedInstrument::cleanup()
{
    m_master.reset();
    m_instrument.reset();
}

void tst_SimulatedInstrument::inputAndHoldingRegistersAreApart()
{
    // 300010 and 400010 differ only in the leading digit, which picks input or holding space.
    m_instrument->setRegisters(300010, ModbusBytes::fromHex("1111"));
    m_instrument->setRegisters(400010, ModbusBytes::fromHex("2222"));

    ModbusBytes input;
    ModbusBytes holding;
    QVERIFY(m_master->readRegisters(300010, 2, input));
    QVERIFY(m_master->readRegisters(400010, 2, holding));
    // Reading two registers shows the second of each as zero: a register nobody set reads 0, and
    // the two spaces keep separate storage.
    QCOMPARE(input.toHex(), QByteArray("11110000"));
    QCOMPARE(holding.toHex(), QByteArray("22220000"));

    // Four bytes from 400011 cover 400011 and 400012, so three registers from 400010 read 2222,
    // abcd, ef01.
    QVERIFY(m_master->writeRegisters(400011, ModbusBytes::fromHex("abcdef01")));
    QVERIFY(m_master->writeRegister(400020, 0x1234));
    QCOMPARE(m_instrument->registers(400010, 3).toHex(), QByteArray("2222abcdef01"));
    QCOMPARE(m_instrument->registers(400020, 1).toHex(), QByteArray("1234"));
    // The holding writes at the same offsets leave the input registers 300011 and 300012
    // untouched.
    QCOMPARE(m_instrument->registers(300011, 2).toHex(), QByteArray("00000000"));
}

void tst_SimulatedInstrument::reportAndFiles()
{
    m_instrument->setReportText(QStringLiteral("TVN-5"));
    // Records are register-sized, so these 8 bytes hold records 0 to 3, reading 0001, 0002, 0003,
    // 0004.
    m_instrument->setFile(3, ModbusBytes::fromHex("0001000200030004"));

    QString name;
    QVERIFY(m_master->getDevName(name));
    QCOMPARE(name, QStringLiteral("TVN-5"));

    ModbusBytes records;
    // Records 1 and 2 of the file, so 0002 then 0003.
    QVERIFY(m_master->readFile(3, 1, 2, records));
    QCOMPARE(records.toHex(), QByteArray("00020003"));
    // A write at record 2 replaces only that record's two bytes.
    QVERIFY(m_master->writeFile(3, 2, ModbusBytes::fromHex("aaaa")));
    QCOMPARE(m_instrument->file(3).toHex(), QByteArray("00010002aaaa0004"));

    // A record range past the end of the file is an illegal address.
    QVERIFY(!m_master->readFile(3, 3, 2, records));
    // The failure comes back as the instrument's exception answer, which shows in the master's
    // error text.
    QVERIFY(m_master->errorString().contains(QLatin1String("exception")));
}

void tst_SimulatedInstrument::logsEveryRequest()
{
    // Four records, enough for the reads of records 2 and 3 and the write of records 0 and 1
    // below.
    m_instrument->setFile(1, ModbusBytes::fromSize(8, 0));
    // Each logged request carries this unit, checked for every entry in the loop.
    m_master->setDeviceAddress(7);
    ModbusBytes bytes;
    QVERIFY(m_master->readRegisters(300005, 3, bytes));
    QVERIFY(m_master->readRegisters(400100, 2, bytes));
    QVERIFY(m_master->writeRegister(400003, 1));
    QVERIFY(m_master->writeRegisters(400004, ModbusBytes::fromSize(6, 1)));
    QVERIFY(m_master->readFile(1, 2, 2, bytes));
    QVERIFY(m_master->writeFile(1, 0, ModbusBytes::fromSize(4, 1)));
    QVERIFY(m_master->getReport(bytes));

    const QList<InstrumentRequest> log = m_instrument->requests();
    // One entry for each of the seven master calls, in the order they were made.
    QCOMPARE(log.size(), 7);
    // Each tuple is function, address, count and file; input reads are logged with function 4 and
    // holding reads with 3, as in Modbus. A multi-register write is counted in registers (6 bytes
    // give 3), file requests log the record number as the address, and the report logs zeros.
    const QList<std::tuple<int, quint32, int, int>> expected = {
        {4, 300005, 3, 0}, {3, 400100, 2, 0}, {6, 400003, 1, 0}, {16, 400004, 3, 0},
        {68, 2, 2, 1},     {69, 0, 2, 1},     {17, 0, 0, 0},
    };
    for (int i = 0; i < log.size(); ++i) {
        const auto [function, address, count, file] = expected.at(i);
        QCOMPARE(int(log.at(i).function), function);
        QCOMPARE(log.at(i).address, address);
        QCOMPARE(log.at(i).count, count);
        QCOMPARE(int(log.at(i).file), file);
        QCOMPARE(int(log.at(i).unit), 7);
    }
    // Writes carry what they wrote; reads nothing.
    QCOMPARE(log.at(0).bytes.toHex(), QByteArray());
    QCOMPARE(log.at(2).bytes.toHex(), QByteArray("0001"));
    QCOMPARE(log.at(3).bytes.toHex(), QByteArray("010101010101"));
    QCOMPARE(log.at(5).bytes.toHex(), QByteArray("01010101"));
    // clearRequests empties the log, so the count reads 0 right after.
    m_instrument->clearRequests();
    QCOMPARE(m_instrument->requestCount(), 0);
}

// The fault each data row of faults() injects before the same read.
enum class Fault { Exception, Drop, Short, Delay };

// Each row gives the fault, whether the read of four registers at 400010 succeeds with it, and a
// part of the master's error text expected when it doesn't.
void tst_SimulatedInstrument::faults_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("errorPart");

    QTest::newRow("exception at a covered address")
        << Fault::Exception << false << QStringLiteral("received exception packet");
    QTest::newRow("dropped answer") << Fault::Drop << false << QStringLiteral("answer");
    QTest::newRow("short answer") << Fault::Short << false
                                  << QStringLiteral("doesn't equal requested registers count");
    QTest::newRow("delay") << Fault::Delay << true << QString();
}

void tst_SimulatedInstrument::faults()
{
    QFETCH(Fault, fault);
    QFETCH(bool, ok);
    QFETCH(QString, errorPart);

    switch (fault) {
    case Fault::Exception:
        // 400012 lies inside the range 400010 to 400013 that the read covers, so the whole read
        // gets the exception.
        m_instrument->setException(400012, DorrikBus::IllegalDataValue);
        break;
    case Fault::Drop:
        m_instrument->setDropAnswers(1);
        break;
    case Fault::Short:
        m_instrument->setShortAnswers(2, 1);
        break;
    case Fault::Delay:
        // 150 ms, which the elapsed time checked below must reach.
        m_instrument->setDelay(150);
        break;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    ModbusBytes bytes;
    QCOMPARE(m_master->readRegisters(400010, 4, bytes), ok);
    if (!ok)
        QVERIFY2(m_master->errorString().contains(errorPart), qPrintable(m_master->errorString()));
    if (fault == Fault::Delay)
        QVERIFY(elapsed.elapsed() >= 150);
    // In every row only one request reaches the instrument: a failed read is not sent again.
    QCOMPARE(m_instrument->requestCount(), 1);

    // Faults with a count are spent; a request beside the exception's address is answered.
    if (fault != Fault::Exception)
        m_instrument->setDelay(0);
    // 400013 to 400016 starts past 400012, so even with the exception still in place this read is
    // answered.
    QVERIFY(m_master->readRegisters(400013, 4, bytes));
    QCOMPARE(bytes.regsCount(), 4);
}

void tst_SimulatedInstrument::exceptionForAGivenNumberOfAnswers()
{
    // The count of 2 makes the first two answers exceptions and lets the third through.
    m_instrument->setException(300001, DorrikBus::SlaveDeviceBusy, 2);
    ModbusBytes bytes;
    QVERIFY(!m_master->readRegisters(300001, 1, bytes));
    QVERIFY(!m_master->readRegisters(300001, 1, bytes));
    QVERIFY(m_master->readRegisters(300001, 1, bytes));
    // Input and holding addresses are not the same register.
    m_instrument->setException(400001, DorrikBus::SlaveDeviceBusy);
    // The exception now set at 400001 doesn't touch the input register 300001.
    QVERIFY(m_master->readRegisters(300001, 1, bytes));
    // The holding exception had no count, so only this clears it.
    m_instrument->clearExceptions();
    QVERIFY(m_master->readRegisters(400001, 1, bytes));
}

// The write that the switch names is carried out unanswered, and silence follows until ended.
void tst_SimulatedInstrument::silentAfterATakenWrite()
{
    // 400128 names the write after which the instrument falls silent.
    m_instrument->setSilentAfter(400128);
    ModbusBytes bytes;
    // A request before the named write is still answered.
    QVERIFY(m_master->readRegisters(400127, 1, bytes));
    // The write is carried out but never answered, so the master reports a failure while the
    // register holds 0003.
    QVERIFY(!m_master->writeRegister(400128, 3));
    QCOMPARE(m_instrument->registers(400128, 1).toHex(), QByteArray("0003"));
    // From then on requests are neither answered nor carried out: the second write leaves 0003 in
    // place.
    QVERIFY(!m_master->readRegisters(400127, 1, bytes));
    QVERIFY(!m_master->writeRegister(400128, 1));
    QCOMPARE(m_instrument->registers(400128, 1).toHex(), QByteArray("0003"));
    // A drop count of zero ends the silence, and the next write is both done and answered.
    m_instrument->setDropAnswers(0);
    QVERIFY(m_master->writeRegister(400128, 1));
    QCOMPARE(m_instrument->registers(400128, 1).toHex(), QByteArray("0001"));
}

void tst_SimulatedInstrument::disconnectAndReconnect()
{
    QVERIFY(m_instrument->linkConnected());
    // The first request is logged, gets no answer, and the link goes down on the instrument's own
    // thread, hence the wait of up to 2 s.
    m_instrument->setDisconnectOnRequest(true);
    ModbusBytes bytes;
    QVERIFY(!m_master->readRegisters(400001, 1, bytes));
    QTRY_VERIFY_WITH_TIMEOUT(!m_instrument->linkConnected(), 2000);
    QVERIFY(!m_master->readRegisters(400001, 1, bytes));
    // The request on a link that is down never reaches the instrument.
    QCOMPARE(m_instrument->requestCount(), 1);

    // Reconnecting brings back answers with no other reset of the instrument.
    m_instrument->connectLink();
    QVERIFY(m_instrument->linkConnected());
    QVERIFY(m_master->readRegisters(400001, 1, bytes));
    m_instrument->disconnectLink();
    QVERIFY(!m_instrument->linkConnected());
}

// Runs the test object under a core application without a GUI; it supplies the event loop that
// QTRY_VERIFY_WITH_TIMEOUT spins while it waits.
QTEST_GUILESS_MAIN(tst_SimulatedInstrument)
#include "tst_simulatedinstrument.moc"
