// The description's XML reader (expat on Linux, XmlLite on Windows): both
// must give the same events, the same raw text spans and a line number for
// malformed input.
#include "uidescription/XmlParser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace VSTGUI;

namespace {

// Flattens the events to lines; consecutive text spans are merged into one
// (readers may split a run of text) and shown as the raw bytes they cover.
class Recorder : public xml::Handler {
public:
    // The recorder keeps only a reference to `text`, so the string must outlive it. Each test
    // builds it from a case's string that lives for the whole loop pass. Text spans are cut from
    // this string when they are flushed.
    explicit Recorder(const std::string& text) : document(text) {}

    // Pending text is flushed first, so text read before this tag is listed before its start line.
    // Attributes are appended in the order the reader passes them, as name=value: `<a x="1"
    // y='two'>` gives "start a x=1 y=two".
    void startElement(std::string_view name, const xml::Attribute* attributes,
                      size_t count) override
    {
        flushText();
        std::string line = "start ";
        line.append(name);
        for (size_t i = 0; i < count; ++i) {
            line += ' ';
            line.append(attributes[i].name);
            line += '=';
            line.append(attributes[i].value);
        }
        events.push_back(line);
    }
    void endElement() override
    {
        flushText();
        events.push_back("end");
    }
    // Only the first call of a run sets the begin; later calls move the end. Calls (3, 5) then (5,
    // 9) become one line covering bytes 3 to 9, including any gap between the calls.
    void text(size_t begin, size_t end) override
    {
        // A failed ASSERT in a void function returns from this function only. The parse goes on,
        // but the test is already marked failed.
        ASSERT_LE(begin, end);
        ASSERT_LE(end, document.size());
        if (!inText) textBegin = begin;
        textEnd = end;
        inText = true;
    }
    // This must be called after parsing, because a text run at the very end is only written out
    // here.
    std::vector<std::string> finish()
    {
        flushText();
        return events;
    }

private:
    // inText is cleared even when nothing was pending, so a new run always starts with a fresh
    // begin.
    void flushText()
    {
        if (inText) {
            std::string line = "text [";
            // The span is copied as raw bytes, so entities and CR LF appear exactly as they stand
            // in the document.
            line.append(document, textBegin, textEnd - textBegin);
            line += ']';
            events.push_back(std::move(line));
        }
        inText = false;
    }

    const std::string& document;
    std::vector<std::string> events;
    bool inText = false;
    size_t textBegin = 0, textEnd = 0;
};

}  // namespace

