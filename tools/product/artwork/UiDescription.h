#pragma once

// The editor's UI description: an XML document in the VSTGUI 4 UI-description
// format (version 1) that names every colour, gradient, bitmap, control tag
// and template of the editor, with the pictures embedded as base64 PNG.

#include "Artwork.h"

#include <string>
#include <vector>

namespace artwork {

// The whole document for these pictures (which must be those of
// `paintPictures`, in its order).
std::string writeUiDescription(const std::vector<Picture>& pictures);

}  // namespace artwork
