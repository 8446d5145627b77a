// PNG reading and writing with WIC, the Windows side of PngCodec.h.
#include "../PngCodec.h"

#include "D2DFactories.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace VSTGUI {

namespace {

// Owns one COM reference and releases it when the scope ends; out() hands the slot to a creating
// call and is used here only while the slot is empty.
template <typename T>
class ComScope {
public:
    ComScope() = default;
    ~ComScope()
    {
        if (pointer) pointer->Release();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    T* operator->() const { return pointer; }
    T* get() const { return pointer; }
    T** out() { return &pointer; }

private:
    T* pointer = nullptr;
};

// The 8-byte PNG file signature, checked before WIC is asked to decode anything.
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Keeps the pixel count well inside what 32-bit sides and size_t can hold.
constexpr UINT kMaxSide = 1u << 15;

// Rounded a × c / 255, the rounding the Linux reader uses, so that both
// platforms give the same words for the same file.
inline uint32_t multiplyAlpha(uint32_t alpha, uint32_t colour)
{
    // The +0x80 and the second shift divide by 255 with rounding: alpha 128 and colour 255 give
    // temp 32768, then (32768 + 128) >> 8 = 128; 255 × 255 stays 255.
    uint32_t temp = alpha * colour + 0x80;
    return (temp + (temp >> 8)) >> 8;
}

// Straight BGRA bytes (0xAARRGGBB words) to premultiplied words, in place.
void premultiply(uint32_t* words, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t word = words[i];
        const uint32_t alpha = word >> 24;
        // Opaque words need no change; fully transparent ones become 0, dropping their colour.
        if (alpha == 0xff) continue;
        if (alpha == 0) {
            words[i] = 0;
            continue;
        }
        // Each colour channel is scaled by alpha: 0x80FF0000 becomes 0x80800000.
        words[i] = (alpha << 24) | (multiplyAlpha(alpha, (word >> 16) & 0xff) << 16) |
                   (multiplyAlpha(alpha, (word >> 8) & 0xff) << 8) |
                   multiplyAlpha(alpha, word & 0xff);
    }
}

// Premultiplied words back to straight ones, as PNG stores them.
void unpremultiply(uint32_t* words, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t word = words[i];
        const uint32_t alpha = word >> 24;
        if (alpha == 0xff || alpha == 0) {
            if (alpha == 0) words[i] = 0;
            continue;
        }
        auto channel = [&](uint32_t shift) {
            // Adding alpha / 2 rounds the division: for 0x80800000, red is (128 × 255 + 64) / 128
            // = 255.
            uint32_t value = ((word >> shift) & 0xff) * 255 + alpha / 2;
            // Clamped because a channel above its alpha would come out above 255.
            return std::min<uint32_t>(value / alpha, 255);
        };
        words[i] = (alpha << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
}

bool decodeInto(IWICImagingFactory* factory, const void* data, size_t size, PixelBuffer& pixels)
{
    // The memory stream takes a DWORD length, so inputs of 4 GiB or more are refused.
    if (size > 0xffffffffu) return false;
    ComScope<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)),
                                            static_cast<DWORD>(size))))
        return false;
    // The PNG decoder only: the contract is PNG, whatever else WIC can read.
    ComScope<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.out())) ||
        FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)))
        return false;
    ComScope<IWICBitmapFrameDecode> frame;
    // Only the first frame is read.
    if (FAILED(decoder->GetFrame(0, frame.out()))) return false;
    UINT width = 0, height = 0;
    // Sides of 0, or above kMaxSide (32768), are refused, which keeps the pixel count at most
    // 2^30.
    if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 || width > kMaxSide ||
        height > kMaxSide)
        return false;
    // Straight alpha, premultiplied below with the Linux reader's rounding.
    ComScope<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0.,
                                     WICBitmapPaletteTypeCustom)))
        return false;
    pixels.width = static_cast<int32_t>(width);
    pixels.height = static_cast<int32_t>(height);
    // Width × height words with rows packed at 4 bytes a pixel, matching the converter's BGRA
    // output byte for byte.
    pixels.pixels.resize(static_cast<size_t>(width) * height);
    const UINT stride = width * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, static_cast<UINT>(pixels.pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(pixels.pixels.data()))))
        return false;
    premultiply(pixels.pixels.data(), pixels.pixels.size());
    return true;
}

}  // namespace

