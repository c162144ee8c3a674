// Handle/value classification, derivation and attribute queries, without a host and over a fake query.
#include "vcos/TestClassLists.hpp"
#include "vcos/VcosAnalyzer.hpp"
#include "vcos/VcosFixture.hpp"

namespace vlint_test {
namespace {

using ca::vcos::HandleClass;
using ca::vcos::Unknown;
using ca::vcos::ValueClass;

// Checks the classification, derivation and attribute answers for small class sources, first with
// no host, then over table answers from FakeQuery, and last on a VcosAnalyzer made directly. A
// ClassFile gives two views of the same class, the syntax Classdef and the core tree's CLASSDEF
// node; coreClassdef finds the second by walking the root's next chain, and both must give equal
// answers. Superclass facts come from one query that is made on the first question and then
// reused, so several tests count calls on the shared FakeQuery.
TreeNode const* coreClassdef(ClassFile const& r) {
    for (TreeNode const* s = r.engine.getTreeRoot(); !ca::core::isNull(s); s = s->next)
        if (s->is(TKIND::CLASSDEF)) return s;
    return nullptr;
}

TEST(ClassQuery, WithoutHost) {
    {
        ClassFile r("classdef A < B\nend\n");
        // Without a host nothing is known about B, which might itself derive from handle, so A is
        // neither handle nor value class.
        EXPECT_EQ(r.vcos->getHandleValueClassification(r.classdef()), Unknown);
        EXPECT_EQ(r.vcos->getHandleValueClassification(coreClassdef(r)), Unknown);
        // B is named in the classdef line itself, so this derivation holds even though B was never
        // found.
        EXPECT_TRUE(r.vcos->isDerivedFrom(r.classdef(), u"B"));
        EXPECT_TRUE(r.vcos->isDerivedFrom(coreClassdef(r), u"B"));
        EXPECT_FALSE(r.vcos->isDerivedFrom(r.classdef(), u"handle"));
        // Not the negation of isDerivedFrom: both are false while the superclasses are unknown. A
        // caller needs a true from one of them before it relies on either answer.
        EXPECT_FALSE(r.vcos->isNotDerivedFrom(r.classdef(), u"handle"));
        ca::core::WideStream out;
        out << r.vcos->getHandleValueClassification(r.classdef());
        // The printed form starts with a space.
        EXPECT_EQ(out.str(), u" Unknown");
    }
    {
        ClassFile r("classdef A < handle\nend\n");
        // The name handle is enough here; no host has to confirm it.
        EXPECT_EQ(r.vcos->getHandleValueClassification(r.classdef()), HandleClass);
        EXPECT_TRUE(r.vcos->isDerivedFrom(r.classdef(), u"handle"));
    }
    {
        ClassFile r("classdef A\nend\n");
        // With no superclasses there is nothing to look up, so the class is known to be a value
        // class and known not to be a handle.
        EXPECT_EQ(r.vcos->getHandleValueClassification(r.classdef()), ValueClass);
        EXPECT_FALSE(r.vcos->isDerivedFrom(r.classdef(), u"handle"));
        EXPECT_TRUE(r.vcos->isNotDerivedFrom(r.classdef(), u"handle"));
    }
    // A script requests no superclass names, and asking about a name that was not requested throws
    // instead of returning false.
    EXPECT_THROW(ClassFile("x = 1;\n").engine.getVcosAnalyzer()->isClassFound(u"B"), ca::utils::FatalInternalException);
}

TEST(ClassQuery, OverFakeQuery) {
    auto q = std::make_shared<FakeQuery>();
    // A found class lists itself among its superclasses, so a plain class B has the set {B}.
    q->answer[u"B"] = found({u"B"});
    q->answer[u"E"] = found({u"E", u"dynamicprops", u"handle"});
    {
        ClassFile r("classdef A < B & D\nend\n", q);
        EXPECT_EQ(r.vcos->getHandleValueClassification(r.classdef()), Unknown);  // D not found
        EXPECT_EQ(r.vcos->getHandleValueClassification(coreClassdef(r)), Unknown);
        EXPECT_FALSE(r.vcos->isNotDerivedFrom(r.classdef(), u"handle"));
        // B and D were looked up together in one call, and the questions above reused its result.
        EXPECT_EQ(q->calls, 1);
    }
    {
        ClassFile r("classdef A < D & E\nend\n", q);
        // One superclass known to be a handle settles the matter, although D is still not found.
        EXPECT_EQ(r.vcos->getHandleValueClassification(r.classdef()), HandleClass);
        EXPECT_EQ(r.vcos->getHandleValueClassification(coreClassdef(r)), HandleClass);
    }
    {
        // The three ClassFile objects share q, so the count must restart before this one is built.
        q->calls = 0;
        ClassFile r("classdef A < B\nend\n", q);
        EXPECT_EQ(r.vcos->getHandleValueClassification(r.classdef()), ValueClass);
        EXPECT_TRUE(r.vcos->isNotDerivedFrom(r.classdef(), u"handle"));
        EXPECT_FALSE(r.vcos->isDerivedFrom(r.classdef(), u"handle"));
        EXPECT_EQ(q->calls, 1);  // one host query however many questions
    }
}

TEST(ClassQuery, AnalyzerStates) {
    auto q = std::make_shared<FakeQuery>();
    q->answer[u"B"] = found({u"B"});
    q->answer[u"B"].propertyAttributes.insert(u"Nontunable");
    ca::vcos::VcosAnalyzer a(q, {u"B", u"C"}, u"");
    EXPECT_EQ(q->calls, 0);  // nothing asked when made
    // FakeQuery counts the call before it throws, so the failed attempt is the first of the two
    // calls expected below.
    q->throwWith = [] { throw std::runtime_error("transient"); };
    // This exception reaches the caller and is not remembered as an answer, which lets the next
    // question ask again.
    EXPECT_THROW(a.isClassFound(u"B"), std::runtime_error);
    q->throwWith = nullptr;
    EXPECT_TRUE(a.isClassFound(u"B"));  // asked again
    EXPECT_EQ(q->calls, 2);
    // C is missing from the table, so it comes back with found false.
    EXPECT_FALSE(a.isClassFound(u"C"));
    EXPECT_EQ(a.getClassification(u"C"), Unknown);
    EXPECT_TRUE(a.isCustomPropertyAttribute(u"B", u"Nontunable"));
    EXPECT_FALSE(a.isCustomPropertyAttribute(u"B", u"Other"));
    EXPECT_TRUE(a.isCustomMethodAttribute(u"C", u"Other"));  // not found: admitted
    // A logical attribute must be listed for a found class. For the unknown C the same name is
    // refused, while isCustomMethodAttribute admits any name there.
    EXPECT_TRUE(a.isLogicalAttributeName(u"B", u"Nontunable"));
    EXPECT_FALSE(a.isLogicalAttributeName(u"B", u"Hidden"));
    EXPECT_FALSE(a.isLogicalAttributeName(u"C", u"Nontunable"));
    // An unknown class may still derive from handle, so nothing is known to the contrary.
    EXPECT_FALSE(a.isKnownNotSubclassOf(u"C", u"handle"));
    EXPECT_TRUE(a.isKnownNotSubclassOf(u"B", u"handle"));
    EXPECT_THROW(a.isClassFound(u"X"), ca::utils::FatalInternalException);
    // The questions since the successful call were answered from its result, and the unrequested X
    // caused no call either.
    EXPECT_EQ(q->calls, 2);

    // A query without a host does not make these questions throw: handle keeps its built-in
    // classification, and B counts as unknown.
    ca::vcos::VcosAnalyzer failed(std::make_shared<ca::vcos::VcosQueryImplementation>(nullptr), {u"handle", u"B"}, u"");
    EXPECT_EQ(failed.getClassification(u"handle"), HandleClass);
    EXPECT_EQ(failed.getClassification(u"B"), Unknown);
    EXPECT_TRUE(failed.isCustomClassAttribute(u"B", u"Anything"));
    EXPECT_TRUE(failed.getSuperclassNames(u"B").empty());
    // What is known about handle itself includes that it is no subclass of dynamicprops, host or
    // not.
    EXPECT_TRUE(failed.isKnownNotSubclassOf(u"handle", u"dynamicprops"));

    // A query that cannot answer is not asked: the classes are as unknown
    // as after a failed query.
    q->answers = false;
    q->calls = 0;
    ca::vcos::VcosAnalyzer unasked(q, {u"handle", u"B"}, u"");
    EXPECT_EQ(unasked.getClassification(u"handle"), HandleClass);
    EXPECT_EQ(unasked.getClassification(u"B"), Unknown);
    // The table still holds a found B, so false here shows that it was not consulted.
    EXPECT_FALSE(unasked.isClassFound(u"B"));
    EXPECT_TRUE(unasked.isCustomClassAttribute(u"B", u"Anything"));
    EXPECT_EQ(q->calls, 0);
}

TEST(ClassQuery, CustomAttributesAndMembers) {
    auto q = std::make_shared<FakeQuery>();
    q->answer[u"B"] = found({u"B"});
    q->answer[u"B"].propertyAttributes.insert(u"Nontunable");
    ClassFile r("classdef A < B\n    properties (Nontunable)\n        p\n    end\n    methods (Nontunable)\n"
          "        function f(obj, x)\n            arguments\n                obj\n                x (1,1) double\n"
          "            end\n            y = obj.p;\n        end\n    end\nend\n",
          q);
    std::vector<ca::astapi::Attribute const*> const attrs = r.all<ca::astapi::Attribute>();
    // Stops the test before attrs is indexed. The order is pre-order, so the properties block's
    // attribute comes first and the methods block's second.
    ASSERT_GE(attrs.size(), 2u);
    EXPECT_TRUE(r.vcos->isCustomAttribute(*attrs[0]));
    EXPECT_TRUE(r.vcos->isLogicalCustomAttribute(*attrs[0]));
    // Nontunable is listed only among B's property attributes, so the same word on a methods block
    // is not a custom attribute.
    EXPECT_FALSE(r.vcos->isCustomAttribute(*attrs[1]));
    EXPECT_FALSE(r.vcos->isLogicalCustomAttribute(*attrs[1]));
    // A's superclass is not handle: the members are not all known.
    for (auto const* f : r.all<ca::astapi::Field>()) EXPECT_TRUE(r.vcos->isValidVcosElement(*f));
}

TEST(ClassQuery, ValidMembersOfAFullyKnownClass) {
    ClassFile h("classdef A < handle\n    properties\n        Foo\n    end\n    methods\n        function f(obj)\n"
          "            obj.delete;\n            obj.Foo;\n            obj.bar;\n            obj.f;\n        end\n    end\nend\n");
    ClassFile v("classdef A\n    methods\n        function f(obj)\n            obj.delete;\n            obj.f;\n"
          "        end\n    end\nend\n");
    // Returns the first Field with that name in pre-order, as a reference into the ClassFile's
    // tree.
    auto field = [](ClassFile const& r, std::u16string_view name) -> ca::astapi::Field const& {
        for (auto const* f : r.all<ca::astapi::Field>())
            if (f->getNameText() == name) return *f;
        throw std::runtime_error("no field");
    };
    // Class A declares no delete; it is valid because A is a handle. The value class below rejects
    // the same access.
    EXPECT_TRUE(h.vcos->isValidVcosElement(field(h, u"delete")));
    EXPECT_TRUE(h.vcos->isValidVcosElement(field(h, u"Foo")));
    EXPECT_FALSE(h.vcos->isValidVcosElement(field(h, u"bar")));
    EXPECT_TRUE(h.vcos->isValidProperty(field(h, u"Foo")));
    // The method f is a valid member but not a property.
    EXPECT_FALSE(h.vcos->isValidProperty(field(h, u"f")));
    EXPECT_FALSE(v.vcos->isValidVcosElement(field(v, u"delete")));
    EXPECT_TRUE(v.vcos->isValidVcosElement(field(v, u"f")));
}

TEST(ClassQuery, ClassBasedTest) {
    // The presence of Test on a methods block is what counts; its value false does not matter.
    ClassFile m("classdef A\n    methods (Test = false)\n        function t(obj)\n        end\n    end\nend\n");
    EXPECT_TRUE(m.vcos->isClassBasedTest(m.classdef()));
    ClassFile e("classdef A\n    events (Test)\n        E\n    end\nend\n");
    // On an events block the same attribute does not make a test class.
    EXPECT_FALSE(e.vcos->isClassBasedTest(e.classdef()));
    ClassFile s("classdef A < my.TestCase\nend\n");
    EXPECT_FALSE(s.vcos->isClassBasedTest(s.classdef()));
    // The lists are shared by the whole program, so a copy is kept and put back at the end for
    // later tests.
    ca::vcos::TestClassLists const saved = ca::vcos::getTestClassLists();
    ca::vcos::setTestClassLists({{"my.TestCase"}, {}});
    // The same ClassFile now answers differently, so the lists are read when the question is asked
    // and not when the source is parsed.
    EXPECT_TRUE(s.vcos->isClassBasedTest(s.classdef()));
    ca::vcos::setTestClassLists(saved);
}

}  // namespace
}  // namespace vlint_test
