// The "-msg" and "-allmsg" listings over the real groups of the catalogue.
#include <gtest/gtest.h>

#include <string>

#include "CatalogueTestSupport.hpp"
#include "messaging/MessagePrinter.hpp"

namespace {

using namespace cattest;

struct Counted {
    int headings = 0;
    int rows = 0;
    std::u16string text;
};

Counted listing(bool allGroups) {
    MessageDictionary dictionary;
    ca::core::WideStream out;
    ca::messaging::printMessageListing(out, {&dictionary, allGroups});
    Counted c;
    c.text = out.str();
    std::size_t start = 0;
    while (start < c.text.size()) {
        std::size_t end = c.text.find(u'\n', start);
        if (end == std::u16string::npos) end = c.text.size();
        std::u16string_view line(c.text.data() + start, end - start);
        if (line.find(u"==========") != std::u16string_view::npos) {
            ++c.headings;
        } else if (!line.empty()) {
            ++c.rows;
        }
        start = end + 1;
    }
    return c;
}

TEST(Listing, PublicGroupsOnly) {
    Counted c = listing(false);
    EXPECT_EQ(c.headings, 21);
    EXPECT_EQ(c.rows, 996 - 18 - 20 - 6 - 6);  // without INTRN, CUSTOM, INTER and MINFO
    EXPECT_NE(c.text.find(u"Syntax errors"), std::u16string::npos);
    EXPECT_EQ(c.text.find(u"Internal and limit messages"), std::u16string::npos);
}

TEST(Listing, AllGroups) {
    Counted c = listing(true);
    EXPECT_EQ(c.headings, 25);
    EXPECT_EQ(c.rows, 996);
    EXPECT_NE(c.text.find(u"Internal and limit messages"), std::u16string::npos);
    EXPECT_NE(c.text.find(u"Too many messages; the rest of the messages for this file were dropped."), std::u16string::npos);
}

}  // namespace