bool decodePng(const void* data, size_t size, PixelBuffer& pixels)
{
    // The output is reset first, so every failure leaves an empty buffer.
    pixels = PixelBuffer();
    // Null, short or non-PNG input is refused without touching WIC.
    if (data == nullptr || size < sizeof kSignature ||
        std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return false;
    IWICImagingFactory* factory = wicFactory();
    if (!factory) return false;
    if (!decodeInto(factory, data, size, pixels)) {
        pixels = PixelBuffer();
        return false;
    }
    return true;
}

bool encodePng(const PixelBuffer& pixels, std::vector<uint8_t>& png)
{
    png.clear();
    if (pixels.empty() || pixels.width <= 0 || pixels.height <= 0) return false;
    IWICImagingFactory* factory = wicFactory();
    if (!factory) return false;
    // A copy, because unpremultiply works in place and the input is const.
    std::vector<uint32_t> straight(pixels.pixels);
    unpremultiply(straight.data(), straight.size());

    ComScope<IStream> stream;
    // TRUE frees the stream's memory when its last reference goes, which ComScope releases on
    // return.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.out()))) return false;
    ComScope<IWICBitmapEncoder> encoder;
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)))
        return false;
    ComScope<IWICBitmapFrameEncode> frame;
    if (FAILED(encoder->CreateNewFrame(frame.out(), nullptr)) ||
        FAILED(frame->Initialize(nullptr)) ||
        FAILED(frame->SetSize(static_cast<UINT>(pixels.width), static_cast<UINT>(pixels.height))))
        return false;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // The frame may substitute the closest format it supports; anything but straight BGRA is
    // refused, because the words are written as they are.
    if (FAILED(frame->SetPixelFormat(&format)) ||
        !IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA))
        return false;
    const auto stride = static_cast<UINT>(pixels.width) * 4;
    if (FAILED(frame->WritePixels(static_cast<UINT>(pixels.height), stride,
                                  static_cast<UINT>(straight.size() * 4),
                                  reinterpret_cast<BYTE*>(straight.data()))) ||
        FAILED(frame->Commit()) || FAILED(encoder->Commit()))
        return false;

    STATSTG stat{};
    // Sizes above 2^31 − 1 are refused, so the length fits the ULONG read below.
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart > 0x7fffffff)
        return false;
    png.resize(static_cast<size_t>(stat.cbSize.QuadPart));
    LARGE_INTEGER origin{};
    ULONG read = 0;
    // Writing left the position at the end, so reading starts by seeking back to 0.
    if (FAILED(stream->Seek(origin, STREAM_SEEK_SET, nullptr)) ||
        FAILED(stream->Read(png.data(), static_cast<ULONG>(png.size()), &read)) ||
        read != png.size()) {
        // A failed or short read leaves `png` empty.
        png.clear();
        return false;
    }
    return true;
}

bool encodePngFile(const PixelBuffer& pixels, const std::string& path)
{
    std::vector<uint8_t> png;
    if (!encodePng(pixels, png)) return false;
    // The path is UTF-8; the system takes UTF-16.
    int length =
        MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    // An empty or unconvertible path fails here; invalid bytes are replaced, not rejected.
    if (length <= 0) return false;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(),
                        length);
    FILE* file = _wfopen(wide.c_str(), L"wb");
    if (!file) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose runs even after a short write, and its result counts because buffered bytes are
    // written at close.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace VSTGUI
