/*
 * Turns a CFontDesc into a cached DirectWrite text format, and lays out and measures single lines
 * with it. textFont() looks the description up by name, size and style in a mutex-guarded map. On
 * a miss it builds the font outside the lock with createFont(), which picks the requested family
 * or the first installed fallback, derives ascent and descent from the face's design metrics and
 * makes a non-wrapping format. Entries stay until releaseFonts(), registered as a factory release
 * hook, releases their formats. makeTextLayout() converts UTF-8 into a per-thread buffer and
 * builds a GDI-compatible layout, and measureLayout() reads its width and first baseline.
 */
#include "D2DText.h"

#include "D2DFactories.h"

#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace VSTGUI {

namespace {

// Families tried, in order, when the requested one is not installed: what
// Windows has by default, then what Wine and Linux desktops usually have.
constexpr const wchar_t* kFallbackFamilies[] = {L"Segoe UI", L"Tahoma", L"Arial", L"DejaVu Sans",
                                                L"Liberation Sans"};

// Without MB_ERR_INVALID_CHARS bad bytes are replaced rather than rejected; if the length query
// fails, `wide` is left empty.
void widen(const std::string& text, std::wstring& wide)
{
    wide.clear();
    if (text.empty()) return;
    int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) return;
    wide.resize(static_cast<size_t>(length));
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
}

std::wstring widen(const std::string& text)
{
    std::wstring wide;
    widen(text, wide);
    return wide;
}

// Returns an empty string when the conversion fails.
std::string narrow(const std::wstring& text)
{
    if (text.empty()) return {};
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                     nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(std::max(length, 0)), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                            length, nullptr, nullptr);
    return out;
}

using FontKey = std::tuple<std::string, double, int32_t>;

struct FontCache {
    std::mutex mutex;
    std::map<FontKey, std::unique_ptr<TextFont>> fonts;
};

FontCache& fontCache()
{
    static FontCache* cache = new FontCache;  // outlives every static destructor
    return *cache;
}

void releaseFonts()
{
    FontCache& cache = fontCache();
    std::lock_guard lock(cache.mutex);
    // TextFont has no destructor, so each format is released here before the entries go.
    for (auto& [key, font] : cache.fonts)
        if (font->format) font->format->Release();
    cache.fonts.clear();
}

// The installed family named `name`, or null.
IDWriteFontFamily* findFamily(IDWriteFontCollection* collection, const std::wstring& name)
{
    UINT32 index = 0;
    BOOL exists = FALSE;
    if (name.empty() || FAILED(collection->FindFamilyName(name.c_str(), &index, &exists)) ||
        !exists)
        return nullptr;
    IDWriteFontFamily* family = nullptr;
    if (FAILED(collection->GetFontFamily(index, &family))) return nullptr;
    return family;
}

