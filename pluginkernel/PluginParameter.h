#pragma once

#include "TaperLaws.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

class IParameterUpdateQueue;

// How a parameter's value behaves and is displayed. Kinds 0 and 1 are the
// continuous kinds: the only ones that smooth.
enum class ValueKind : uint32_t {
    SingleValue = 0,
    DoubleValue = 1,
    IntegerValue = 2,  // displayed without decimals
    StringList = 3,    // the value is an entry index
    MeterValue = 4,    // written by the kernel, read back once per block
    ReadOnlyValue = 5,
};

// Type of the kernel member a parameter writes its value into.
enum class BoundKind : int32_t {
    BoundFloat = 0,
    BoundDouble = 1,
    BoundInt = 2,
    BoundUInt = 3,
};

// Auxiliary data carried with a parameter; the kernel never reads it back.
struct ParameterAttribute {
    uint64_t value = 0;  // 8-byte slot; 32-bit patterns live in the low half
    uint32_t attributeId = 0;
};

// Glides a value towards a target, one sample per step. Range and time are
// copies taken when the parameter is registered: later changes of the
// parameter's range or smoothing time do not reach it.
struct ValueSmoother {
    static constexpr int32_t kOnePole = 1;  // any other kind is a linear ramp

    double coeffA = 0.0;
    double coeffB = 0.0;
    double state = 0.0;
    double lastOutput = 0.0;
    double rampStep = 0.0;
    double rangeLow = 0.0;
    double rangeHigh = 1.0;
    double smootherRate = 44100.0;
    double smootherTimeMs = 100.0;
    int32_t smootherKind = kOnePole;

    // Recomputes the coefficients for a sample rate from the stored copies.
    void retime(double sampleRate);
    // One step towards the target; true when a new value was produced, which
    // is then in `state`.
    bool step(double target);
};

// One parameter of the effect kernel.
//
// Lifecycle: the owner constructs it, configures it (smoothing, binding,
// display), then hands it to PluginBase::registerParameter, which owns it
// from then on. After registration only the value fields change.
//
// Threads: `current` and `smoothingTarget` are 32-bit floats read and written
// atomically, so the host's controller thread and the audio thread may store
// and read them concurrently. Everything else is fixed before registration,
// except the smoother and the bound variable, which only the audio thread
// touches afterwards.
//
// The value store never stores NaN: a NaN leaves the previous value in place,
// so a bad host value cannot poison the kernel. Conversions from normalized
// values go through the taper laws (TaperLaws.h) and always land in the
// range; a value stored directly as actual is taken as given.
class PluginParameter {
public:
    // Defaults every constructor starts from.
    static constexpr const char* kDefaultName = "ControlName";
    static constexpr const char* kDefaultUnits = "Units";
    // The entries of an on/off switch: a string list made from exactly this
    // text is a switch (entry 0 off, entry 1 on), which a format that knows
    // toggles shows as one; any other two-entry list is a choice.
    static constexpr const char* kSwitchListText = "SWITCH OFF,SWITCH ON";

    PluginParameter() = default;
    // Continuous (or integer, read-only) parameter; the value starts at the default.
    PluginParameter(int32_t controlId, std::string name, std::string units, ValueKind kind,
                    double minimum, double maximum, double defaultActual, TaperKind taper,
                    int32_t precision);
    // String list; `listText` holds the entries separated by commas. When
    // `defaultEntry` is not an entry, default and value stay at index 0.
    PluginParameter(int32_t controlId, std::string name, const std::string& listText,
                    const std::string& defaultEntry);
    PluginParameter(int32_t controlId, std::string name, std::vector<std::string> entries,
                    const std::string& defaultEntry);
    // Meter fed by the kernel through its bound variable.
    PluginParameter(int32_t controlId, std::string name, double attackMs, double releaseMs,
                    uint32_t meterMode, bool logScale);
    // Range 0..1, default 0.
    PluginParameter(int32_t controlId, std::string name, ValueKind kind);
    // Copy for the editor: identity, range, display and smoothing settings and
    // the current value. Display units are shown; the smoother, bound
    // variables, automation queue and attributes are not taken.
    PluginParameter(const PluginParameter& source);
    PluginParameter& operator=(const PluginParameter&) = delete;
    virtual ~PluginParameter() = default;

