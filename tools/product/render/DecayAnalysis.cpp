/*
 * Computes the Schroeder backward integral of the squared samples, normalised to its total so it
 * starts at 0 dB, then fits a straight line to the part between -5 and -35 dB to estimate RT60.
 */
#include "DecayAnalysis.h"

#include <algorithm>
#include <cmath>

DecayCurve energyDecayCurve(const std::vector<std::vector<float>>& response, double sampleRate)
{
    DecayCurve curve;
    curve.sampleRate = sampleRate;
    const size_t frames = response.empty() ? 0 : response[0].size();
    std::vector<double> remaining(frames, 0.0);
    double sum = 0.0;
    // Walking from the last frame to the first makes remaining[n] the energy from n to the end;
    // for mono samples 1 and 0.5 it is 1.25, then 0.25.
    for (size_t n = frames; n-- > 0;) {
        for (const auto& channel : response) {
            const double s = static_cast<double>(channel[n]);
            sum += s * s;
        }
        remaining[n] = sum;
    }
    curve.decibels.resize(frames);
    const double total = frames > 0 ? remaining[0] : 0.0;
    constexpr double kFloorDb = -200.0;
    for (size_t n = 0; n < frames; ++n) {
        // With those numbers frame 1 is 10·log10(0.2), about -7.0 dB; a silent response or zero
        // tail gives the -200 dB floor.
        curve.decibels[n] = (total > 0.0 && remaining[n] > 0.0)
                                ? std::max(kFloorDb, 10.0 * std::log10(remaining[n] / total))
                                : kFloorDb;
    }
    return curve;
}

double estimateRt60(const DecayCurve& curve)
{
    constexpr double kFitStartDb = -5.0;
    constexpr double kFitEndDb = -35.0;
    // Least-squares line through the curve between the two levels.
    double sumT = 0.0, sumD = 0.0, sumTT = 0.0, sumTD = 0.0;
    size_t count = 0;
    bool reachedEnd = false;
    for (size_t n = 0; n < curve.decibels.size(); ++n) {
        const double db = curve.decibels[n];
        // Frames above -5 dB are skipped, and the first frame below -35 dB ends the fit.
        if (db > kFitStartDb) continue;
        if (db < kFitEndDb) {
            reachedEnd = true;
            break;
        }
        const double t = static_cast<double>(n) / curve.sampleRate;
        sumT += t;
        sumD += db;
        sumTT += t * t;
        sumTD += t * db;
        ++count;
    }
    // The curve must pass -35 dB and give at least two points, or there is no estimate.
    if (!reachedEnd || count < 2) return 0.0;
    const double c = static_cast<double>(count);
    const double slope = (c * sumTD - sumT * sumD) / (c * sumTT - sumT * sumT);  // dB per second
    // A slope of -120 dB per second gives 0.5 s.
    return slope < 0.0 ? -60.0 / slope : 0.0;
}
