// The XML reader on Windows: XmlLite, which ships with Windows (and Wine),
// so nothing is built or carried for it. The MinGW-w64 import libraries lack
// xmllite, so the one entry point is looked up at run time.
#include "XmlParser.h"

#include <windows.h>
#include <xmllite.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace VSTGUI::xml {

namespace {

// The document as a COM stream, read in place. COM interfaces have no
// virtual destructor by design: objects go through Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class MemoryStream final : public ISequentialStream {
public:
    MemoryStream(const char* bytes, size_t size) : data(bytes), remaining(size) {}
    virtual ~MemoryStream() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISequentialStream)) {
            *object = static_cast<ISequentialStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }  // lives on the stack
    HRESULT STDMETHODCALLTYPE Read(void* out, ULONG size, ULONG* read) override
    {
        ULONG count = static_cast<ULONG>(std::min<size_t>(size, remaining));
        std::copy_n(data, count, static_cast<char*>(out));
        data += count;
        remaining -= count;
        if (read) *read = count;
        return count < size ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }

private:
    const char* data;
    size_t remaining;
    ULONG references = 1;
};
#pragma GCC diagnostic pop

const HRESULT kInputEnd = static_cast<HRESULT>(MX_E_INPUTEND);
const HRESULT kSyntaxError = static_cast<HRESULT>(WC_E_SYNTAX);

using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

CreateReader createReaderFunction()
{
    static CreateReader function = [] {
        HMODULE module = LoadLibraryW(L"xmllite.dll");
        FARPROC found = module ? GetProcAddress(module, "CreateXmlReader") : nullptr;
        // Through void (*)(), the one cast between function types GCC accepts.
        return reinterpret_cast<CreateReader>(reinterpret_cast<void (*)()>(found));
    }();
    return function;
}

std::string narrow(const WCHAR* text, UINT length)
{
    if (!text || length == 0) return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr,
                                   nullptr);
    std::string out(static_cast<size_t>(std::max(size, 0)), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr,
                            nullptr);
    return out;
}

// Maps XmlLite's (line, column) positions back to byte offsets of the
// document: the reader counts lines as XML does (CR LF, CR and LF each end
// one) and columns in UTF-16 units from 1.
class ByteOffsets {
public:
    explicit ByteOffsets(const std::string& text) : document(text)
    {
        lineStarts.push_back(0);
        for (size_t i = 0; i < document.size(); ++i) {
            if (document[i] == '\r') {
                if (i + 1 < document.size() && document[i + 1] == '\n') ++i;
                lineStarts.push_back(i + 1);
            } else if (document[i] == '\n') {
                lineStarts.push_back(i + 1);
            }
        }
    }

    size_t offset(UINT line, UINT column) const
    {
        if (line == 0 || line > lineStarts.size()) return document.size();
        size_t at = lineStarts[line - 1];
        for (UINT units = 1; units < column && at < document.size();) {
            auto lead = static_cast<unsigned char>(document[at]);
            size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
            units += length == 4 ? 2 : 1;  // beyond the BMP: a surrogate pair
            at = std::min(document.size(), at + length);
        }
        return at;
    }

    // Just past the tag that holds byte `inside` (readers place an element
    // at its name): its closing '>', skipping quoted attribute values.
    size_t tagEnd(size_t inside) const
    {
        size_t at = inside;
        char quote = 0;
        for (; at < document.size(); ++at) {
            char c = document[at];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return at + 1;
            }
        }
        return document.size();
    }
    // Character data runs until the next markup.
    size_t textEnd(size_t begin) const
    {
        size_t end = document.find('<', begin);
        return end == std::string::npos ? document.size() : end;
    }

private:
    const std::string& document;
    std::vector<size_t> lineStarts;
};

std::string describe(HRESULT result)
{
    switch (static_cast<uint32_t>(result)) {
        case MX_E_INPUTEND:
            return "unexpected end of input";
        case MX_E_ENCODING:
        case MX_E_ENCODINGSWITCH:
        case MX_E_ENCODINGSIGNATURE:
            return "bad encoding";
        case WC_E_ELEMENTMATCH:
            return "mismatched tag";
        case WC_E_DTDPROHIBITED:
            return "document type declarations are not accepted";
        case WC_E_SYNTAX:
            return "syntax error";
        default: {
            char code[32];
            snprintf(code, sizeof code, "error 0x%08lx", static_cast<unsigned long>(result));
            return code;
        }
    }
}

void readerPosition(IXmlReader* reader, UINT& line, UINT& column)
{
    line = column = 0;
    reader->GetLineNumber(&line);
    reader->GetLinePosition(&column);
}

}  // namespace

