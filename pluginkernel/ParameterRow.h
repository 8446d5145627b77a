#pragma once

#include "PluginParameter.h"

#include <cstdint>

// One row of a kernel's parameter table: everything a parameter is, fixed
// at compile time, and the kernel member its value is written into.
// PluginBase::registerParameterTable turns a table of rows into registered
// parameters in row order, which is the order of the host's parameter list,
// the saved state and every preset: append new rows, never reorder.
//
// A row with kind StringList is a list: `listText` holds its entries
// separated by commas (PluginParameter::kSwitchListText makes an on/off
// switch) and `defaultEntry` names the default one; the range, taper,
// precision, units and smoothing fields are not read. Any other kind uses
// those fields and ignores the list ones. Meters are not table rows: a kernel
// registers them with registerParameter.
//
// At most one bound member is set; a row with none is stored and saved but
// reaches no kernel member. The bound member receives the value at each
// refresh of the bound variables (PluginBase::refreshBoundVariables), so the
// frame routine reads plain members, never the value store.
//
// Rows are meant for designated initialisers; the fields a row leaves out
// keep the defaults below, which are PluginParameter's own.
template <class Kernel>
struct ParameterRow {
    int32_t controlId = -1;
    const char* name = PluginParameter::kDefaultName;
    const char* units = "";
    ValueKind kind = ValueKind::DoubleValue;
    double minimum = 0.0;
    double maximum = 1.0;
    double defaultValue = 0.0;  // an actual value, inside the range
    TaperKind taper = TaperKind::Linear;
    int32_t precision = 2;  // decimals shown
    const char* listText = nullptr;
    const char* defaultEntry = nullptr;
    double Kernel::*boundDouble = nullptr;
    int32_t Kernel::*boundInt = nullptr;
    // Smoothing runs only when the kernel calls advanceParameterValues once
    // per frame; the time is the smoother's, in ms.
    bool smoothing = false;
    double smoothingTimeMs = 100.0;
    // A parameter added after the plug-in was first released: its value is
    // saved after everything an earlier state holds, and LV2 publishes it
    // after every port an earlier release had, so stored projects and port
    // indices keep meaning what they meant. Append such rows at the end.
    bool appended = false;
    // Glide: above 0, a bound double member does not step to a new value at
    // a refresh but moves there in equal steps over this many ms, one step
    // per frame of the base's frame loop. A refresh a reset or a loaded state
    // asks for still sets it at once. 0: the member steps (the default).
    double glideMs = 0.0;
};
