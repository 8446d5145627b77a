/*
 * Implements parseDocument on expat. A Context bundles the parser, the handler and a reused
 * attribute array, and is handed to expat as user data for three callbacks that forward element
 * starts, element ends and character data to the handler. The document is fed in slices, with the
 * last one marked final, and a failure is reported with expat's current line and error text.
 */
#include "XmlParser.h"

#include <expat.h>

#include <algorithm>
#include <vector>

namespace VSTGUI::xml {

namespace {

struct Context {
    XML_Parser parser;
    Handler& handler;
    std::vector<Attribute> attributes;
};

void start(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto* context = static_cast<Context*>(userData);
    context->attributes.clear();
    // Expat's array alternates name and value and ends with a null pointer; the views point into
    // expat's strings, so they last only for this callback.
    for (size_t i = 0; attributes[i]; i += 2)
        context->attributes.push_back({attributes[i], attributes[i + 1]});
    context->handler.startElement(name, context->attributes.data(), context->attributes.size());
}

void end(void* userData, const XML_Char*) { static_cast<Context*>(userData)->handler.endElement(); }

void text(void* userData, const XML_Char*, int)
{
    auto* context = static_cast<Context*>(userData);
    // The byte index and count describe the raw input, before entities are expanded, which is what
    // Handler::text expects; the decoded buffer expat passes in is ignored.
    auto begin = static_cast<size_t>(XML_GetCurrentByteIndex(context->parser));
    auto count = static_cast<size_t>(XML_GetCurrentByteCount(context->parser));
    context->handler.text(begin, begin + count);
}

}  // namespace

bool parseDocument(const std::string& document, Handler& handler, std::string& error)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) {
        error = "XML error at line 0: out of memory";
        return false;
    }
    Context context{parser, handler, {}};
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(parser, start, end);
    XML_SetCharacterDataHandler(parser, text);
    // Fed in slices so that expat's own buffer stays small.
    constexpr size_t kSlice = 64 * 1024;
    bool ok = true;
    for (size_t offset = 0; ok && offset < document.size(); offset += kSlice) {
        // For example, a 150 KiB document goes in as 64, 64 and 22 KiB, and only the third slice
        // is flagged as the last.
        size_t length = std::min(kSlice, document.size() - offset);
        bool last = offset + length == document.size();
        ok = XML_Parse(parser, document.data() + offset, static_cast<int>(length),
                       last ? XML_TRUE : XML_FALSE) != XML_STATUS_ERROR;
    }
    if (!ok)
        error = std::string("XML error at line ") +
                std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
                XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    return ok;
}

}  // namespace VSTGUI::xml