TEST(XmlReader, GivesElementsAttributesAndRawTextSpans)
{
    struct Case {
        const char* name;
        std::string xml;
        std::vector<std::string> events;
    };
    // Attribute values come out decoded (&amp; becomes &, &#65; becomes A), while element text
    // stays raw (&amp; kept, \r\n kept). The third case checks both in one document.
    const Case cases[] = {
        {"nested and empty elements, attributes in document order",
         R"(<a x="1" y='two'><b/><c z="3"></c></a>)",
         {"start a x=1 y=two", "start b", "end", "start c z=3", "end", "end"}},
        {"entities and UTF-8 in attribute values",
         "<a v=\"&amp;&lt;&quot;&#65;\xc3\xa9\"/>",
         {"start a v=&<\"A\xc3\xa9", "end"}},
        {"text with CR LF line ends and an entity, as raw bytes",
         "<a>\r\n<data k=\"a>b\">QUJD\r\nRU&amp;ZH</data>\r\n</a>",
         {"start a", "text [\r\n]", "start data k=a>b", "text [QUJD\r\nRU&amp;ZH]", "end",
          "text [\r\n]", "end"}},
        {"a declaration and a byte order mark",
         "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a><data>AB</data></a>",
         {"start a", "start data", "text [AB]", "end", "end"}},
        {"comments and processing instructions are no text",
         "<a><!-- note --><?pi x?><b/></a>",
         {"start a", "start b", "end", "end"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder(c.xml);
        std::string error;
        // ASSERT stops the test at the first case the reader rejects and prints its message.
        ASSERT_TRUE(xml::parseDocument(c.xml, recorder, error)) << error;
        EXPECT_EQ(recorder.finish(), c.events);
    }
}

TEST(XmlReader, RejectsMalformedInputWithTheLineOfTheFault)
{
    struct Case {
        const char* name;
        std::string xml;
        int line;  // 0: any line
    };
    const Case cases[] = {
        {"mismatched end tag", "<a>\n<b>\n</c></a>", 3},
        {"unquoted attribute", "<a>\n<b x=1/></a>", 2},
        {"unclosed elements", "<a>\n<b>\n", 0},
        {"not XML at all", "this is not xml", 1},
        {"two root elements", "<a/>\n<b/>", 2},
        {"text after the root", "<a/>\ntrailing", 2},
        {"undefined entity", "<a>\n\n<b v=\"&nope;\"/></a>", 3},
        {"truncated inside a tag", "<a><b x=\"1", 1},
        {"only a declaration", "<?xml version=\"1.0\"?>", 1},
        {"truncated inside the declaration", "\n<?xml version=", 0},
        {"truncated inside a comment", "<a>\n<!-- no end", 0},
        {"truncated inside character data", "<a>\n<![CDATA[ x", 0},
        {"truncated inside a character reference", "<a>&#", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder(c.xml);
        std::string error;
        // EXPECT rather than ASSERT, so the message checks below still run when the reader wrongly
        // accepts the input.
        EXPECT_FALSE(xml::parseDocument(c.xml, recorder, error));
        const std::string prefix = "XML error at line ";
        ASSERT_EQ(error.compare(0, prefix.size(), prefix), 0) << error;
        int line = std::atoi(error.c_str() + prefix.size());
        // atoi returns 0 when no digits follow, so a message without a line number fails here even
        // when any line is allowed.
        EXPECT_GE(line, 1) << error;
        if (c.line) {
            EXPECT_EQ(line, c.line) << error;
        }
        recorder.finish();
    }
}

// Every prefix of a document is either a whole document or malformed: the
// reader must end (no reader may loop at an unexpected end) and say where.
TEST(XmlReader, EndsWithALineNumberForEveryTruncation)
{
    // The document mixes LF and CR LF line ends and holds a comment, an entity, UTF-8 bytes and
    // base64 text. Its prefixes therefore end inside every kind of construct.
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<vstgui-ui-description version=\"1\">\r\n"
        "  <bitmaps>\n"
        "    <bitmap name=\"b\" path=\"x.png\"><data "
        "encoding=\"base64\">QUJD\nREVG</data></bitmap>\n"
        "  </bitmaps>\n"
        "  <!-- a comment -->\n"
        "  <template name=\"T\" size=\"10, 10\" title=\"a &amp; b \xc3\xa9\">\n"
        "    <view class=\"CView\" origin=\"0, 0\"/>\n"
        "  </template>\n"
        "</vstgui-ui-description>\n";
    // Lengths run from 0 (the empty string) to one short of the whole, so the full document itself
    // is never parsed here.
    for (size_t length = 0; length < document.size(); ++length) {
        SCOPED_TRACE(length);
        const std::string prefix = document.substr(0, length);
        Recorder recorder(prefix);
        std::string error;
        // Some prefixes are whole documents and parse without error. The prefix of length size() -
        // 1 is one: it lacks only the final newline. Only a failure's message is checked.
        if (!xml::parseDocument(prefix, recorder, error)) {
            const std::string expected = "XML error at line ";
            ASSERT_EQ(error.compare(0, expected.size(), expected), 0) << error;
            EXPECT_GE(std::atoi(error.c_str() + expected.size()), 1) << error;
        }
        // Flushing also applies the span range checks to any trailing text run.
        recorder.finish();
    }
}