    // --- identity and range -------------------------------------------------
    int32_t controlId() const { return controlId_; }
    const std::string& name() const { return name_; }
    const std::string& units() const { return units_; }
    ValueKind valueKind() const { return valueKind_; }
    bool isContinuous() const { return static_cast<uint32_t>(valueKind_) <= 1; }
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    double defaultActual() const { return defaultActual_; }
    TaperKind taper() const { return taper_; }
    int32_t precision() const { return precision_; }
    const std::vector<std::string>& listEntries() const { return listEntries_; }
    const std::string& listText() const { return listText_; }
    bool isSwitch() const
    {
        return valueKind_ == ValueKind::StringList && listText_ == kSwitchListText;
    }

    // --- configuration, set by the owner before registration -----------------
    // Added after the first release: saved and published after the original
    // parameters (ParameterRow::appended).
    bool appended() const { return appended_; }
    void setAppended(bool appended) { appended_ = appended; }
    bool showUnits() const { return showUnits_; }
    void setShowUnits(bool show) { showUnits_ = show; }
    bool smoothingOn() const { return smoothingOn_; }
    void setSmoothingOn(bool on) { smoothingOn_ = on; }
    double smoothingTimeMs() const { return smoothingTimeMs_; }
    void setSmoothingTimeMs(double ms) { smoothingTimeMs_ = ms; }
    bool meterControl() const { return meterControl_; }
    void setMeterControl(bool meter) { meterControl_ = meter; }
    double meterAttackMs() const { return meterAttackMs_; }
    void setMeterAttackMs(double ms) { meterAttackMs_ = ms; }
    double meterReleaseMs() const { return meterReleaseMs_; }
    void setMeterReleaseMs(double ms) { meterReleaseMs_ = ms; }
    uint32_t meterMode() const { return meterMode_; }
    void setMeterMode(uint32_t mode) { meterMode_ = mode; }
    bool meterLogScale() const { return meterLogScale_; }
    void setMeterLogScale(bool logScale) { meterLogScale_ = logScale; }
    bool gainReductionMeter() const { return gainReductionMeter_; }
    void setGainReductionMeter(bool gainReduction) { gainReductionMeter_ = gainReduction; }
    // Sample-accurate automation source; set by the shell, not owned.
    IParameterUpdateQueue* automationQueue() const { return automationQueue_; }
    void setAutomationQueue(IParameterUpdateQueue* queue) { automationQueue_ = queue; }
    bool useAutomationQueue() const { return useAutomationQueue_; }
    void setUseAutomationQueue(bool use) { useAutomationQueue_ = use; }

    // --- values ---------------------------------------------------------------
    // The value store: narrows to float and writes the smoothing target when
    // the parameter is continuous and smooths, else the current value.
    void storeValue(double actual);
    float value() const { return current_.load(std::memory_order_relaxed); }
    float smoothingTarget() const { return smoothingTarget_.load(std::memory_order_relaxed); }
    // Pure conversion of a normalized value through the taper law (linear
    // without `applyTaper`); the result is in the range. A list takes the
    // index of the entry whose share of 0..1 holds the value, the entry a
    // host shows for it. Nothing is stored.
    double toActual(double normalized, bool applyTaper) const;
    // The inverse: an actual value (clamped to the range) to normalized 0..1.
    double toNormalized(double actual) const;
    // Converts and stores; returns the actual value before narrowing. A NaN
    // stores nothing and returns the current value.
    double setNormalized(double normalized, bool applyTaper, bool bypassSmoothing);
    double normalizedValue() const;
    double normalizedDefault() const;
    // Value text with `precision` decimals and units, or the list entry.
    std::string displayText() const;

    // --- string lists -----------------------------------------------------------
    // Index of the first entry equal to `entry`, -1 when none.
    int32_t entryIndex(const std::string& entry) const;
    // The entry, or the empty text when `index` is out of range.
    std::string entryAt(uint32_t index) const;
    void rebuildListText();