std::unique_ptr<TextFont> createFont(IDWriteFactory* factory, const CFontDesc& desc)
{
    IDWriteFontCollection* collection = nullptr;
    if (FAILED(factory->GetSystemFontCollection(&collection, FALSE))) return nullptr;
    std::wstring familyName = widen(desc.getName());
    IDWriteFontFamily* family = findFamily(collection, familyName);
    // Fallbacks are tried only while no family has been found, and `familyName` ends as the family
    // actually chosen: a missing "Foo" with Segoe UI installed stores and formats Segoe UI.
    for (const wchar_t* fallback : kFallbackFamilies) {
        if (family) break;
        familyName = fallback;
        family = findFamily(collection, familyName);
    }
    collection->Release();
    if (!family) return nullptr;

    const DWRITE_FONT_WEIGHT weight =
        desc.getStyle() & kBoldFace ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL;
    const DWRITE_FONT_STYLE style =
        desc.getStyle() & kItalicFace ? DWRITE_FONT_STYLE_ITALIC : DWRITE_FONT_STYLE_NORMAL;
    auto font = std::make_unique<TextFont>();
    font->family = narrow(familyName);
    // A size of zero or less falls back to 12.
    const double size = desc.getSize() > 0 ? desc.getSize() : 12.;
    IDWriteFont* face = nullptr;
    if (SUCCEEDED(family->GetFirstMatchingFont(weight, DWRITE_FONT_STRETCH_NORMAL, style, &face))) {
        DWRITE_FONT_METRICS metrics{};
        face->GetMetrics(&metrics);
        face->Release();
        if (metrics.designUnitsPerEm > 0) {
            // Design units scale to pixels by size over units per em: an ascent of 1854 at 2048
            // per em and size 12 gives about 10.86.
            font->ascent = metrics.ascent * size / metrics.designUnitsPerEm;
            font->descent = metrics.descent * size / metrics.designUnitsPerEm;
        }
    }
    family->Release();
    if (FAILED(factory->CreateTextFormat(familyName.c_str(), nullptr, weight, style,
                                         DWRITE_FONT_STRETCH_NORMAL, static_cast<float>(size), L"",
                                         &font->format)))
        return nullptr;
    font->format->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP);
    // When no metrics were read, ascent and descent split the size 80/20: size 12 gives 9.6 and
    // 2.4.
    if (font->ascent + font->descent <= 0) {
        font->ascent = size * 0.8;
        font->descent = size * 0.2;
    }
    return font;
}

}  // namespace

const TextFont* textFont(const CFontDesc& desc)
{
    FontCache& cache = fontCache();
    FontKey key{desc.getName(), desc.getSize(), desc.getStyle()};
    {
        std::lock_guard lock(cache.mutex);
        auto found = cache.fonts.find(key);
        if (found != cache.fonts.end()) return found->second.get();
    }
    IDWriteFactory* factory = dwriteFactory();
    if (!factory) return nullptr;
    // Registered on each miss, before a font exists, so releasing the factories also empties this
    // cache.
    addD2DFactoryReleaseHook(releaseFonts);
    std::unique_ptr<TextFont> font = createFont(factory, desc);
    // Failures are not cached; the next call with the same key tries again.
    if (!font) return nullptr;
    std::lock_guard lock(cache.mutex);
    // Another thread may have made the same font meanwhile; keep the first.
    auto [entry, inserted] = cache.fonts.try_emplace(key, std::move(font));
    // When the key was already present, try_emplace leaves `font` untouched, so the losing format
    // is released here and the first one is returned.
    if (!inserted && font->format) font->format->Release();
    return entry->second.get();
}

IDWriteTextLayout* makeTextLayout(const TextFont& font, const std::string& text,
                                  const DWRITE_MATRIX* transform)
{
    IDWriteFactory* factory = dwriteFactory();
    if (!factory || !font.format) return nullptr;
    // Reused between calls: drawing text should not allocate once warm.
    thread_local std::wstring wide;
    widen(text, wide);
    IDWriteTextLayout* layout = nullptr;
    // A 1e6 box means no line breaks or clipping in practice; 1 pixel per DIP and the transform
    // set the pixel grid the glyphs snap to.
    if (FAILED(factory->CreateGdiCompatibleTextLayout(wide.data(), static_cast<UINT32>(wide.size()),
                                                      font.format, 1e6f, 1e6f, 1.f, transform,
                                                      FALSE, &layout)))
        return nullptr;
    return layout;
}

TextExtent measureLayout(IDWriteTextLayout* layout)
{
    TextExtent extent;
    DWRITE_TEXT_METRICS metrics{};
    if (SUCCEEDED(layout->GetMetrics(&metrics)))
        extent.width = metrics.widthIncludingTrailingWhitespace;
    DWRITE_LINE_METRICS line{};
    UINT32 lines = 0;
    // Only the first line is asked for; if that fails, the baseline stays 0.
    if (SUCCEEDED(layout->GetLineMetrics(&line, 1, &lines)) && lines >= 1)
        extent.baseline = line.baseline;
    return extent;
}

}  // namespace VSTGUI
