/*
 * Renders a plug-in factory's description as moduleinfo JSON text by hand, using an ostringstream
 * and small escaping helpers. moduleInfoJson writes the module and factory fields, then calls
 * writeClass for each class index. writeClass prefers the extended record from IPluginFactory2 and
 * falls back to the basic one. Fixed-size char fields pass through field, which stops at the first
 * zero, before quoted escapes them.
 */
#include "ModuleInfo.h"

#include "pluginterfaces/base/funknown.h"

#include <cstdio>
#include <sstream>
#include <string_view>

namespace TarrowHost {

using namespace Steinberg;

namespace {

std::string quoted(std::string_view text)
{
    std::string result = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            result += '\\';
            result += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", static_cast<unsigned>(c));
            result += escape;
        } else {
            result += c;
        }
    }
    return result + "\"";
}

// Text fields of the SDK's info records are zero-terminated within their size.
template <size_t Size>
std::string_view field(const char8 (&text)[Size])
{
    // Without a zero, the whole array is taken, so reading never runs past Size.
    size_t length = 0;
    while (length < Size && text[length] != 0) ++length;
    return {text, length};
}

// Splits at each '|' into a JSON array: "Fx|Delay" gives ["Fx", "Delay"], an empty string gives
// [], and a trailing bar adds no empty entry.
std::string subCategoryList(std::string_view categories)
{
    std::string list = "[";
    size_t start = 0;
    while (start < categories.size()) {
        size_t bar = categories.find('|', start);
        if (bar == std::string_view::npos) bar = categories.size();
        if (list.size() > 1) list += ", ";
        list += quoted(categories.substr(start, bar - start));
        start = bar + 1;
    }
    return list + "]";
}

std::string flag(bool value) { return value ? "true" : "false"; }

void writeClass(std::ostringstream& out, IPluginFactory& factory, int32 index,
                std::string_view factoryVendor)
{
    PClassInfo2 info;
    FUnknownPtr<IPluginFactory2> factory2(&factory);
    // This falls back when the factory lacks IPluginFactory2 or refuses the index. The basic
    // record has no vendor, version, SDK version or sub-categories, so those come out empty and
    // the class flags are 0.
    if (!factory2 || factory2->getClassInfo2(index, &info) != kResultOk) {
        PClassInfo basic;
        factory.getClassInfo(index, &basic);
        info = PClassInfo2(basic.cid, basic.cardinality, basic.category, basic.name, 0, "", "", "",
                           "");
    }
    // Room for 32 hex digits plus the terminating zero.
    char classId[33] = {};
    FUID::fromTUID(info.cid).toString(classId);
    const std::string_view vendor = field(info.vendor).empty() ? factoryVendor : field(info.vendor);
    out << "    {\n"
        << "      \"CID\": " << quoted(classId) << ",\n"
        << "      \"Category\": " << quoted(field(info.category)) << ",\n"
        << "      \"Name\": " << quoted(field(info.name)) << ",\n"
        << "      \"Vendor\": " << quoted(vendor) << ",\n"
        << "      \"Version\": " << quoted(field(info.version)) << ",\n"
        << "      \"SDKVersion\": " << quoted(field(info.sdkVersion)) << ",\n"
        << "      \"Sub Categories\": " << subCategoryList(field(info.subCategories)) << ",\n"
        << "      \"Class Flags\": " << info.classFlags << ",\n"
        << "      \"Cardinality\": " << info.cardinality << ",\n"
        << "      \"Snapshots\": []\n"
        << "    }";
}

}  // namespace

std::string moduleInfoJson(IPluginFactory& factory, const std::string& moduleName,
                           const std::string& moduleVersion)
{
    PFactoryInfo factoryInfo;
    factory.getFactoryInfo(&factoryInfo);
    std::ostringstream out;
    out << "{\n"
        << "  \"Name\": " << quoted(moduleName) << ",\n"
        << "  \"Version\": " << quoted(moduleVersion) << ",\n"
        << "  \"Factory Info\": {\n"
        << "    \"Vendor\": " << quoted(field(factoryInfo.vendor)) << ",\n"
        << "    \"URL\": " << quoted(field(factoryInfo.url)) << ",\n"
        << "    \"E-Mail\": " << quoted(field(factoryInfo.email)) << ",\n"
        << "    \"Flags\": {\n"
        << "      \"Unicode\": " << flag(factoryInfo.flags & PFactoryInfo::kUnicode) << ",\n"
        << "      \"Classes Discardable\": "
        << flag(factoryInfo.flags & PFactoryInfo::kClassesDiscardable) << ",\n"
        << "      \"Component Non Discardable\": "
        << flag(factoryInfo.flags & PFactoryInfo::kComponentNonDiscardable) << "\n"
        << "    }\n"
        << "  },\n"
        << "  \"Compatibility\": [],\n"
        << "  \"Classes\": [";
    const int32 classCount = factory.countClasses();
    for (int32 index = 0; index < classCount; ++index) {
        // The separator goes before each entry, so the last one has no trailing comma.
        out << (index == 0 ? "\n" : ",\n");
        writeClass(out, factory, index, field(factoryInfo.vendor));
    }
    // An empty class list closes on the same line as the bracket, giving "Classes": [].
    out << (classCount > 0 ? "\n  ]\n" : "]\n") << "}\n";
    return out.str();
}

}  // namespace TarrowHost
