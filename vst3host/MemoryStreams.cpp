/*
 * Creates SDK memory streams for state round trips and copies their bytes back out;
 * streamWithBytes writes first and then rewinds, so a reader starts at the first byte.
 */
#include "MemoryStreams.h"

using namespace Steinberg;

namespace TarrowHost {

IPtr<MemoryStream> emptyStream() { return owned(new MemoryStream()); }

IPtr<MemoryStream> streamWithBytes(const ByteVector& bytes)
{
    IPtr<MemoryStream> stream = emptyStream();
    int32 written = 0;
    if (!bytes.empty()) {
        stream->write(const_cast<uint8_t*>(bytes.data()), static_cast<int32>(bytes.size()),
                      &written);
    }
    int64 position = 0;
    stream->seek(0, IBStream::kIBSeekSet, &position);
    return stream;
}

ByteVector bytesOf(MemoryStream& stream)
{
    const auto* data = reinterpret_cast<const uint8_t*>(stream.getData());
    const auto size = static_cast<size_t>(stream.getSize());
    // When the stream has no buffer, an empty vector results.
    return data != nullptr ? ByteVector(data, data + size) : ByteVector{};
}

}  // namespace TarrowHost
