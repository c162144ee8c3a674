// The helpers that find option arguments and properties of converter,
// datastore and signal-processing objects, on parsed and linked source,
// with a callback that records what it is handed.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/IdKey.hpp"
#include "core/TreeNode.hpp"
#include "driver/EngineTestSupport.hpp"
#include "messagegen/ParameterMessaging.hpp"

using ca::core::IdKey;
using ca::core::TKIND;
using ca::core::TreeNode;
using namespace ca::messagegen;

namespace {

// Runs the option and property helpers over short linted sources and compares what they report
// with an expected list. A Linked source is searched by kind and text for the dot or call to start
// from, that node goes to a helper together with a callback made by a Recorder, and the Recorder
// keeps the reports in the order they arrive. An empty list is the expected result where the
// object, the quoting or the position of the name rules a match out.
struct Linked : vlint_test::EngineFixture {
    explicit Linked(const std::u16string& source) { lint(source); }

    // The first node of the kind in source order whose text is the text
    // (any text when empty).
    const TreeNode* find(TKIND kind, std::u16string_view text = {}) const {
        // The walk does not stop at the first hit but keeps the match with the lowest position, so
        // the result does not depend on the order in which the links are visited.
        const TreeNode* best = nullptr;
        std::vector<const TreeNode*> stack{engine.getTreeRoot()};
        while (!stack.empty()) {
            const TreeNode* n = stack.back();
            stack.pop_back();
            if (n == nullptr || n->isNull()) continue;
            if (n->kind == kind && (text.empty() || n->text.view() == text) &&
                (best == nullptr || n->getPos() < best->getPos()))
                best = n;
            stack.push_back(n->next);
            stack.push_back(n->right);
            stack.push_back(n->left);
        }
        // The ASSERT macros need a function returning void, so a miss is recorded as a failure
        // here and null is still returned.
        EXPECT_NE(best, nullptr);
        return best;
    }
    // The DOT whose field is the name.
    const TreeNode* dotOf(std::u16string_view field) const { return find(TKIND::FIELD, field)->getParent(); }
    // The first call of the named function.
    const TreeNode* callOf(std::u16string_view name) const { return find(TKIND::ID, name)->getParent(); }
};

// What a callback was handed: the node's text and the ID, if any.
struct Recorder {
    // The second text stays empty for callbacks that get no ID, so one list type serves both kinds
    // of helper.
    std::vector<std::pair<std::u16string, std::u16string>> calls;
    NodeCallback node() {
        // The callback holds a pointer to its Recorder, which must therefore stay in place until
        // the helper has returned.
        return [this](const TreeNode* n) { calls.emplace_back(n->text.str(), u""); };
    }
    DeprecationCallback deprecation() {
        return [this](const TreeNode* n, ca::astapi::StringId id) { calls.emplace_back(n->text.str(), id.getString()); };
    }
};

using Calls = std::vector<std::pair<std::u16string, std::u16string>>;

TEST(ParameterMessaging, ConverterCallOptionsComeInTableOrder) {
    // The options are written with SecondFilterCoefficients first, yet FilterSpecification is
    // reported first: the helper goes through its own table and looks each name up in the call.
    Linked f(u"h = dsp.DigitalDownConverter('SecondFilterCoefficients', c, 'FilterSpecification', 'x');\n");
    Recorder r;
    digitalDownConverterDeprecation(f.dotOf(u"DigitalDownConverter"), r.deprecation());
    EXPECT_EQ(r.calls, (Calls{{u"'FilterSpecification'", u"COEFFS"}, {u"'SecondFilterCoefficients'", u"COEFF2"}}));
    Recorder up;
    // The same node given to the up converter's helper yields nothing, because the class named in
    // the source is the down converter.
    digitalUpConverterDeprecation(f.dotOf(u"DigitalDownConverter"), up.deprecation());
    EXPECT_TRUE(up.calls.empty());
}

TEST(ParameterMessaging, OnlySingleQuotedOptionsOfTheRightCaseMatch) {
    // Each option misses on one count: the first has the right case but double quotes, the second
    // has single quotes but the wrong case.
    Linked f(u"h = dsp.DigitalDownConverter(\"FilterSpecification\", 'filterspecification');\n"
             u"o = optimset('initialhesstype', 'x', \"InitialHessType\");\n");
    Recorder r;
    digitalDownConverterDeprecation(f.dotOf(u"DigitalDownConverter"), r.deprecation());
    EXPECT_TRUE(r.calls.empty());
    Recorder sensitive, insensitive;
    const TreeNode* call = f.callOf(u"optimset");
    // For `optimset` the single-quoted 'initialhesstype' differs from the wanted name in case
    // alone, so the insensitive helper reports it and the sensitive one does not. The
    // double-quoted spelling has the right case and is reported by neither.
    messageOnCaseSensitiveFunctionParameter(call, u"InitialHessType", sensitive.node());
    messageOnCaseInsensitiveFunctionParameter(call, u"InitialHessType", insensitive.node());
    EXPECT_TRUE(sensitive.calls.empty());
    EXPECT_EQ(insensitive.calls, (Calls{{u"'initialhesstype'", u""}}));
}

TEST(ParameterMessaging, GetAndSetOnAConverterObject) {
    Linked f(u"h = dsp.DigitalUpConverter;\nset(h, 'FirstFilterCoefficients', b);\n"
             u"get(h, 'ThirdFilterCoefficients');\n");
    Recorder set, get;
    digitalUpConverterDeprecation(f.callOf(u"set"), set.deprecation());
    // The get call asks for ThirdFilterCoefficients, which is not in the up converter's table, so
    // nothing is recorded for it.
    digitalUpConverterDeprecation(f.callOf(u"get"), get.deprecation());
    EXPECT_EQ(set.calls, (Calls{{u"'FirstFilterCoefficients'", u"COEFF1"}}));
    EXPECT_TRUE(get.calls.empty());
    // The uncalled class name itself has no options.
    Recorder plain;
    digitalUpConverterDeprecation(f.dotOf(u"DigitalUpConverter"), plain.deprecation());
    EXPECT_TRUE(plain.calls.empty());
}

TEST(ParameterMessaging, PropertyOnAnObjectAndOnItsClone) {
    Linked f(u"h = dsp.DigitalDownConverter(1);\ng = clone(h);\na = g.SecondFilterCoefficients;\n"
             u"b = h.ThirdFilterCoefficients;\n");
    Recorder cloned, direct, up;
    // The variable g is never assigned a constructor call; its class is found by going through
    // `clone(h)` back to the down converter that h was made from.
    messageOnDigitalDownConverterProperty(f.dotOf(u"SecondFilterCoefficients"), IdKey::K_SecondFilterCoefficients,
                                          cloned.node());
    messageOnDigitalDownConverterProperty(f.dotOf(u"ThirdFilterCoefficients"), IdKey::K_ThirdFilterCoefficients,
                                          direct.node());
    // This is the dot that was just reported for the down converter; the property name fits, but
    // the object is of the other class.
    messageOnDigitalUpConverterProperty(f.dotOf(u"SecondFilterCoefficients"), IdKey::K_SecondFilterCoefficients,
                                        up.node());
    EXPECT_EQ(cloned.calls, (Calls{{u"SecondFilterCoefficients", u""}}));
    EXPECT_EQ(direct.calls, (Calls{{u"ThirdFilterCoefficients", u""}}));
    EXPECT_TRUE(up.calls.empty());
}

TEST(ParameterMessaging, DspObjectsListedAndUnlisted) {
    Linked f(u"x = dsp.SomeUnlistedObject(1);\np = x.FrameBasedProcessing;\n"
             u"y = dsp.FIRFilter;\nget(y, 'FrameBasedProcessing');\n");
    Recorder unlisted, listed, own;
    // A property read on an object of the dsp package is reported even though its class is not one
    // of the listed ones. The recorded text has no quotes because the reported node is the field
    // itself.
    messageOnDspObjectParameter(f.dotOf(u"FrameBasedProcessing"), IdKey::K_dsp, IdKey::K_FrameBasedProcessing,
                                IdKey::K_FrameBasedProcessing, u"FrameBasedProcessing", unlisted.node());
    // Through get the reported node is the option argument, so the recorded text includes its
    // quotes.
    messageOnDspObjectParameter(f.callOf(u"get"), IdKey::K_dsp, IdKey::K_FrameBasedProcessing,
                                IdKey::K_FrameBasedProcessing, u"FrameBasedProcessing", listed.node());
    EXPECT_EQ(unlisted.calls, (Calls{{u"FrameBasedProcessing", u""}}));
    EXPECT_EQ(listed.calls, (Calls{{u"'FrameBasedProcessing'", u""}}));
    // The option of the call of package.object itself.
    Linked g(u"z = dsp.FrameBasedProcessing('FrameBasedProcessing', 1);\n");
    // Here one name serves as class and as option. The search for a FIELD node finds the class
    // name in the dot, and the report is for the quoted argument of that constructor call.
    messageOnDspObjectParameter(g.dotOf(u"FrameBasedProcessing"), IdKey::K_dsp, IdKey::K_FrameBasedProcessing,
                                IdKey::K_FrameBasedProcessing, u"FrameBasedProcessing", own.node());
    EXPECT_EQ(own.calls, (Calls{{u"'FrameBasedProcessing'", u""}}));
}

TEST(ParameterMessaging, DatastorePropertyKeyComesFromTheNode) {
    Linked f(u"ds = velmor.io.datastore.KeyValueDatastore('KeyValueLimit', 3);\nv = ds.Anything;\n"
             u"get(ds, 'KeyValueLimit');\n");
    Recorder option, anyField, getter;
    messageOnDatastoreObjectParameter(f.dotOf(u"KeyValueDatastore"), u"KeyValueLimit", IdKey::K_KeyValueDatastore,
                                      option.node());
    // The wanted name is not compared with the field of a dot: `ds.Anything` is reported although
    // KeyValueLimit was asked for. A caller has to pick dots with the right field beforehand;
    // options in calls are matched by their text.
    messageOnDatastoreObjectParameter(f.dotOf(u"Anything"), u"KeyValueLimit", IdKey::K_KeyValueDatastore,
                                      anyField.node());
    messageOnDatastoreObjectParameter(f.callOf(u"get"), u"KeyValueLimit", IdKey::K_KeyValueDatastore, getter.node());
    EXPECT_EQ(option.calls, (Calls{{u"'KeyValueLimit'", u""}}));
    EXPECT_EQ(anyField.calls, (Calls{{u"Anything", u""}}));
    EXPECT_EQ(getter.calls, (Calls{{u"'KeyValueLimit'", u""}}));
}

TEST(ParameterMessaging, ADottedNameAsAnArgumentOfAnotherCallHasNoOptions) {
    Linked f(u"f(dsp.DigitalDownConverter, 'FilterSpecification');\nh = dsp.DigitalDownConverter;\n");
    Recorder r;
    // The first dot of that name lies inside `f(...)`, where 'FilterSpecification' is an argument
    // of f and not of the converter.
    digitalDownConverterDeprecation(f.dotOf(u"DigitalDownConverter"), r.deprecation());
    // The right side of the assignment is the second dot, a class name without a call. Both
    // reports would land in the same Recorder, so the one check at the end covers both cases.
    digitalDownConverterDeprecation(f.find(TKIND::EQUALS)->right, r.deprecation());
    EXPECT_TRUE(r.calls.empty());
}

TEST(ParameterMessaging, CoefficientTables) {
    // The tables differ by name: the third filter belongs to the down converter alone, while
    // FilterSpecification is in both. The lookup respects case, so the lower-case spelling is not
    // found.
    EXPECT_TRUE(isDownConverterCoefficient(u"ThirdFilterCoefficients"));
    EXPECT_FALSE(isUpConverterCoefficient(u"ThirdFilterCoefficients"));
    EXPECT_TRUE(isUpConverterCoefficient(u"FirstFilterCoefficients"));
    EXPECT_TRUE(isDownConverterCoefficient(u"FilterSpecification") && isUpConverterCoefficient(u"FilterSpecification"));
    EXPECT_FALSE(isDownConverterCoefficient(u"filterspecification"));
}

}  // namespace
