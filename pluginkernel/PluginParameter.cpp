/*
 * Keeps one parameter's value in two atomic floats: the current value and, for a smoothed
 * continuous parameter, the target that the value moves toward. Writers (storeValue,
 * setNormalized, readBoundVariable) put a new value in the target when smoothing applies,
 * otherwise in the current value, and each sample smootherStep runs the ValueSmoother toward the
 * target and stores the result as current. Conversions go through the taper, or through equal
 * shares for a string list, and displayText formats the current value. A bound kernel member is
 * written on binding and can be read back into the store. prepareSmoother must run after the range
 * and smoothing time are set, because it copies them.
 */
#include "PluginParameter.h"

#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

// --- ValueSmoother ---------------------------------------------------------------

void ValueSmoother::retime(double sampleRate)
{
    smootherRate = sampleRate;
    // A smoothing time in samples: 10 ms at 48000 Hz is 480 samples, giving coeffA = exp(-2π/480)
    // ≈ 0.987 and coeffB ≈ 0.013.
    const double samples = smootherTimeMs * 0.001 * sampleRate;
    coeffA = std::exp(-2.0 * std::numbers::pi / samples);
    coeffB = 1.0 - coeffA;
    // A linear ramp moves this much per sample, so a move across the full range takes the whole
    // smoothing time and a shorter move takes proportionally less.
    rampStep = (rangeHigh - rangeLow) / samples;
}

bool ValueSmoother::step(double target)
{
    // The one-pole reports a change only while its output still differs from the last one, so
    // callers stop storing once it settles.
    if (smootherKind == kOnePole) {
        state = target * coeffB + state * coeffA;
        if (state == lastOutput) return false;
        lastOutput = state;
        return true;
    }
    // Exact equality is reachable because the ramp clamps to the target on its last step.
    if (target == state) return false;
    if (target > state) {
        state = std::min(state + rampStep, target);
    } else {
        state = std::max(state - rampStep, target);
    }
    return true;
}

// --- construction -----------------------------------------------------------------

PluginParameter::PluginParameter(int32_t controlId, std::string name, std::string units,
                                 ValueKind kind, double minimum, double maximum,
                                 double defaultActual, TaperKind taper, int32_t precision)
    : controlId_(controlId),
      name_(std::move(name)),
      units_(std::move(units)),
      valueKind_(kind),
      minimum_(minimum),
      maximum_(maximum),
      defaultActual_(defaultActual),
      taper_(taper),
      precision_(precision)
{
    // Current value and target both start at the default, so a smoothed parameter has nothing to
    // move toward at first.
    storeFloat(current_, defaultActual);
    storeFloat(smoothingTarget_, defaultActual);
}

PluginParameter::PluginParameter(int32_t controlId, std::string name, const std::string& listText,
                                 const std::string& defaultEntry)
    : controlId_(controlId), name_(std::move(name))
{
    // parseListText fills the member, then adoptEntries takes it back and sets the kind, maximum
    // and default from it.
    parseListText(listText);
    adoptEntries(std::move(listEntries_), defaultEntry);
}

PluginParameter::PluginParameter(int32_t controlId, std::string name,
                                 std::vector<std::string> entries, const std::string& defaultEntry)
    : controlId_(controlId), name_(std::move(name))
{
    adoptEntries(std::move(entries), defaultEntry);
}

PluginParameter::PluginParameter(int32_t controlId, std::string name, double attackMs,
                                 double releaseMs, uint32_t meterMode, bool logScale)
    : controlId_(controlId),
      name_(std::move(name)),
      valueKind_(ValueKind::MeterValue),
      meterControl_(true),
      meterAttackMs_(attackMs),
      meterReleaseMs_(releaseMs),
      meterMode_(meterMode),
      meterLogScale_(logScale)
{
}

PluginParameter::PluginParameter(int32_t controlId, std::string name, ValueKind kind)
    : controlId_(controlId), name_(std::move(name)), valueKind_(kind)
{
}

// The atomic current value is copied through value(); members not listed here, such as attributes,
// the bound variable, the smoothing target and the smoother, are not taken from the source.
PluginParameter::PluginParameter(const PluginParameter& source)
    : controlId_(source.controlId_),
      name_(source.name_),
      units_(source.units_),
      valueKind_(source.valueKind_),
      minimum_(source.minimum_),
      maximum_(source.maximum_),
      defaultActual_(source.defaultActual_),
      current_(source.value()),
      taper_(source.taper_),
      precision_(source.precision_),
      listEntries_(source.listEntries_),
      listText_(source.listText_),
      appended_(source.appended_),
      meterControl_(source.meterControl_),
      meterAttackMs_(source.meterAttackMs_),
      meterReleaseMs_(source.meterReleaseMs_),
      meterMode_(source.meterMode_),
      meterLogScale_(source.meterLogScale_),
      smoothingOn_(source.smoothingOn_),
      smoothingTimeMs_(source.smoothingTimeMs_)
{
}

