// The XML reader the particle files and the promotion feed are read with: the tree it makes
// (tests/fixtures/xml/reader-cases.json, which the browser's reader is held to as well), the
// limits it reads within (counted on the bytes before any tree is built), and inputs nested
// deeper than any stack could walk.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backends/pugixml/PugiXmlReader.h"
#include "engine/base/Json.h"
#include "engine/base/XmlScan.h"

namespace {

std::span<const uint8_t> xmlBytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// name(children) for an element, a JSON string for a text node: the fixture's notation.
std::string shape(engine::XmlNode node) {
    if (!node.isElement()) return engine::Json(std::string(node.text())).dump();
    std::string children;
    for (engine::XmlNode c = node.firstChild(); c; c = c.nextSibling())
        children += (children.empty() ? "" : ",") + shape(c);
    return std::string(node.name()) + "(" + children + ")";
}

TEST(XmlReaderTest, MakesTheTreeOfEveryCase) {
    std::ifstream file(KD_TEST_FIXTURES_DIR "/xml/reader-cases.json");
    ASSERT_TRUE(file) << "the fixture is missing";
    std::stringstream text;
    text << file.rdbuf();
    const engine::Json cases = engine::Json::parse(text.str()).at("cases");
    ASSERT_FALSE(cases.empty());
    engine::PugiXmlReader reader;
    for (const engine::Json& c : cases) {
        SCOPED_TRACE(c.at("name").get<std::string>());
        engine::XmlError error;
        const auto doc = reader.read(xmlBytesOf(c.at("xml").get<std::string>()), &error);
        if (c.contains("error")) {
            EXPECT_FALSE(doc);
            EXPECT_FALSE(error.description.empty());
            EXPECT_TRUE(error.offset.has_value());
            continue;
        }
        ASSERT_TRUE(doc) << error.description;
        std::string top;
        for (engine::XmlNode n = doc->root().firstChild(); n; n = n.nextSibling())
            top += (top.empty() ? "" : ",") + shape(n);
        EXPECT_EQ(top, c.at("tree").get<std::string>());
    }
}

// The count of the first look is the tree's for every document that parses, whatever markup
// holds the characters of other markup.
TEST(XmlReaderTest, TheFirstLookCountsTheNodesAndDepthOfTheTree) {
    std::ifstream file(KD_TEST_FIXTURES_DIR "/xml/reader-cases.json");
    std::stringstream fixture;
    fixture << file.rdbuf();
    std::vector<std::string> documents;
    const engine::Json parsed = engine::Json::parse(fixture.str());
    for (const engine::Json& c : parsed.at("cases"))
        if (!c.contains("error")) documents.push_back(c.at("xml").get<std::string>());
    documents.insert(documents.end(),
                     {"<a><!-- <b><c/> --><d x='>' y=\"/>\"/><![CDATA[<e>]]></a>",
                      "<!DOCTYPE a [<!ENTITY e \"<b>\"> <!-- ]> --> <?pi > ?>]><a>&amp;<f/></a>",
                      "<?xml version='1.0'?>\n<a>\n  <b>\n    <c>deep</c>\n  </b>\n</a>\n",
                      "<a><b/><b></b><b>t</b>  <b />\t</a>", "\xef\xbb\xbf<a>x</a>"});
    const engine::PugiXmlReader reader;
    for (const std::string& text : documents) {
        SCOPED_TRACE(text);
        const auto doc = reader.read(xmlBytesOf(text), nullptr);
        ASSERT_TRUE(doc);
        const engine::XmlScan scan = engine::scanXml(xmlBytesOf(text), 1000, 1000);
        EXPECT_TRUE(scan.withinLimits);
        EXPECT_EQ(scan.nodes, doc->size() - 1);
    }
    // Depth, and wide encodings (pugixml reads them by their first bytes too).
    EXPECT_EQ(engine::scanXml(xmlBytesOf("<a><b><c/></b><d/></a>"), 9, 9).depth, 2u);
    const std::string wide[] = {std::string("\xff\xfe<\0a\0>\0x\0<\0/\0a\0>\0", 18),
                                std::string("\0<\0a\0>\0x\0<\0/\0a\0>", 16)};
    for (const std::string& text : wide) {
        const auto doc = reader.read(xmlBytesOf(text), nullptr);
        ASSERT_TRUE(doc);
        EXPECT_EQ(engine::scanXml(xmlBytesOf(text), 9, 9).nodes, doc->size() - 1);
        EXPECT_EQ(engine::scanXml(xmlBytesOf(text), 9, 9).nodes, 2u);
    }
}

TEST(XmlReaderTest, InputPastTheLimitsIsRefusedBeforeATreeIsBuilt) {
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    struct Case {
        std::string what, xml;
        engine::XmlLimits limits;
        const char* problem;  // null: it reads
    };
    const Case cases[] = {
        {"bytes at the limit", "<a>1234</a>", {11, 9, 9}, nullptr},
        {"a byte over", "<a>12345</a>", {11, 9, 9}, "12 bytes, over the limit of 11"},
        {"nodes at the limit", "<a><b/>t<c>u</c></a>", {99, 5, 9}, nullptr},
        {"a node over", "<a><b/>t<c>u</c><d/></a>", {99, 5, 9}, "more than 5 nodes"},
        {"depth at the limit", "<a><b><c/></b></a>", {99, 9, 3}, nullptr},
        {"a level over",
         "<a><b><c><d/></c></b></a>",
         {99, 9, 3},
         "elements nested more than 3 deep"},
        {"an 8 MiB feed of empty elements",
         "<xml><l>" + repeat("<a/>", 2097146) + "</l></xml>",
         {},
         "more than 100000 nodes"},
        {"text between empty elements",
         "<l>" + repeat("<a/>x", 60000) + "</l>",
         {},
         "more than 100000 nodes"},
    };
    const engine::PugiXmlReader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::XmlError error;
        const auto doc = reader.read(xmlBytesOf(c.xml), c.limits, &error);
        if (!c.problem) {
            EXPECT_TRUE(doc) << error.description;
            continue;
        }
        EXPECT_FALSE(doc);
        EXPECT_TRUE(error.overLimit);
        EXPECT_EQ(error.description, c.problem);
    }
}