// Wine's reader aborts the process (a failed assertion) when the input ends
// inside a leading declaration or processing instruction, or right after
// one. Such input is malformed anyway: it is refused before the reader sees
// it, at the line where it ends.
bool endsInLeadingInstruction(const std::string& document, std::string& error)
{
    std::string_view text(document);
    if (text.substr(0, 3) == "\xef\xbb\xbf") text.remove_prefix(3);
    if (text.substr(0, 2) != "<?") return false;
    size_t close = text.find("?>");
    if (close != std::string_view::npos && close + 2 < text.size()) return false;
    size_t lines = 1;
    for (size_t i = 0; i < document.size(); ++i)
        if (document[i] == '\n' ||
            (document[i] == '\r' && (i + 1 == document.size() || document[i + 1] != '\n')))
            ++lines;
    error = "XML error at line " + std::to_string(lines) + ": unexpected end of input";
    return true;
}

bool parseDocument(const std::string& document, Handler& handler, std::string& error)
{
    if (endsInLeadingInstruction(document, error)) return false;
    CreateReader create = createReaderFunction();
    IXmlReader* reader = nullptr;
    if (!create ||
        FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(&reader), nullptr))) {
        error = "XML error at line 0: XmlLite is not available";
        return false;
    }
    MemoryStream stream(document.data(), document.size());
    reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    HRESULT result = reader->SetInput(&stream);

    ByteOffsets offsets(document);
    std::vector<std::string> strings;  // names and values of one element
    std::vector<Attribute> attributes;
    size_t depth = 0;
    bool rootSeen = false;
    // Where the last tag ended: text runs from there. Text nodes' own
    // positions cannot be used, as readers differ in where they place them
    // (at the start on Windows, at the end in Wine).
    size_t markupEnd = 0;
    // Some readers (Wine's) report the last element again and again at an
    // unclosed end of input instead of failing; a node reported twice at the
    // same place means no progress.
    XmlNodeType type = XmlNodeType_None, lastType = XmlNodeType_None;
    UINT lastLine = 0, lastColumn = 0;
    // Every node takes at least one byte of input; more nodes than bytes
    // means a reader going round in circles.
    size_t nodesLeft = document.size() + 1;
    while (SUCCEEDED(result) && (result = reader->Read(&type)) == S_OK) {
        UINT line = 0, column = 0;
        readerPosition(reader, line, column);
        if ((type == lastType && line == lastLine && column == lastColumn &&
             type != XmlNodeType_None) ||
            nodesLeft-- == 0) {
            result = kInputEnd;
            break;
        }
        lastType = type;
        lastLine = line;
        lastColumn = column;
        // One root element, and after it only comments, instructions and
        // white space.
        if (depth == 0 && rootSeen &&
            (type == XmlNodeType_Element || type == XmlNodeType_Text ||
             type == XmlNodeType_CDATA)) {
            result = kSyntaxError;
            break;
        }
        if (type == XmlNodeType_Element) {
            rootSeen = true;
            const WCHAR* name = nullptr;
            UINT length = 0;
            reader->GetQualifiedName(&name, &length);
            std::string elementName = narrow(name, length);
            const bool empty = reader->IsEmptyElement();
            strings.clear();
            for (HRESULT more = reader->MoveToFirstAttribute(); more == S_OK;
                 more = reader->MoveToNextAttribute()) {
                if (reader->IsDefault()) continue;
                const WCHAR* attributeName = nullptr;
                const WCHAR* value = nullptr;
                UINT nameLength = 0, valueLength = 0;
                reader->GetQualifiedName(&attributeName, &nameLength);
                reader->GetValue(&value, &valueLength);
                strings.push_back(narrow(attributeName, nameLength));
                strings.push_back(narrow(value, valueLength));
            }
            reader->MoveToElement();
            attributes.clear();
            for (size_t i = 0; i + 1 < strings.size(); i += 2)
                attributes.push_back({strings[i], strings[i + 1]});
            markupEnd = offsets.tagEnd(offsets.offset(line, column));
            handler.startElement(elementName, attributes.data(), attributes.size());
            if (empty)
                handler.endElement();
            else
                ++depth;
        } else if (type == XmlNodeType_EndElement) {
            markupEnd = offsets.tagEnd(offsets.offset(line, column));
            if (depth > 0) --depth;
            handler.endElement();
        } else if ((type == XmlNodeType_Text || type == XmlNodeType_Whitespace) && depth > 0) {
            // Outside the root, white space is no character data (as in
            // expat). A comment inside text would fall into the span; the
            // description has none there.
            handler.text(markupEnd, offsets.textEnd(markupEnd));
        }
    }
    // The input ended inside an element, or held none, without the reader
    // saying so.
    if (SUCCEEDED(result) && (depth > 0 || !rootSeen)) result = kInputEnd;
    if (FAILED(result)) {
        UINT line = 0, column = 0;
        readerPosition(reader, line, column);
        if (line == 0) line = std::max(lastLine, 1u);
        error = "XML error at line " + std::to_string(line) + ": " + describe(result);
    }
    reader->Release();
    return SUCCEEDED(result);
}

}  // namespace VSTGUI::xml
