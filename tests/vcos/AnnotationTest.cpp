// Class-system annotations of real class files, on core and syntax-tree nodes.
#include "vcos/VcosFixture.hpp"

namespace vlint_test {
namespace {

// Each block carries one attribute, and p and the number 1 occur just once, which the node
// searches in the tests below rely on.
char const* const kClass = R"(classdef A
    properties (SetAccess = private)
        p
    end
    properties (Constant)
        K = 1
    end
    methods (Access = private)
        function m(obj)
            disp(obj);
        end
    end
end
)";

TEST(Annotation, PropertiesMethodsObjectAndClass) {
    ClassFile r(kClass);
    // SetAccess changes the set side alone and leaves reading at the public default. A Constant
    // property prints as Static and has no set access at all.
    EXPECT_EQ(r.annotations(u"p"), " Set/Priv Get/Pub");
    EXPECT_EQ(r.annotations(u"K"), " Static Get/Pub");
    // A method has a single access level, and it is kept on the get side.
    EXPECT_EQ(r.annotations(u"m"), " Get/Priv");
    // The second argument picks the occurrence: 0 is the parameter in the signature, 1 its use in
    // disp(obj). Both carry the mark.
    EXPECT_EQ(r.annotations(u"obj", 0), " OBJ");
    EXPECT_EQ(r.annotations(u"obj", 1), " OBJ");
    EXPECT_EQ(r.annotations(u"A"), " AllProp AllMeth");
    // The attribute node carries only its own contribution.
    auto const attrs = r.all<ca::astapi::Attribute>();
    ASSERT_EQ(attrs.size(), 3u);
    // For comparison, p itself also prints Get/Pub; that default is absent from the attribute.
    EXPECT_EQ(ClassFile::print(r.vcos->getAnnotation(*attrs[0])), " Set/Priv");
    EXPECT_EQ(ClassFile::print(r.vcos->getAnnotation(*attrs[1])), " Static");
    EXPECT_EQ(ClassFile::print(r.vcos->getAnnotation(*attrs[2])), " Get/Priv");
}

struct Case {
    char const* attributes;  // of a properties block holding p
    char const* expected;
};

TEST(Annotation, PropertyAttributeValues) {
    // Values that are not understood fall back to the default. GetAccess = immutable stays public,
    // as do the quoted name inside braces and the double-quoted "private", while the single-quoted
    // 'protected' is read. An empty access list means private and a list of classes means
    // protected. Abstract needs no value or a plain true: ~true and 1 leave it off.
    Case const cases[] = {
        {"", " Set/Pub Get/Pub"},
        {"(SetAccess = immutable)", " Get/Pub Set/Immutable"},
        {"(GetAccess = immutable)", " Set/Pub Get/Pub"},
        {"(Access = {})", " Set/Priv Get/Priv"},
        {"(Access = {?B, ?D})", " Set/Prot Get/Prot"},
        {"(Access = ?B)", " Set/Prot Get/Prot"},
        {"(Access = {'x'})", " Set/Pub Get/Pub"},
        {"(Access = 'protected')", " Set/Prot Get/Prot"},
        {"(Access = \"private\")", " Set/Pub Get/Pub"},
        {"(Abstract)", " Abstract Set/Pub Get/Pub"},
        {"(Abstract = true)", " Abstract Set/Pub Get/Pub"},
        {"(Abstract = false)", " Set/Pub Get/Pub"},
        {"(Abstract = ~true)", " Set/Pub Get/Pub"},
        {"(Abstract = 1)", " Set/Pub Get/Pub"},
        {"(Dependent, Transient, SetObservable, WeakHandle)", " Dependent Transient Obsrv Set/Pub Get/Pub WeakHandle"},
        {"(Hidden)", " Set/Pub Get/Pub"},
    };
    for (Case const& c : cases) {
        std::string const src = std::string("classdef A\n    properties ") + c.attributes + "\n        p\n    end\nend\n";
        ClassFile r(src.c_str());
        EXPECT_EQ(r.annotations(u"p"), c.expected) << c.attributes;
    }
}

TEST(Annotation, ClassAttributesSuperclassesAndMethods) {
    {
        ClassFile r("classdef (Sealed, Abstract, HandleCompatible) A\n    methods\n        function f(obj)\n        end\n"
              "    end\nend\n");
        EXPECT_EQ(r.annotations(u"A"), " AllProp AllMeth Abstract Sealed HandleCompatible");
        EXPECT_EQ(r.annotations(u"f"), " Sealed Get/Pub");  // every method of a sealed class
    }
    {
        ClassFile r("classdef A < handle\nend\n");
        EXPECT_EQ(r.annotations(u"A"), " AllProp AllMeth");
    }
    // A superclass other than handle takes away both marks, even next to handle, since it can
    // bring in members that this file does not define.
    for (char const* s : {"classdef A < handle & B\nend\n", "classdef A < B\nend\n", "classdef A < pkg.Base\nend\n"}) {
        ClassFile r(s);
        EXPECT_EQ(r.annotations(u"A"), "") << s;
    }
    {
        // A signature without body: the file does not define every method.
        ClassFile r("classdef A\n    methods\n        r = g(obj, x)\n    end\nend\n");
        // The bare signature costs only AllMeth; the properties are still complete. Its first
        // parameter is marked as the object even without a body.
        EXPECT_EQ(r.annotations(u"A"), " AllProp");
        EXPECT_EQ(r.annotations(u"g"), " Get/Pub");
        EXPECT_EQ(r.annotations(u"obj"), " OBJ");
    }
    {
        // The first parameter is the object only in a non-static method and only under a name of
        // its own. In w(~, y) the first place is taken by the ~, and y does not move up into it.
        ClassFile r("classdef A\n    methods (Static)\n        function s(obj)\n        end\n    end\n"
              "    methods\n        function v(varargin)\n        end\n        function w(~, y)\n        end\n"
              "    end\nend\n");
        EXPECT_EQ(r.annotations(u"s"), " Static Get/Pub");
        EXPECT_EQ(r.annotations(u"obj"), "");
        EXPECT_EQ(r.annotations(u"varargin"), "");
        EXPECT_EQ(r.annotations(u"y"), "");
    }
}

TEST(Annotation, ConstructorOutputHoldsTheObject) {
    ClassFile r("classdef A\n    properties\n        p\n    end\n    methods\n        function obj = A(x)\n"
          "            obj.p = x;\n        end\n    end\nend\n");
    // In a constructor the object is the output, marked at its declaration and where obj.p is set.
    // The first input x is an ordinary argument, unlike the first parameter of a method.
    EXPECT_EQ(r.annotations(u"obj", 0), " OBJ CtorOut");
    EXPECT_EQ(r.annotations(u"obj", 1), " OBJ CtorOut");
    EXPECT_EQ(r.annotations(u"x", 0), "");
}

TEST(Annotation, ClassFolderMainClassLacksAllMeth) {
    char const* const src = "classdef A\nend\n";
    // A class folder can hold methods in files of their own, so the main file cannot claim to
    // define them all. An absent file name is treated like a file outside such a folder.
    EXPECT_EQ(ClassFile(src, nullptr, u"/w/@A/A.m").annotations(u"A"), " AllProp");
    EXPECT_EQ(ClassFile(src, nullptr, u"/w/A.m").annotations(u"A"), " AllProp AllMeth");
    EXPECT_EQ(ClassFile(src).annotations(u"A"), " AllProp AllMeth");
}

TEST(Annotation, EventsAndEnumerationAttributesCarryNothing) {
    ClassFile r("classdef A\n    events (Hidden, Abstract)\n        E\n    end\nend\n");
    // The same Abstract on a properties block does print; the kind of block decides whether the
    // attribute counts.
    for (auto const* a : r.all<ca::astapi::Attribute>()) EXPECT_EQ(ClassFile::print(r.vcos->getAnnotation(*a)), "");
}

TEST(Annotation, CoreQueries) {
    ClassFile r(kClass);
    auto const& engine = r.engine;
    // The engine's analysis is the same object; its core map stays after updateToAST.
    ASSERT_EQ(engine.getVcosAnalysis(), r.vcos);
    TreeNode const* p = nullptr;
    TreeNode const* number = nullptr;
    // The loop does not stop at a match, so the last one would win; in this text both searches
    // have a single candidate.
    for (TreeNode const* n : engine.getNodeRange()) {
        if (n->is(TKIND::ID) && n->getName().view() == u"p") p = n;
        if (n->is(TKIND::INT) || n->is(TKIND::DOUBLE)) number = n;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(r.vcos->hasAnnotation(p, ca::core::VA_SetPriv));
    EXPECT_FALSE(r.vcos->hasAnnotation(p, ca::core::VA_Static));
    ASSERT_NE(number, nullptr);
    // A node the analysis holds no entry for is an error, not an empty annotation.
    EXPECT_THROW(r.vcos->getAnnotation(number), ca::utils::FatalInternalException);
}

TEST(Annotation, SyntaxQueriesNeedUpdateToAST) {
    ClassFile r(kClass);
    // A fresh analysis over the same engine run has not been carried over.
    ca::vcos::VcosAnalysis fresh(r.engine.getSymbolTable(), nullptr, r.engine.getVcosAnalyzer(), u"",
                                 r.engine.getTreeRoot());
    // The nodes belong to r, whose own analysis answers for them, so the exception is due to the
    // state of the fresh analysis alone.
    EXPECT_THROW(fresh.getAnnotation(r.id(u"p")), ca::utils::FatalInternalException);
    EXPECT_THROW(fresh.getHandleValueClassification(r.classdef()), ca::utils::FatalInternalException);
}

// Each list joins 501 names with &. Repeating handle keeps both marks on A, while Z begins with
// handle too and loses them through the names B0 to B499 behind it.
TEST(Annotation, LongSuperclassList) {
    std::string src = "classdef A < handle";
    for (int i = 0; i < 500; ++i) src += " & handle";
    src += "\nend\nclassdef Z < handle";
    for (int i = 0; i < 500; ++i) src += " & B" + std::to_string(i);
    src += "\nend\n";
    ClassFile r(src.c_str());
    EXPECT_EQ(r.annotations(u"A"), " AllProp AllMeth");
    EXPECT_EQ(r.annotations(u"Z"), "");
}

}  // namespace
}  // namespace vlint_test
