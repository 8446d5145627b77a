#pragma once

// The editor's pictures: which exist, at which sizes, and how each is painted.

#include "Painters.h"

#include <cstdint>
#include <string>
#include <vector>

namespace artwork {

// One bitmap of the UI description. Multi-frame pictures stack their frames
// vertically, so the PNG is frameWidth × (frameHeight × frames) pixels.
struct Picture {
    std::string name;      // the bitmap's name in the description
    std::string fileName;  // file under resources/images/
    int frameWidth;
    int frameHeight;
    int frames;
    std::vector<std::uint8_t> png;

    int pixelHeight() const { return frameHeight * frames; }
};

// Every picture the description lists, in the order it lists them.
std::vector<Picture> paintPictures(const AboutText& about);

// The About text for a product version such as "1.0.0", its vendor's name and
// contact address (a mailto: URL, shown as the address alone): the build's
// TARROW_VERSION, TARROW_VENDOR_NAME and TARROW_VENDOR_EMAIL, as the plug-in
// states them to hosts.
AboutText aboutText(const std::string& version, const std::string& vendor,
                    const std::string& contactAddress);

}  // namespace artwork