// Splits at every comma; an empty text or a trailing comma yields an empty
// entry, and spaces stay part of the entries.
void PluginParameter::parseListText(const std::string& listText)
{
    // Always yields at least one entry, even for an empty text.
    listEntries_.clear();
    std::string::size_type start = 0;
    while (true) {
        const auto comma = listText.find(',', start);
        if (comma == std::string::npos) {
            listEntries_.push_back(listText.substr(start));
            return;
        }
        listEntries_.push_back(listText.substr(start, comma - start));
        start = comma + 1;
    }
}

void PluginParameter::adoptEntries(std::vector<std::string> entries,
                                   const std::string& defaultEntry)
{
    listEntries_ = std::move(entries);
    valueKind_ = ValueKind::StringList;
    // Entries are indexed 0 to n - 1, so three entries give a maximum of 2.
    maximum_ = static_cast<double>(listEntries_.size()) - 1.0;
    const int32_t index = entryIndex(defaultEntry);
    // A default entry that is not in the list falls back to entry 0.
    defaultActual_ = index >= 0 ? index : 0;
    storeFloat(current_, defaultActual_);
    storeFloat(smoothingTarget_, defaultActual_);
    rebuildListText();
}

// --- values ---------------------------------------------------------------------------

void PluginParameter::storeFloat(std::atomic<float>& slot, double value)
{
    // A NaN is dropped and the slot keeps its previous value.
    if (std::isnan(value)) return;
    slot.store(static_cast<float>(value), std::memory_order_relaxed);
}

void PluginParameter::storeValue(double actual)
{
    // A smoothed continuous parameter receives the value as its target; smootherStep then moves
    // the current value toward it.
    storeFloat(isContinuous() && smoothingOn_ ? smoothingTarget_ : current_, actual);
}

double PluginParameter::toActual(double normalized, bool applyTaper) const
{
    // String lists ignore the taper and map by share.
    if (valueKind_ == ValueKind::StringList) return entryFor(normalized);
    return taperToActual(applyTaper ? taper_ : TaperKind::Linear, minimum_, maximum_, normalized);
}

// Each of n entries owns an equal share 1/n of 0..1, as hosts map a stepped
// parameter; an entry's own value k / (n - 1) lies inside its share.
double PluginParameter::entryFor(double normalized) const
{
    if (listEntries_.empty() || std::isnan(normalized)) return 0.0;
    const auto count = static_cast<double>(listEntries_.size());
    // With three entries, 0.5 gives floor(1.5) = 1, and 1.0 gives 3, which min brings back to 2.
    const double share = std::floor(std::clamp(normalized, 0.0, 1.0) * count);
    return std::min(share, count - 1.0);
}

double PluginParameter::toNormalized(double actual) const
{
    return taperToNormalized(taper_, minimum_, maximum_, actual);
}

double PluginParameter::setNormalized(double normalized, bool applyTaper, bool bypassSmoothing)
{
    if (std::isnan(normalized)) return static_cast<double>(value());
    const double actual = toActual(normalized, applyTaper);
    // bypassSmoothing writes the current value directly, so the value jumps instead of gliding.
    const bool toTarget = isContinuous() && smoothingOn_ && !bypassSmoothing;
    storeFloat(toTarget ? smoothingTarget_ : current_, actual);
    return actual;
}

double PluginParameter::normalizedValue() const
{
    return toNormalized(static_cast<double>(value()));
}

double PluginParameter::normalizedDefault() const { return toNormalized(defaultActual_); }

