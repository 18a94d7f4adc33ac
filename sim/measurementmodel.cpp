#include "measurementmodel.h"

#include <QtMath>

namespace MeasurementModel {

namespace {

constexpr double FlowPeriod = 60;               // s
constexpr double MeanFlow = 12.5;               // m³/h on site 0
constexpr double FlowSwing = 2.5;               // m³/h
constexpr double PipeArea = M_PI * 0.05 * 0.05; // m², 100 mm inside

double scale(int site)
{
    return 1.0 + site / 4.0;
}

double wave(double t, double period, double phase = 0)
{
    return qSin(2 * M_PI * t / period + phase);
}

// Noise in [-1, 1] that takes a new value `rate` times a second: a hash of the time slot, so that
// the same instant always reads the same.
double noise(double t, double rate, quint32 salt)
{
    quint32 x = quint32(qint64(qFloor(t * rate))) ^ (salt * 0x9E3779B9u);
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x / double(0xFFFFFFFFu) * 2.0 - 1.0;
}

} // namespace

double flowRate(int site, double t)
{
    return scale(site) * (MeanFlow + FlowSwing * wave(t, FlowPeriod));
}

double flowVelocity(int site, double t)
{
    return flowRate(site, t) / 3600.0 / PipeArea;
}

double volume(int site, double t0, double t1)
{
    // The integral of the rate, in closed form: no sum over the seconds of a long interval.
    const double w = 2 * M_PI / FlowPeriod;
    const double swing = FlowSwing / w * (qCos(w * t0) - qCos(w * t1));
    return scale(site) * (MeanFlow * (t1 - t0) + swing) / 3600.0;
}

void flowRange(int site, double t0, double t1, double &min, double &max)
{
    if (t1 - t0 >= FlowPeriod) {
        min = scale(site) * (MeanFlow - FlowSwing);
        max = scale(site) * (MeanFlow + FlowSwing);
        return;
    }
    min = max = flowRate(site, t1);
    for (double t = t0; t < t1; t += 1.0) {
        const double rate = flowRate(site, t);
        min = qMin(min, rate);
        max = qMax(max, rate);
    }
}

double massFlowRate(int site, double t)
{
    return flowRate(site, t) * Density;
}

double thermalPower(int site, double t)
{
    return massFlowRate(site, t) * HeatPerTon;
}

double pressure(double t)
{
    return 0.6 + 0.02 * wave(t, 90);
}

double pressureCurrent(double t)
{
    return 4.0 + 16.0 * pressure(t) / 1.6;
}

double temperature1(double t)
{
    return 70.0 + 0.5 * wave(t, 300);
}

double temperature2(double t)
{
    return 30.0 + 0.3 * wave(t, 300, 1.0);
}

double soundSpeed(double t)
{
    return 1.48 + 0.002 * wave(t, 45);
}

double flightTime(double t)
{
    return 72.5 + 0.05 * wave(t, 45);
}

double dtMeasured(int site, double t)
{
    return 0.08 * flowVelocity(site, t);
}

int measurementsPerSecond(double t)
{
    return 24 + qRound(noise(t, 1, 1));
}

int automaticGain(double t)
{
    // A weaker echo asks for more gain.
    return 32 - qRound(3 * wave(t, 20));
}

int signalStrength(double t)
{
    return qRound(1700 + 150 * wave(t, 20) + 20 * noise(t, 1, 2));
}

double averageDt0(double t)
{
    return MeanDt0 + 0.0002 * wave(t, 37) + 0.0002 * noise(t, 4, 3);
}

double waterViscosity(double celsius)
{
    // Reference values every 10 °C from 0 to 100 °C, interpolated on the logarithm (viscosity
    // falls nearly exponentially with temperature); outside that range water is not water.
    static constexpr double table[] = {1.787, 1.307, 1.004, 0.801, 0.658, 0.553,
                                       0.475, 0.413, 0.365, 0.326, 0.294};
    const double x = qBound(0.0, celsius, 100.0) / 10.0;
    const int i = qMin(int(x), 9);
    const double f = x - i;
    return qExp((1 - f) * qLn(table[i]) + f * qLn(table[i + 1]));
}

} // namespace MeasurementModel
