// tarrow-artwork: paints every picture of the editor and writes them, with the
// UI description that embeds them, into a resources folder:
//   tarrow-artwork <resources folder>
// gives <folder>/images/*.png and <folder>/PluginGUI.uidesc.

#include "Artwork.h"
#include "UiDescription.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Binary mode keeps the bytes unchanged and truncation drops any older, longer file. The result is
// the stream state right after writing, so it is false when the file cannot be opened or the write
// fails.
bool writeFile(const std::filesystem::path& path, const char* data, std::size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(data, static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit code 2 marks a usage error; 1 marks a failure to create or write files.
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarrow-artwork <resources folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // This also creates the resources folder itself if needed, and an existing folder is not an
    // error. The error_code overload reports failure through `error` instead of throwing.
    std::filesystem::create_directories(folder / "images", error);
    if (error) {
        std::fprintf(stderr, "tarrow-artwork: cannot create %s\n", (folder / "images").c_str());
        return 1;
    }

    // The about text is built from compile-time macros and painted along with the other pictures,
    // so it ends up among the written images.
    const auto pictures = artwork::paintPictures(
        artwork::aboutText(TARROW_VERSION, TARROW_VENDOR_NAME, TARROW_VENDOR_EMAIL));
    // The loop stops at the first picture that cannot be written; pictures already written stay on
    // disk.
    for (const artwork::Picture& picture : pictures) {
        const auto path = folder / "images" / picture.fileName;
        if (!writeFile(path, reinterpret_cast<const char*>(picture.png.data()),
                       picture.png.size())) {
            std::fprintf(stderr, "tarrow-artwork: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // The description is built from the same pictures that were just written, and is written only
    // once every image has succeeded.
    const std::string description = artwork::writeUiDescription(pictures);
    const auto path = folder / "PluginGUI.uidesc";
    if (!writeFile(path, description.data(), description.size())) {
        std::fprintf(stderr, "tarrow-artwork: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("tarrow-artwork: %zu pictures and %s (%zu bytes)\n", pictures.size(), path.c_str(),
                description.size());
    return 0;
}
