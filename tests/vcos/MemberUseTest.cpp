// Method and property uses recorded by updateToAST.
#include "nameresolution/SymbolTable.hpp"
#include "nameresolution/SymbolTableEntry.hpp"
#include "vcos/VcosFixture.hpp"

namespace vlint_test {
namespace {

// Checks which accesses in a class body are recorded as uses of its properties and methods. The
// source mixes accesses through the object parameter with near misses: a copy of the object, a
// static method and a setter without a property. Uses parses a source, finds symbol table entries
// by name and turns the recorded nodes into short texts, so each test compares plain lists in
// order.
char const* const kShape = R"(classdef Shape
    properties
        Width
        Param
    end
    methods
        function obj = Shape(w)
            obj.Width = w;
        end
        function r = area(obj)
            r = obj.Width;
            obj.resize(2);
            resize(obj, 2);
            other = obj;
            other.Width;
            helper(obj);
        end
        function resize(obj, k)
            obj.Width = k;
        end
        function set.Width(obj, v)
        end
        function set.Nothing(obj, v)
        end
        function t(obj)
            s = Shape(1);
        end
    end
    methods (Static)
        function helper(obj)
            obj.Width;
            resize(obj, 1);
        end
    end
end
)";

struct Uses {
    explicit Uses(char const* src) : r(src) {}
    // Takes the first Identifier of that name in pre-order, which suits properties, as they are
    // declared ahead of the methods.
    ca::nameresolution::SymbolTableEntry const* symbol(std::u16string_view name) {
        return r.analysis->getSymbolTableImpl()->getSymbol(r.id(name));
    }
    // Goes by the Method nodes, because the first Identifier may be something else: resize is
    // called in area before it is defined, and Shape first names the class. Null if no method
    // matches.
    ca::nameresolution::SymbolTableEntry const* method(std::u16string_view name) {
        for (auto const* m : r.all<ca::astapi::Method>())
            if (m->getIdentifier().getNameText() == name)
                return r.analysis->getSymbolTableImpl()->getSymbol(m->getIdentifier());
        return nullptr;
    }
    // Kind names and texts of the recorded nodes.
    std::vector<std::string> describe(std::vector<ca::astapi::Node const*> const& nodes) {
        std::vector<std::string> out;
        for (auto const* n : nodes) {
            if (auto const* i = ca::astapi::nodeCast<ca::astapi::Identifier>(n))
                out.push_back("Identifier " + ca::text::toUtf8(i->getNameText()));
            else if (auto const* f = ca::astapi::nodeCast<ca::astapi::Field>(n))
                out.push_back("Field " + ca::text::toUtf8(std::u16string(f->getNameText())));
            else
                out.push_back("?");
        }
        return out;
    }
    ClassFile r;
};

using V = std::vector<std::string>;

TEST(MemberUse, DotsCallsConstructorAndAccessors) {
    Uses u(kShape);
    auto const* width = u.symbol(u"Width");
    ASSERT_NE(width, nullptr);
    // Constructor, area and resize; other.Width and the static method's dot are no uses.
    EXPECT_EQ(u.describe(u.r.vcos->getPropertyUses(width)), (V{"Field Width", "Field Width", "Field Width"}));
    // Asked about a property, getMethodUses reports as many nodes as getPropertyUses.
    EXPECT_EQ(u.r.vcos->getMethodUses(width).size(), 3u);
    auto const* resize = u.method(u"resize");
    // obj.resize(2) is recorded as a Field and resize(obj, 2) as an Identifier. The call inside
    // the static helper does not count, since its obj is an ordinary parameter.
    EXPECT_EQ(u.describe(u.r.vcos->getMethodUses(resize)), (V{"Field resize", "Identifier resize"}));
    // The setter is listed under its full name; set.Nothing matches no property and does not
    // appear.
    EXPECT_EQ(u.describe(u.r.vcos->getPropertyMethods(width)), (V{"Identifier set.Width"}));
    auto const* ctor = u.method(u"Shape");
    EXPECT_FALSE(u.r.vcos->getMethodUses(ctor).empty());  // the class name's occurrences
    // area does call helper(obj), but helper is static, so passing the object is no method use.
    EXPECT_TRUE(u.r.vcos->getMethodUses(u.method(u"helper")).empty());
}

TEST(MemberUse, TestParameters) {
    Uses u("classdef T\n    properties (TestParameter)\n        Param = {1, 2}\n    end\n    methods (Test)\n"
           "        function check(testCase, Param)\n            disp(Param);\n        end\n    end\n"
           "    methods\n        function other(obj, Param)\n            disp(Param);\n        end\n    end\nend\n");
    auto const* param = u.symbol(u"Param");
    // The two uses are the parameter of check and its occurrence in disp. The same pair in other
    // is left out, because that methods block lacks the Test attribute.
    EXPECT_EQ(u.describe(u.r.vcos->getPropertyUses(param)), (V{"Identifier Param", "Identifier Param"}));
}

TEST(MemberUse, NoClassNoUses) {
    Uses u("function f(x)\ny = x.a;\nend\n");
    EXPECT_TRUE(u.r.vcos->getPropertyUses(u.symbol(u"x")).empty());
    // A null symbol is accepted and yields an empty list.
    EXPECT_TRUE(u.r.vcos->getPropertyUses(nullptr).empty());
}

}  // namespace
}  // namespace vlint_test
