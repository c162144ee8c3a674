// Finding option arguments and properties of converter, datastore and
// signal-processing objects for the lint checks.
#include "messagegen/ParameterMessaging.hpp"

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "core/Accessors.hpp"
#include "core/DefinitionChain.hpp"
#include "core/TreeUtils.hpp"
#include "messageids/MessageIds.hpp"

namespace ca::messagegen {

namespace {

using ca::core::IdKey;
using ca::core::TKIND;
using ca::core::TreeNode;
using ca::utils::StringReference;
using DottedPath = std::vector<IdKey>;

// Drops const for the two definition tests of ca::utils, which are handed a non-const node;
// nothing else here uses it.
TreeNode* mut(const TreeNode* node) { return const_cast<TreeNode*>(node); }

// The matches are all collected before the first callback runs, and they are reported in the order
// found. An empty list makes no call.
void runOnMatches(const std::vector<const TreeNode*>& found, const NodeCallback& callback) {
    for (const TreeNode* n : found) callback(n);
}

// Matches case-sensitively: an option written in another case is not reported. The node may be the
// call itself or a FIELD two levels below it, and the helpers here use both forms.
void onParameter(const TreeNode* node, StringReference name, const NodeCallback& callback) {
    runOnMatches(ca::core::call::findMatchingCaseSensitiveParameter(node, name), callback);
}

// Option arguments of the call made through the dotted name. A dotted name
// that is not itself called (an argument of another call, a plain value)
// has no option arguments of its own.
void messageOnDottedCallParameter(const TreeNode* node, const DottedPath& path, StringReference name,
                                  const NodeCallback& callback) {
    // For dsp.X('Name', 1) the node is the DOT of dsp.X, which is the left child of the call.
    // Nodes of other kinds, and chains that do not spell the path, end here.
    if (node->kind != TKIND::DOT || !ca::core::isStructFieldChain(node, path)) return;
    const TreeNode* field = node->right;
    const TreeNode* call = field->getParent()->getParent();
    // A call above the DOT is not enough: in f(dsp.X) the DOT also sits under a call, but as an
    // argument, and that call's options belong to f. Only when the DOT is the call's left child is
    // it the thing being called. SUBSCR is accepted besides what isCallOrIndex takes.
    if ((!ca::core::call::isCallOrIndex(call) && call->kind != TKIND::SUBSCR) || call->left != node) return;
    // The field is passed, not the call, because the parameter search climbs two levels from a
    // FIELD and so arrives at the call just checked.
    onParameter(field, name, callback);
}

// The right child's kind is tested before its key, so only a FIELD's key is compared. Names are
// compared as IdKey values, not as text.
bool isPropertyAccess(const TreeNode* node, IdKey property) {
    return node->kind == TKIND::DOT && node->right->kind == TKIND::FIELD && node->right->idKey == property;
}

// Covers obj.Prop where obj was defined from a use of the dotted name, such as obj = dsp.X(...).
// The callback gets the FIELD, not the whole DOT, so the message lands on the property name.
void messageOnPropertyOfDottedCallResult(const TreeNode* node, const DottedPath& path, IdKey property,
                                         const NodeCallback& callback) {
    if (!isPropertyAccess(node, property)) return;
    if (ca::utils::isDefinedFromDottedField(mut(node->left), path)) callback(node->right);
}

// Same as above except for the origin of the object: here the dotted name reached the variable
// through a wrapping call, as with a clone.
void messageOnPropertyOfClonedDottedCallResult(const TreeNode* node, const DottedPath& path, IdKey property,
                                               const NodeCallback& callback) {
    if (!isPropertyAccess(node, property)) return;
    if (ca::utils::isDefinedFromWrappedDottedName(mut(node->left), path)) callback(node->right);
}

// Handles set(obj, 'Name', value) and get(obj, 'Name'). The function must be a plain ID; in the
// method form obj.set(...) the left child is no ID, so it is passed over.
void messageOnGetSetParameter(const TreeNode* node, const DottedPath& path, StringReference name,
                              const NodeCallback& callback) {
    if (node->kind != TKIND::CALL) return;
    const TreeNode* function = node->left;
    if (function->kind != TKIND::ID || (function->idKey != IdKey::K_get && function->idKey != IdKey::K_set)) return;
    const TreeNode* first = node->right;
    // A get or set without arguments has the null node on the right, which is ruled out before its
    // definition is looked up.
    if (first->isNull() || !ca::utils::isDefinedFromDottedField(mut(first), path)) return;
    onParameter(node, name, callback);
}

// Orders the option tables by the text of their names. Since converterDeprecation walks a table
// from start to end, this order is also the order in which options are reported.
struct ByText {
    bool operator()(StringReference a, StringReference b) const { return a.compare(b) < 0; }
};
using CoefficientMap = std::map<StringReference, ca::astapi::StringId, ByText>;

const CoefficientMap& downConverterCoefficientMessages() {
    namespace msg = ca::ids::msg;
    // Built on the first call and shared by later ones; initialization of a local static is
    // thread-safe. The keys come from string literals, which last as long as the program.
    static const CoefficientMap map{
        {u"CustomSecondFilterCoefficientsDataType", msg::COEFFC2()},
        {u"CustomThirdFilterCoefficientsDataType", msg::COEFFC3()},
        {u"FilterSpecification", msg::COEFFS()},
        {u"SecondFilterCoefficients", msg::COEFF2()},
        {u"SecondFilterCoefficientsDataType", msg::COEFFD2()},
        {u"ThirdFilterCoefficients", msg::COEFF3()},
        {u"ThirdFilterCoefficientsDataType", msg::COEFFD3()},
    };
    return map;
}

// The up converter's table covers the first and second filters, the down converter's the second
// and third. FilterSpecification and the second filter's options stand in both with the same
// message IDs, so a change to one of those usually concerns both tables.
const CoefficientMap& upConverterCoefficientMessages() {
    namespace msg = ca::ids::msg;
    static const CoefficientMap map{
        {u"CustomFirstFilterCoefficientsDataType", msg::COEFFC1()},
        {u"CustomSecondFilterCoefficientsDataType", msg::COEFFC2()},
        {u"FilterSpecification", msg::COEFFS()},
        {u"FirstFilterCoefficients", msg::COEFF1()},
        {u"FirstFilterCoefficientsDataType", msg::COEFFD1()},
        {u"SecondFilterCoefficients", msg::COEFF2()},
        {u"SecondFilterCoefficientsDataType", msg::COEFFD2()},
    };
    return map;
}

// Tries each option of the table on the node. The first helper acts only on a DOT and the second
// only on a CALL, so one node is never reported by both.
void converterDeprecation(const TreeNode* node, const DottedPath& path, const CoefficientMap& map,
                          const DeprecationCallback& callback) {
    for (const auto& [name, id] : map) {
        // The init capture gives the lambda its own copy of the message ID, which adapts the
        // two-argument callback to the one-argument form the helpers expect.
        NodeCallback report = [id = id, callback](const TreeNode* n) { callback(n, id); };
        messageOnDottedCallParameter(node, path, name, report);
        messageOnGetSetParameter(node, path, name, report);
    }
}

// The signal-processing object classes; the last entry stands for a class
// whose name is no known identifier.
constexpr std::array<IdKey, 30> dspSystemObjectKeys{
    IdKey::K_AllpoleFilter,     IdKey::K_AnalyticSignal,
    IdKey::K_BiquadFilter,      IdKey::K_Buffer,
    IdKey::K_CumulativeProduct, IdKey::K_CumulativeSum,
    IdKey::K_Delay,             IdKey::K_DelayLine,
    IdKey::K_DigitalFilter,     IdKey::K_FIRFilter,
    IdKey::K_Histogram,         IdKey::K_IIRFilter,
    IdKey::K_Interpolator,      IdKey::K_VelFileReader,
    IdKey::K_VelFileWriter,     IdKey::K_Maximum,
    IdKey::K_Mean,              IdKey::K_Minimum,
    IdKey::K_Normalizer,        IdKey::K_PeakToPeak,
    IdKey::K_PeakToRMS,         IdKey::K_PhaseUnwrapper,
    IdKey::K_RMS,               IdKey::K_SignalSink,
    IdKey::K_StandardDeviation, IdKey::K_VariableFractionalDelay,
    IdKey::K_VariableIntegerDelay, IdKey::K_Variance,
    IdKey::K_ZeroCrossingDetector, IdKey::NO_MATCH,
};

}  // namespace

void messageOnCaseSensitiveFunctionParameter(const TreeNode* node, StringReference name,
                                             const NodeCallback& callback) {
    runOnMatches(ca::core::call::findMatchingCaseSensitiveParameter(node, name), callback);
}

void messageOnCaseInsensitiveFunctionParameter(const TreeNode* node, StringReference name,
                                               const NodeCallback& callback) {
    runOnMatches(ca::core::call::findMatchingCaseInsensitiveParameter(node, name), callback);
}

// For dsp.DigitalDownConverter('SecondFilterCoefficients', c), visited at the DOT, the callback
// gets the option's argument node and COEFF2.
void digitalDownConverterDeprecation(const TreeNode* node, const DeprecationCallback& callback) {
    converterDeprecation(node, {IdKey::K_dsp, IdKey::K_DigitalDownConverter}, downConverterCoefficientMessages(),
                         callback);
}

void digitalUpConverterDeprecation(const TreeNode* node, const DeprecationCallback& callback) {
    converterDeprecation(node, {IdKey::K_dsp, IdKey::K_DigitalUpConverter}, upConverterCoefficientMessages(),
                         callback);
}

// Both origins are tried, the object made directly and its clone; either way the callback gets the
// same FIELD node.
void messageOnDigitalDownConverterProperty(const TreeNode* node, IdKey property, const NodeCallback& callback) {
    const DottedPath path{IdKey::K_dsp, IdKey::K_DigitalDownConverter};
    messageOnPropertyOfDottedCallResult(node, path, property, callback);
    messageOnPropertyOfClonedDottedCallResult(node, path, property, callback);
}

void messageOnDigitalUpConverterProperty(const TreeNode* node, IdKey property, const NodeCallback& callback) {
    const DottedPath path{IdKey::K_dsp, IdKey::K_DigitalUpConverter};
    messageOnPropertyOfDottedCallResult(node, path, property, callback);
    messageOnPropertyOfClonedDottedCallResult(node, path, property, callback);
}

void messageOnDatastoreObjectParameter(const TreeNode* node, StringReference name, IdKey datastoreClass,
                                       const NodeCallback& callback) {
    const DottedPath path{IdKey::K_velmor, IdKey::K_io, IdKey::K_datastore, datastoreClass};
    // Taken from the node itself, so the key comparison in isPropertyAccess holds for whichever
    // field the DOT names. Any property access on such a datastore object is therefore reported,
    // whatever name says; name limits only the call and the get/set forms.
    const IdKey property = node->right->idKey;
    messageOnDottedCallParameter(node, path, name, callback);
    messageOnPropertyOfDottedCallResult(node, path, property, callback);
    messageOnGetSetParameter(node, path, name, callback);
}

void messageOnDspObjectParameter(const TreeNode* node, IdKey package, IdKey object, IdKey property,
                                 StringReference name, const NodeCallback& callback) {
    messageOnDottedCallParameter(node, {package, object}, name, callback);
    // The object argument limits only the direct call above. From here each class in the array is
    // tried, so with object K_Buffer a set of the option on a K_Delay object of the same package
    // reports too. Each entry costs up to two definition tests on a DOT.
    for (IdKey entry : dspSystemObjectKeys) {
        const DottedPath path{package, entry};
        messageOnPropertyOfClonedDottedCallResult(node, path, property, callback);
        messageOnGetSetParameter(node, path, name, callback);
        messageOnPropertyOfDottedCallResult(node, path, property, callback);
    }
}

// Looks the name up as a whole in the table that drives the deprecation reports, so a new entry
// there changes this answer too. FirstFilterCoefficients is found only for the up converter,
// ThirdFilterCoefficients only for the down converter.
bool isDownConverterCoefficient(StringReference name) { return downConverterCoefficientMessages().contains(name); }
bool isUpConverterCoefficient(StringReference name) { return upConverterCoefficientMessages().contains(name); }

}  // namespace ca::messagegen