    // --- attributes -----------------------------------------------------------
    const ParameterAttribute* attribute(uint32_t attributeId) const;
    // Adds a copy unless an attribute with that id exists; returns the count.
    uint32_t setAttribute(uint32_t attributeId, const ParameterAttribute& attribute);

    // --- bound variable -------------------------------------------------------
    // Binds a kernel member (not owned) and writes the current value into it.
    void bindVariable(void* address, BoundKind kind);
    BoundKind boundKind() const { return boundKind_; }
    bool hasBoundVariable() const;
    // Writes the current value into the bound variable; false when none.
    // Inline (below): every refresh runs it for every parameter.
    bool writeBoundVariable();
    // Stores the bound variable's value (meters); false when none.
    bool readBoundVariable();

    // --- smoothing --------------------------------------------------------------
    // Copies range and smoothing time into the smoother, computes its
    // coefficients for `sampleRate` and starts it at the current value.
    void prepareSmoother(double sampleRate);
    // Recomputes the coefficients for a new rate from the smoother's copies.
    void retimeSmoother(double sampleRate);
    // One smoothing step; when it produced a value, that value is now current.
    bool smootherStep();
    const ValueSmoother& smoother() const { return smoother_; }

    // Stores `actual` as the current value, never as a smoothing target.
    void storeCurrent(double actual) { storeFloat(current_, actual); }

private:
    void parseListText(const std::string& listText);
    void adoptEntries(std::vector<std::string> entries, const std::string& defaultEntry);
    static void storeFloat(std::atomic<float>& slot, double value);
    double entryFor(double normalized) const;

    int32_t controlId_ = -1;
    std::string name_ = kDefaultName;
    std::string units_ = kDefaultUnits;
    ValueKind valueKind_ = ValueKind::DoubleValue;
    double minimum_ = 0.0;
    double maximum_ = 1.0;
    double defaultActual_ = 0.0;
    std::atomic<float> current_{0.0f};
    std::atomic<float> smoothingTarget_{0.0f};
    TaperKind taper_ = TaperKind::Linear;
    int32_t precision_ = 2;
    std::vector<std::string> listEntries_;
    std::string listText_;  // the entries joined with commas
    bool showUnits_ = true;
    bool appended_ = false;
    bool meterControl_ = false;
    double meterAttackMs_ = 10.0;
    double meterReleaseMs_ = 500.0;
    uint32_t meterMode_ = 2;
    bool meterLogScale_ = false;
    bool gainReductionMeter_ = false;
    bool smoothingOn_ = false;
    double smoothingTimeMs_ = 100.0;
    ValueSmoother smoother_;
    BoundKind boundKind_ = BoundKind::BoundFloat;
    IParameterUpdateQueue* automationQueue_ = nullptr;
    bool useAutomationQueue_ = true;
    // At most one is normally set; when several are, the first in the order
    // uint, int, float, double is the one read and written.
    uint32_t* boundUInt_ = nullptr;
    int32_t* boundInt_ = nullptr;
    float* boundFloat_ = nullptr;
    double* boundDouble_ = nullptr;
    std::map<uint32_t, ParameterAttribute> attributes_;
};

// Truncates towards zero into a 64-bit integer; NaN gives 0 and values beyond
// the range saturate, so a stray value can never trigger undefined behaviour.
// Inline: every refresh of an integer-bound parameter runs them on the audio thread.
inline int64_t truncateToInt64(double value)
{
    if (std::isnan(value)) return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit) return std::numeric_limits<int64_t>::max();
    if (value < -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}
// The same, saturated to 32 bits.
inline int32_t truncateToInt32(double value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(truncateToInt64(value),
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
// The low 32 bits of the 64-bit truncation, as a C cast chain would keep them.
inline uint32_t truncateToUInt32(double value)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(truncateToInt64(value)));
}

inline bool PluginParameter::writeBoundVariable()
{
    const float current = value();
    if (boundUInt_) {
        *boundUInt_ = truncateToUInt32(static_cast<double>(current));
    } else if (boundInt_) {
        *boundInt_ = truncateToInt32(static_cast<double>(current));
    } else if (boundFloat_) {
        *boundFloat_ = current;
    } else if (boundDouble_) {
        *boundDouble_ = static_cast<double>(current);
    } else {
        return false;
    }
    return true;
}