std::string PluginParameter::displayText() const
{
    if (valueKind_ == ValueKind::StringList) {
        return entryAt(truncateToUInt32(static_cast<double>(value())));
    }

    double shown = static_cast<double>(value());
    // A value smaller than one step of the last shown digit is shown as zero: with precision 2,
    // -0.004 becomes 0.
    if (std::fabs(shown) < std::pow(10.0, -precision_)) shown = 0.0;
    std::string text = NumberText::fixed(shown, 6);
    // Infinite values are returned as they are, without padding or units.
    if (text == "-inf" || text == "inf") return text;

    auto point = text.find('.');
    // Padding guarantees there are digits to cut to the precision; the text is truncated, not
    // rounded, beyond the formatted places.
    if (point == std::string::npos) {
        point = text.size();
        text += ".00000000";
    }
    text += std::string(32, '0');

    if (valueKind_ == ValueKind::IntegerValue) {
        // Integers keep only the digits before the point.
        text.resize(point);
    } else {
        const auto digits = static_cast<std::string::size_type>(std::max(precision_, 0));
        text.resize(std::min(text.size(), point + 1 + digits));
    }
    if (showUnits_) text += " " + units_;
    return text;
}

// --- string lists ---------------------------------------------------------------------

int32_t PluginParameter::entryIndex(const std::string& entry) const
{
    const auto found = std::find(listEntries_.begin(), listEntries_.end(), entry);
    if (found == listEntries_.end()) return -1;
    return static_cast<int32_t>(found - listEntries_.begin());
}

std::string PluginParameter::entryAt(uint32_t index) const
{
    // An index past the end gives an empty string.
    return index < listEntries_.size() ? listEntries_[index] : std::string();
}

void PluginParameter::rebuildListText()
{
    listText_.clear();
    for (const auto& entry : listEntries_) {
        if (!listText_.empty()) listText_ += ',';
        listText_ += entry;
    }
}

// --- attributes -----------------------------------------------------------------------

const ParameterAttribute* PluginParameter::attribute(uint32_t attributeId) const
{
    const auto found = attributes_.find(attributeId);
    return found == attributes_.end() ? nullptr : &found->second;
}

uint32_t PluginParameter::setAttribute(uint32_t attributeId, const ParameterAttribute& attribute)
{
    // A repeated attribute id keeps the first attribute; the result is the number of attributes
    // held.
    attributes_.try_emplace(attributeId, attribute);
    return static_cast<uint32_t>(attributes_.size());
}

// --- bound variable --------------------------------------------------------------------

void PluginParameter::bindVariable(void* address, BoundKind kind)
{
    boundKind_ = kind;
    switch (kind) {
        case BoundKind::BoundFloat:
            boundFloat_ = static_cast<float*>(address);
            break;
        case BoundKind::BoundDouble:
            boundDouble_ = static_cast<double*>(address);
            break;
        case BoundKind::BoundInt:
            boundInt_ = static_cast<int32_t*>(address);
            break;
        case BoundKind::BoundUInt:
            boundUInt_ = static_cast<uint32_t*>(address);
            break;
    }
    // The member receives the parameter's value at once, so it is valid from registration on.
    writeBoundVariable();
}

bool PluginParameter::hasBoundVariable() const
{
    // Any non-null pointer counts; readBoundVariable checks them in the order unsigned, int,
    // float, double and uses the first one set.
    return boundUInt_ || boundInt_ || boundFloat_ || boundDouble_;
}

bool PluginParameter::readBoundVariable()
{
    float read = 0.0f;
    if (boundUInt_) {
        read = static_cast<float>(*boundUInt_);
    } else if (boundInt_) {
        read = static_cast<float>(*boundInt_);
    } else if (boundFloat_) {
        read = *boundFloat_;
    } else if (boundDouble_) {
        read = static_cast<float>(*boundDouble_);
    } else {
        return false;
    }
    // The read passes through float, so a double member loses precision, and storeValue routes it
    // to the target when smoothing applies.
    storeValue(static_cast<double>(read));
    return true;
}

// --- smoothing -----------------------------------------------------------------------------

void PluginParameter::prepareSmoother(double sampleRate)
{
    // Range and time are copied before retime because retime computes the step and coefficients
    // from them.
    smoother_.rangeLow = minimum_;
    smoother_.rangeHigh = maximum_;
    smoother_.smootherTimeMs = smoothingTimeMs_;
    smoother_.retime(sampleRate);
    // Seeded from the current value so smoothing starts where the value is instead of jumping.
    smoother_.state = static_cast<double>(value());
    smoother_.lastOutput = smoother_.state;
}

// Only the coefficients change; the smoother's state and output are kept.
void PluginParameter::retimeSmoother(double sampleRate) { smoother_.retime(sampleRate); }

bool PluginParameter::smootherStep()
{
    // The target is read each sample, and the current value is written only when the smoother
    // moved.
    if (!smoother_.step(static_cast<double>(smoothingTarget()))) return false;
    storeFloat(current_, smoother_.state);
    return true;
}
