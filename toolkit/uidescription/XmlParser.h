#pragma once

// The XML reader under UIDescription, one implementation per platform
// (expat on Linux, XmlLite on Windows), both giving the same events for the
// same document.

#include <cstddef>
#include <string>
#include <string_view>

namespace VSTGUI::xml {

struct Attribute {
    std::string_view name;
    std::string_view value;
};

// Receives a document's elements in order. Names and values are UTF-8 and
// valid only during the call.
class Handler {
public:
    virtual ~Handler() = default;
    virtual void startElement(std::string_view name, const Attribute* attributes, size_t count) = 0;
    virtual void endElement() = 0;
    // Character data of the innermost open element lies in the document's
    // bytes [begin, end) (the raw bytes, before entities are expanded).
    // Consecutive calls may split one run of text.
    virtual void text(size_t begin, size_t end) = 0;
};

// Reads `document` (UTF-8, or any encoding its declaration names that the
// platform's reader knows). On malformed input returns false with `error`
// set to "XML error at line N: <reason>"; the handler may then have seen
// part of the document.
bool parseDocument(const std::string& document, Handler& handler, std::string& error);

}  // namespace VSTGUI::xml
