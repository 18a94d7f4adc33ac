/*
 * Starts the tavrin-sim program as a child process and checks it from outside over Modbus RTU with
 * libmodbus. The main test reads the serial port path from the program's first output line, reads
 * two float input registers at device address 1, checks that address 2 gets no answer and that the
 * value changes, then matches the printed request log. Other tests send SIGTERM or SIGINT and
 * expect exit code 0, and check the usage text for unknown arguments and for --help.
 */
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <modbus.h>

// tavrin-sim as ./run starts it, read by libmodbus as an independent master.
class tst_TavrinSim : public QObject
{
    Q_OBJECT

private slots:
    void answersAddressOneAndStopsOnSignal();
    void stopsOnSignal_data();
    void stopsOnSignal();
    void refusesUnknownArguments();
    void helpListsItsOptions();
};

namespace {

float readFloat(modbus_t *ctx, int wireAddress, bool *ok)
{
    // If the read fails the registers stay zero, so the function returns 0.0f with *ok false.
    uint16_t registers[2] = {0, 0};
    *ok = modbus_read_input_registers(ctx, wireAddress, 2, registers) == 2;
    // The instrument sends the high word first.
    const quint32 bits = (quint32(registers[0]) << 16) | registers[1];
    float value = 0;
    // Copying the bytes reinterprets the 32-bit pattern as an IEEE float without converting the
    // number.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

void tst_TavrinSim::answersAddressOneAndStopsOnSignal()
{
    QProcess sim;
    sim.start(QStringLiteral(TAVRIN_SIM_PROGRAM), {QStringLiteral("-v")});
    QVERIFY(sim.waitForStarted());
    // The program's first line is its port path, and start-up may take up to 20 s before it
    // appears.
    QTRY_VERIFY_WITH_TIMEOUT(sim.canReadLine(), 20000);
    const QByteArray port = sim.readLine().trimmed();
    QVERIFY2(port.startsWith("/dev/"), port.constData());

    modbus_t *ctx = modbus_new_rtu(port.constData(), 19200, 'N', 8, 1);
    QVERIFY(ctx);
    // One second per request, so a slow answer still counts as answered.
    modbus_set_response_timeout(ctx, 1, 0);
    QVERIFY(modbus_connect(ctx) == 0);

    modbus_set_slave(ctx, 1);
    bool ok = false;
    // The log below names registers in the 30000x form. Subtracting 300001 gives the zero-based
    // wire address, so 300720 becomes 719 and 300722 becomes 721.
    const float rate = readFloat(ctx, 300720 - 300001, &ok);
    QVERIFY2(ok, modbus_strerror(errno));
    QVERIFY2(rate > 9.9f && rate < 15.1f, qPrintable(QString::number(rate)));
    const float velocity = readFloat(ctx, 300722 - 300001, &ok);
    QVERIFY(ok);
    QVERIFY2(velocity > 0.3f && velocity < 0.6f, qPrintable(QString::number(velocity)));

    // Another device address is not this instrument's.
    modbus_set_slave(ctx, 2);
    // No answer is expected here, so the wait is cut to 0.3 s, because an unanswered request
    // always lasts the full timeout.
    modbus_set_response_timeout(ctx, 0, 300000);
    readFloat(ctx, 300720 - 300001, &ok);
    QVERIFY(!ok);

    // The values move each second.
    modbus_set_slave(ctx, 1);
    modbus_set_response_timeout(ctx, 1, 0);
    float later = rate;
    // The read sits inside the condition, so each retry reads again. The test passes once a
    // successful read differs from the first value within 5 s.
    QTRY_VERIFY_WITH_TIMEOUT((later = readFloat(ctx, 300720 - 300001, &ok)) != rate && ok, 5000);
    modbus_close(ctx);
    modbus_free(ctx);

    // One line per answered request, none for address 2.
    QByteArray lines;
    // readAll drains what has arrived so far, so the output is gathered across retries until the
    // second register's line shows up.
    QTRY_VERIFY_WITH_TIMEOUT((lines += sim.readAll()).contains("address 300722 count 2\n"), 5000);
    // The first three log lines must be the three answered reads in order. Any line for the
    // address-2 request would break this prefix, while later retries from the loop may follow it.
    QVERIFY2(lines.startsWith("function 4 address 300720 count 2\n"
                              "function 4 address 300722 count 2\n"
                              "function 4 address 300720 count 2\n"),
             lines.constData());

    // On Unix terminate sends SIGTERM, and the program must leave normally with code 0.
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
}

void tst_TavrinSim::stopsOnSignal_data()
{
    QTest::addColumn<int>("signal");
    // One row per signal: the program must end cleanly on either of them.
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// What ./run's end and a Ctrl+C send: the program leaves its loop and ends with code 0.
void tst_TavrinSim::stopsOnSignal()
{
    QFETCH(int, signal);
    QProcess sim;
    sim.start(QStringLiteral(TAVRIN_SIM_PROGRAM), {});
    QVERIFY(sim.waitForStarted());
    // The signal goes out only after the port line appears, so it reaches the running loop rather
    // than start-up.
    QTRY_VERIFY_WITH_TIMEOUT(sim.canReadLine(), 20000);
    // QProcess cannot send SIGINT, so both signals go straight to the child's pid.
    QVERIFY(::kill(pid_t(sim.processId()), signal) == 0);
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
}

void tst_TavrinSim::refusesUnknownArguments()
{
    QProcess sim;
    sim.start(QStringLiteral(TAVRIN_SIM_PROGRAM), {QStringLiteral("--bogus")});
    QVERIFY(sim.waitForFinished(20000));
    // Exit code 2 with the usage text on stderr, and nothing at all on stdout.
    QCOMPARE(sim.exitCode(), 2);
    QVERIFY(sim.readAllStandardError().startsWith("usage: tavrin-sim"));
    QCOMPARE(sim.readAllStandardOutput(), QByteArray());
}

void tst_TavrinSim::helpListsItsOptions()
{
    QProcess sim;
    sim.start(QStringLiteral(TAVRIN_SIM_PROGRAM), {QStringLiteral("--help")});
    QVERIFY(sim.waitForFinished(20000));
    QCOMPARE(sim.exitCode(), 0);
    const QByteArray help = sim.readAllStandardOutput();
    QVERIFY2(help.startsWith("usage: tavrin-sim"), help.constData());
    // Each option must begin its own line, indented by two spaces, in the help output.
    for (const char *option :
         {"--generation 1|2|3", "--heat", "--days N", "--idle", "-v", "--help"})
        QVERIFY2(help.contains(QByteArray("\n  ") + option), option);
}

QTEST_MAIN(tst_TavrinSim)
#include "tst_tavrinsim.moc"
