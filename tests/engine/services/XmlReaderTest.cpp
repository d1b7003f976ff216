// The XML reader the particle files and the promotion feed are read with: the tree it makes
// (tests/fixtures/xml/reader-cases.json, which the browser's reader is held to as well), and
// inputs nested deeper than any stack could walk.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/backends/pugixml/PugiXmlReader.h"
#include "engine/base/Json.h"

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
    const auto doc = reader.read(xmlBytesOf(text), nullptr);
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