// The n-th node of a tree in document order (1-based), as the first look counts them.
engine::XmlNode nodeAt(const engine::XmlDocument& doc, size_t n) {
    std::vector<engine::XmlNode> stack;
    for (engine::XmlNode c = doc.root().firstChild(); c; c = c.nextSibling())
        stack.insert(stack.begin(), c);
    while (!stack.empty()) {
        const engine::XmlNode node = stack.back();
        stack.pop_back();
        if (--n == 0) return node;
        std::vector<engine::XmlNode> children;
        for (engine::XmlNode c = node.firstChild(); c; c = c.nextSibling())
            children.push_back(c);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return {};
}

// A large document read in pieces (the page's way): each piece is a document of its own, and
// the element's children of all pieces in turn are the whole document's.
TEST(XmlReaderTest, APieceEachTimeMakesTheSameTreeAsTheWhole) {
    std::string games;
    for (int i = 0; i < 40; ++i)
        games += "<game n='" + std::to_string(i) + "'><name>G" + std::to_string(i) +
                 "</name></game>" + (i % 7 == 0 ? "<!-- <game> -->loose text" : "\n  ") +
                 (i % 11 == 0 ? "<![CDATA[<game>]]>" : "");
    const std::string documents[] = {
        "<?xml version='1.0'?><!DOCTYPE xml [<!ENTITY a 'b'>]><xml><before>x</before><list>" +
            games + "</list><after/></xml>\n",
        "<plist><dict>" + games + "</dict></plist>",
        "<a><b><c>" + games + "</c></b></a>",
    };
    const engine::PugiXmlReader reader;
    for (const std::string& text : documents) {
        SCOPED_TRACE(text.substr(0, 60));
        const auto whole = reader.read(xmlBytesOf(text), nullptr);
        ASSERT_TRUE(whole);
        const engine::XmlPieces pieces = engine::cutXml(xmlBytesOf(text), 1000, 64, 100);
        ASSERT_TRUE(pieces.scan.withinLimits);
        ASSERT_GE(pieces.cuts.size(), 4u) << "cut into several pieces";
        EXPECT_EQ(pieces.cuts.front(), pieces.contentStart);
        EXPECT_EQ(pieces.cuts.back(), pieces.contentEnd);
        const engine::XmlNode element = nodeAt(*whole, pieces.elementIndex);
        ASSERT_TRUE(element.isElement());
        EXPECT_EQ(element.name(), pieces.elementName);
        std::string joined;
        for (size_t k = 0; k + 1 < pieces.cuts.size(); ++k) {
            const std::string piece =
                text.substr(0, pieces.contentStart) +
                text.substr(pieces.cuts[k], pieces.cuts[k + 1] - pieces.cuts[k]) +
                text.substr(pieces.contentEnd);
            const auto doc = reader.read(xmlBytesOf(piece), nullptr);
            ASSERT_TRUE(doc) << piece;
            const engine::XmlNode same = nodeAt(*doc, pieces.elementIndex);
            ASSERT_EQ(same.name(), pieces.elementName);
            for (engine::XmlNode c = same.firstChild(); c; c = c.nextSibling())
                joined += (joined.empty() ? "" : ",") + shape(c);
        }
        std::string expected;
        for (engine::XmlNode c = element.firstChild(); c; c = c.nextSibling())
            expected += (expected.empty() ? "" : ",") + shape(c);
        EXPECT_EQ(joined, expected);
    }
    // Nothing to cut: one element of the bulk has no siblings to cut between.
    EXPECT_TRUE(engine::cutXml(xmlBytesOf("<a><b>" + games + "</b></a>"), 1000, 64, 100 * 1000)
                    .cuts.empty());
    EXPECT_TRUE(engine::cutXml(xmlBytesOf("<a><b/></a>"), 1000, 64, 1).cuts.empty());
}

TEST(XmlReaderTest, LooksUpByNameAndReadsTheFirstTextChild) {
    engine::PugiXmlReader reader;
    const auto doc =
        reader.read(xmlBytesOf("<r><k>a<i/>b</k><x/><k><i/></k>tail<k>c</k></r>"), nullptr);
    ASSERT_TRUE(doc);
    const engine::XmlNode r = doc->root().child("r");
    const engine::XmlNode first = r.child("k");
    EXPECT_EQ(first.text(), "a");                  // not "ab": the first text child
    EXPECT_EQ(first.nextSibling().name(), "x");    // any kind
    EXPECT_EQ(first.nextSibling("k").text(), "");  // an element without text
    const engine::XmlNode tail = first.nextSibling("k").nextSibling();
    EXPECT_FALSE(tail.isElement());
    EXPECT_EQ(tail.text(), "tail");  // a text node's own
    EXPECT_EQ(tail.name(), "");
    EXPECT_EQ(tail.nextSibling("k").text(), "c");
    EXPECT_FALSE(tail.nextSibling("k").nextSibling());
    EXPECT_FALSE(r.child("missing").child("deeper").text().size());  // null nodes chain
    EXPECT_FALSE(doc->root().nextSibling());
}

TEST(XmlReaderTest, ReadsAndFreesADocumentNestedTooDeeplyForAnyStack) {
    constexpr int kDepth = 300000;  // millions of stack bytes if anything recursed per level
    std::string text;
    for (int i = 0; i < kDepth; ++i)
        text += "<a>";
    text += "deep";
    for (int i = 0; i < kDepth; ++i)
        text += "</a>";
    engine::PugiXmlReader reader;
    const engine::XmlLimits deepEnough{size_t{8} << 20, kDepth + 1, kDepth};
    const auto doc = reader.read(xmlBytesOf(text), deepEnough, nullptr);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->size(), static_cast<size_t>(kDepth) + 2);  // document, elements, text
    engine::XmlNode n = doc->root();
    int depth = 0;
    while (n.child("a")) {
        n = n.child("a");
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    EXPECT_EQ(n.text(), "deep");  // and the document is freed as it goes out of scope
}

}  // namespace
