#pragma once

// A small XML text parsed in place, for tests of the element readers:
//     orvane_test::XmlFragment xml(R"(<node x="1"><child/></node>)");
//     const TiXmlElement* node = xml.Root();

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <string>

namespace orvane_test {

class XmlFragment {
public:
    explicit XmlFragment(const std::string& text) {
        document.Parse(text.c_str());
        EXPECT_FALSE(document.Error()) << document.ErrorDesc() << " in: " << text;
    }

    // The document's root element; null when the text does not parse.
    const TiXmlElement* Root() const { return document.RootElement(); }

    const TiXmlDocument& Document() const { return document; }

private:
    TiXmlDocument document;
};

} // namespace orvane_test
