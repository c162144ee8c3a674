/*
 * Annotates the classes of a file with sets of VcosAnnotation values and answers questions about
 * their members and ancestry. The constructor walks the parse tree and stores the sets by node
 * serial; the attributes of a block are folded into one set that goes to each of its members'
 * names. updateToAST later copies the sets to the syntax nodes, takes over the symbol table and
 * starts the member-use walk. Queries guarded by requireAST throw until then, while those on
 * TreeNode work right after construction. Questions about ancestry are put to the analyzer by
 * superclass name.
 */
#include "vcos/VcosAnalysis.hpp"

#include <vector>

#include "ast/AttributeValueType.hpp"
#include "ast/NodeImpl.hpp"
#include "ast/TreeBuilder.hpp"
#include "core/Accessors.hpp"
#include "core/TreeUtils.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "nameresolution/IdUseAnalysis.hpp"
#include "nameresolution/SymbolTable.hpp"
#include "nameresolution/SymbolTableEntry.hpp"
#include "platform/base/Exception.hpp"
#include "vcos/VcosAnalyzer.hpp"

namespace ca::vcos {

using ca::core::VcosAnnotation;
using ca::core::VcosAnnotationSet;
using ca::utils::FatalInternalException;
using namespace ca::core;  // VA_ enumerators and the accessor groups

namespace {

VcosAnnotationSet setOf(std::initializer_list<VcosAnnotation> values) {
    VcosAnnotationSet s;
    for (VcosAnnotation v : values) s.insert(v);
    return s;
}

VcosAnnotationSet intersect(VcosAnnotationSet a, VcosAnnotationSet b) { return VcosAnnotationSet(a.bits() & b.bits()); }

// The mask of an attribute by block kind and name; empty when not listed.
VcosAnnotationSet attributeMask(TKIND block, IdKey key) {
    // A mask holds every annotation the attribute can produce. A logical attribute yields the
    // whole mask or nothing; an access attribute yields the part that fits its value.
    switch (block) {
        case TKIND::CLASSDEF:
            switch (key) {
                case IdKey::K_Enumeration: return setOf({VA_Enum});
                case IdKey::K_Sealed: return setOf({VA_Sealed});
                case IdKey::K_Abstract: return setOf({VA_Abstract});
                case IdKey::K_HandleCompatible: return setOf({VA_HandleCompatible});
                default: return {};
            }
        case TKIND::PROPERTIES:
            switch (key) {
                case IdKey::K_GetAccess: return setOf({VA_GetPriv, VA_GetProt, VA_GetPub});
                case IdKey::K_SetAccess: return setOf({VA_SetPriv, VA_SetProt, VA_SetPub, VA_SetImmutable});
                // Access governs reading and writing at once, so its mask joins those of GetAccess
                // and SetAccess.
                case IdKey::K_Access:
                    return setOf({VA_SetPriv, VA_GetPriv, VA_SetProt, VA_GetProt, VA_SetPub, VA_GetPub, VA_SetImmutable});
                case IdKey::K_Dependent: return setOf({VA_Dependent});
                case IdKey::K_Constant:
                // Constant is treated as Static, which also keeps computeAttributeList from adding
                // the default VA_SetPub.
                case IdKey::K_Static: return setOf({VA_Static});
                case IdKey::K_Abstract: return setOf({VA_Abstract});
                case IdKey::K_Transient: return setOf({VA_Transient});
                case IdKey::K_GetObservable:
                case IdKey::K_SetObservable: return setOf({VA_Obsrv});
                case IdKey::K_WeakHandle: return setOf({VA_WeakHandle});
                default: return {};
            }
        case TKIND::METHODS:
            switch (key) {
                case IdKey::K_Sealed: return setOf({VA_Sealed});
                // Methods use only the Get flags for their access level, so Access = private
                // leaves just VA_GetPriv.
                case IdKey::K_Access: return setOf({VA_GetPriv, VA_GetProt, VA_GetPub});
                case IdKey::K_Abstract: return setOf({VA_Abstract});
                case IdKey::K_Static:
                case IdKey::K_Class: return setOf({VA_Static});
                default: return {};
            }
        default:
            return {};
    }
}

// Translates a block kind for the attribute type lookup. The 0 for other kinds is not looked up by
// computeAttribute, which returns early on their empty mask.
unsigned syntaxBlockKind(TKIND block) {
    switch (block) {
        case TKIND::CLASSDEF: return static_cast<unsigned>(ca::astapi::NodeKind::Classdef);
        case TKIND::PROPERTIES: return static_cast<unsigned>(ca::astapi::NodeKind::PropertiesBlock);
        case TKIND::METHODS: return static_cast<unsigned>(ca::astapi::NodeKind::MethodsBlock);
        default: return 0;
    }
}

// A cell array all of whose elements are meta-class references (an empty
// one included).
bool isClassList(TreeNode const* cell) {
    for (TreeNode const* row = cellArray::getFirstRow(cell); !isNull(row); row = row->next) {
        if (!row->is(TKIND::ROW)) return false;
        for (TreeNode const* e = row::getFirstElement(row); !isNull(e); e = e->next)
            if (!e->is(TKIND::QUEST)) return false;
    }
    return true;
}

// Attributes, names and text are the only nodes that may carry annotations; the accessors throw
// for others.
bool isAnnotatable(TreeNode const* node) { return !isNull(node) && (node->is(TKIND::ATTR) || isNameOrText(node)); }

// The search begins at n itself, so a class passed in is its own answer. isCustomAttribute needs
// this for attributes of the class line, whose parent is the class.
ca::astapi::Classdef const* enclosingClassdef(ca::astapi::Node const* n) {
    for (; n != nullptr; n = n->getParent().get())
        if (auto c = ca::astapi::nodeCast<ca::astapi::Classdef>(n)) return c;
    return nullptr;
}

// Member names that isHandleMethod accepts in a handle class without a declaration in the file.
constexpr char16_t const* kHandleMethods[] = {u"delete",   u"empty",  u"isvalid",     u"findprop",
                                              u"listener", u"notify", u"addlistener", u"findobj"};

}  // namespace

VcosAnalysis::VcosAnalysis(ca::core::SymbolTable const& symbols,
                           std::shared_ptr<ca::nameresolution::IdUseAnalysis> uses,
                           std::shared_ptr<VcosAnalyzer const> classes, std::u16string const& fileName,
                           TreeNode const* root)
    : idUses(std::move(uses)), analyzer(std::move(classes)) {
    // Classes are looked for among the top-level siblings only.
    for (TreeNode const* s = root; s != nullptr && !isNull(s); s = s->next) {
        if (!s->is(TKIND::CLASSDEF)) continue;
        // The analyzer may be null as long as the file defines no class.
        if (!analyzer) throw FatalInternalException();
        TreeNode const* className = classdef::getName(s);
        // Has to run before the blocks: visitMethods reads VA_Sealed from the class name and may
        // clear VA_AllMeth, which is set here.
        visitClassdef(className, s, fileName);
        for (TreeNode const* b = classdef::getBody(s); !isNull(b); b = b->next) {
            switch (b->kind) {
                case TKIND::PROPERTIES: visitProperties(b); break;
                case TKIND::METHODS: visitMethods(className, b, symbols); break;
                case TKIND::EVENTS: visitEvents(b); break;
                case TKIND::ENUMERATION: visitEnumeration(b); break;
                case TKIND::CELLMARK:
                case TKIND::COMMENT:
                // Cell marks and comments may stand between blocks and carry nothing to annotate;
                // any other unexpected kind is an internal error.
                case TKIND::BLKCOM: break;
                default: throw FatalInternalException();
            }
        }
    }
}

void VcosAnalysis::visitClassdef(TreeNode const* className, TreeNode const* cls, std::u16string fileName) {
    // VA_AllProp and VA_AllMeth are granted first and withdrawn below. isValidVcosElement and
    // isValidProperty reject a field only while the flags they test still stand.
    addAnnotation(className, VA_AllProp);
    bool const inClassFolder = fileName.find(u"/@") != std::u16string::npos;
    // A class in an @ folder can have methods in files of their own. For the main class of a path
    // such as "/work/@Shape/Shape.m" VA_AllMeth is therefore not granted. Without idUses the main
    // class cannot be told, and the flag is set.
    if (!(inClassFolder && idUses && idUses->isMainClassDefinition(className))) addAnnotation(className, VA_AllMeth);
    // The superclasses after "<", joined by "&": an in-order walk of the AND nodes.
    TreeNode const* lt = cls->left->right;
    // No "<" means no superclasses, and both flags stay as granted.
    if (lt->is(TKIND::LT)) {
        std::vector<TreeNode const*> pending{lt->right};
        while (!pending.empty()) {
            TreeNode const* n = pending.back();
            pending.pop_back();
            if (n->is(TKIND::AND)) {
                // The right side is pushed first so that the left one is popped first: A & B & C,
                // nested as (A & B) & C, is visited as A, B, C.
                pending.push_back(n->right);
                pending.push_back(n->left);
                continue;
            }
            if (!n->is(TKIND::ID)) throw FatalInternalException();
            // Any superclass but handle can bring members this file does not show. handle itself
            // costs no flag, as isHandleMethod knows its methods by name.
            if (n->getIdKey() != IdKey::K_handle) {
                clearAnnotation(className, VA_AllProp);
                clearAnnotation(className, VA_AllMeth);
            }
        }
    }
    addAnnotation(className, computeAttributeList(classdef::getAttributes(cls), TKIND::CLASSDEF));
}

// Joins the results of all attributes, then fills in the default access. A null list is valid and
// gives the defaults alone: VA_SetPub and VA_GetPub for properties, VA_GetPub for methods and
// nothing for other kinds.
VcosAnnotationSet VcosAnalysis::computeAttributeList(TreeNode const* attributes, TKIND blockKind) {
    VcosAnnotationSet result;
    if (!isNull(attributes)) {
        if (!attributes->is(TKIND::ATTRIBUTES)) throw FatalInternalException();
        for (TreeNode const* a = attributes::getFirstAttribute(attributes); !isNull(a); a = a->next)
            result |= computeAttribute(a, blockKind);
    }
    auto none = [&](std::initializer_list<VcosAnnotation> vs) {
        for (VcosAnnotation v : vs)
            if (result.test(v)) return false;
        return true;
    };
    // Public write access is the default only when no attribute set another level and the property
    // is not static. SetAccess = private yields VA_SetPriv, so only VA_GetPub is added to it
    // below.
    if (blockKind == TKIND::PROPERTIES && none({VA_SetPriv, VA_SetProt, VA_SetImmutable, VA_SetPub}) &&
        !result.test(VA_Static))
        result.insert(VA_SetPub);
    if ((blockKind == TKIND::PROPERTIES || blockKind == TKIND::METHODS) && none({VA_GetPriv, VA_GetProt, VA_GetPub}))
        result.insert(VA_GetPub);
    return result;
}

VcosAnnotationSet VcosAnalysis::computeAttribute(TreeNode const* attr, TKIND blockKind) {
    if (!attr->is(TKIND::ATTR)) throw FatalInternalException();
    TreeNode const* name = attribute::getName(attr);
    VcosAnnotationSet const mask = attributeMask(blockKind, name->getIdKey());
    // An attribute not listed for this block is ignored here, before its type is looked up.
    if (mask.empty()) return {};
    namespace av = ca::core::attributeValue;
    VcosAnnotationSet result;
    // The block kind and the name together choose how the value is read, and only SetAccess may
    // take the value immutable.
    switch (ca::ast::lookupAttributeValueType(syntaxBlockKind(blockKind), ca::astapi::StringId(getNodeText(name)))) {
        case av::Logical: result = computeLogicalAttribute(attr, mask); break;
        case av::Access: result = computeAccessAttribute(attr, mask, false); break;
        case av::SetAccess: result = computeAccessAttribute(attr, mask, true); break;
        default: break;
    }
    // The attribute node gets its own result, apart from the set for the block's members. An empty
    // result makes no entry.
    if (!result.empty()) addAnnotation(attr, result);
    return result;
}

VcosAnnotationSet VcosAnalysis::computeLogicalAttribute(TreeNode const* attr, VcosAnnotationSet mask) const {
    // Whatever does not evaluate to true yields nothing, so Sealed = false is the same as no
    // Sealed.
    return attribute::getLogicalValue(attr).isTrue() ? mask : VcosAnnotationSet();
}

// Each level is first written for both directions, and the mask then keeps the ones the attribute
// governs. For GetAccess = private the pair VA_SetPriv and VA_GetPriv is cut down to VA_GetPriv.
VcosAnnotationSet VcosAnalysis::computeAccessAttribute(TreeNode const* attr, VcosAnnotationSet mask,
                                                       bool allowImmutable) const {
    if (!attr->is(TKIND::ATTR)) throw FatalInternalException();
    TreeNode const* value = attribute::getValue(attr);
    VcosAnnotationSet access;
    // An attribute without a value sets no access level, so the default of computeAttributeList
    // can still apply.
    if (isNull(value)) {
    } else if (value->is(TKIND::ID) || value->is(TKIND::CHARVECTOR)) {
        switch (static_cast<IdKey>(attribute::getAccessValue(attr))) {
            case IdKey::K_private: access = setOf({VA_SetPriv, VA_GetPriv}); break;
            case IdKey::K_public: access = setOf({VA_SetPub, VA_GetPub}); break;
            case IdKey::K_protected: access = setOf({VA_SetProt, VA_GetProt}); break;
            case IdKey::K_immutable:
                // There is no read counterpart to immutable; under any attribute but SetAccess the
                // value yields nothing.
                if (allowImmutable) access = setOf({VA_SetImmutable});
                break;
            default: break;
        }
    } else if (value->is(TKIND::LC)) {
        // A list such as {?A, ?B} opens access to those classes and counts as protected, while {}
        // names nobody and counts as private. A list with any other element yields nothing.
        if (isClassList(value))
            access = cellArray::isEmpty(value) ? setOf({VA_SetPriv, VA_GetPriv}) : setOf({VA_SetProt, VA_GetProt});
    } else if (value->is(TKIND::QUEST)) {
        // A single class reference is treated like a list of one.
        access = setOf({VA_SetProt, VA_GetProt});
    }
    return intersect(access, mask);
}

void VcosAnalysis::visitProperties(TreeNode const* block) {
    // Computed once per block, and even for a block without properties, because the call also
    // annotates the attribute nodes.
    VcosAnnotationSet const set = computeAttributeList(classdefBlock::getAttributes(block), TKIND::PROPERTIES);
    for (TreeNode const* p = propertiesBlock::getFirstProperty(block); !isNull(p); p = property::getNextProperty(p))
        addAnnotation(property::getName(p), set);
}

void VcosAnalysis::visitMethods(TreeNode const* className, TreeNode const* block,
                                ca::core::SymbolTable const& symbols) {
    VcosAnnotationSet set = computeAttributeList(classdefBlock::getAttributes(block), TKIND::METHODS);
    // Every method of a sealed class is sealed, whatever its block says. This reads what
    // visitClassdef stored on the class name.
    if (getAnnotation(className).test(VA_Sealed)) set.insert(VA_Sealed);
    for (TreeNode const* m = methodsBlock::getFirstMethod(block); !isNull(m); m = method::getNextMethod(m)) {
        TreeNode const *name, *input, *output;
        if (m->is(TKIND::FUNCTION)) {
            name = function::getName(m);
            input = function::getInputs(m);
            output = function::getOutputs(m);
        } else if (m->is(TKIND::PROTO)) {
            name = prototype::getName(m);
            input = prototype::getInputs(m);
            output = prototype::getOutputs(m);
            // A prototype only declares a method, so the file no longer shows them all. Once the
            // flag is gone, isValidVcosElement accepts every field of this class.
            clearAnnotation(className, VA_AllMeth);
        } else {
            throw FatalInternalException();
        }
        addAnnotation(name, set);
        std::uint32_t const record = name->getValue();
        bool const isCtor =
            record != 0 && record < symbols.getRecordCount() && symbols.hasVcosClassification(record, VcosClassification::Ctor);
        // A lone varargin collects all arguments, so it is not the object itself. With a further
        // input behind it this exception does not apply.
        bool const onlyVarargin = isNull(input->next) && input->getIdKey() == IdKey::K_varargin;
        // The first input is the object only in an ordinary method: a static one has none, and a
        // constructor returns it instead.
        if (input->is(TKIND::ID) && !set.test(VA_Static) && !isCtor && !onlyVarargin) addObjAnnotation(input, symbols);
        // The first output of a constructor is the object under construction, so its occurrences
        // get both VA_CtorOut and VA_OBJ.
        if (isCtor && !isNull(output)) {
            addCtoroutAnnotation(output, symbols);
            addObjAnnotation(output, symbols);
        }
    }
}

void VcosAnalysis::visitEvents(TreeNode const* block) {
    // The result is dropped: attributeMask has no entries for events, so the call annotates
    // nothing and serves to check the shape of the attribute list.
    computeAttributeList(classdefBlock::getAttributes(block), TKIND::EVENTS);
}

void VcosAnalysis::visitEnumeration(TreeNode const* block) {
    // As with events, only the checks matter here, since enumeration blocks have no masks either.
    computeAttributeList(classdefBlock::getAttributes(block), TKIND::ENUMERATION);
}

// Marks the whole symbol, not just the given node: starting from the head of its record, each
// linked occurrence gets the annotation. The node must have a valid record, otherwise this throws.
void VcosAnalysis::markOccurrences(TreeNode const* node, ca::core::SymbolTable const& symbols, VcosAnnotation a) {
    std::uint32_t const record = node->getValue();
    if (record == 0 || record >= symbols.getRecordCount()) throw FatalInternalException();
    for (TreeNode const* o = symbols.getRecord(record).head; !isNull(o); o = o->getNextOccurrence())
        addAnnotation(o, a);
}

void VcosAnalysis::addObjAnnotation(TreeNode const* node, ca::core::SymbolTable const& symbols) {
    markOccurrences(node, symbols, VA_OBJ);
}

void VcosAnalysis::addCtoroutAnnotation(TreeNode const* node, ca::core::SymbolTable const& symbols) {
    markOccurrences(node, symbols, VA_CtorOut);
}

VcosAnnotationSet& VcosAnalysis::getOrAddAnnotation(TreeNode const* node) {
    if (!isAnnotatable(node)) throw FatalInternalException();
    // Creates an empty entry when there is none, even if the caller only clears a value.
    // updateToAST skips such entries.
    return annotations[node->getSerial()];
}

void VcosAnalysis::addAnnotation(TreeNode const* node, VcosAnnotationSet set) { getOrAddAnnotation(node) |= set; }
void VcosAnalysis::addAnnotation(TreeNode const* node, std::initializer_list<VcosAnnotation> values) {
    getOrAddAnnotation(node) |= setOf(values);
}
void VcosAnalysis::addAnnotation(TreeNode const* node, VcosAnnotation value) { getOrAddAnnotation(node).insert(value); }
void VcosAnalysis::clearAnnotation(TreeNode const* node, VcosAnnotation value) { getOrAddAnnotation(node).erase(value); }

// Unlike getOrAddAnnotation this makes no entry; a node never annotated gives an empty set.
VcosAnnotationSet VcosAnalysis::getAnnotation(TreeNode const* node) const {
    if (!isAnnotatable(node)) throw FatalInternalException();
    auto it = annotations.find(node->getSerial());
    return it == annotations.end() ? VcosAnnotationSet() : it->second;
}

bool VcosAnalysis::hasAnnotation(TreeNode const* node, VcosAnnotation a) const { return getAnnotation(node).test(a); }

void VcosAnalysis::requireAST() const {
    if (!isUpdatedToAST) throw FatalInternalException();
}

// Reads the copy that updateToAST stored in the syntax node, not the map keyed by serial.
VcosAnnotationSet VcosAnalysis::getAnnotation(ca::astapi::Identifier const& id) const {
    requireAST();
    return ca::ast::impl(id).annotations;
}

VcosAnnotationSet VcosAnalysis::getAnnotation(ca::astapi::Attribute const& attr) const {
    requireAST();
    return ca::ast::impl(attr).annotations;
}

bool VcosAnalysis::hasAnnotation(ca::astapi::Identifier const& id, VcosAnnotation a) const {
    return getAnnotation(id).test(a);
}
bool VcosAnalysis::hasAnnotation(ca::astapi::Attribute const& attr, VcosAnnotation a) const {
    return getAnnotation(attr).test(a);
}

void VcosAnalysis::updateToAST(std::span<TreeNode* const> nodes, ca::ast::TreeBuilder const& builder,
                               ca::astapi::Program const& program,
                               std::shared_ptr<ca::nameresolution::SymbolTable> symbols) {
    // idUses must reach the syntax tree first, because the member-use walk at the end asks it
    // about identifiers. The test avoids a second update.
    if (idUses && !idUses->hasASTSupport()) idUses->updateToAST(nodes, builder, program);
    symbolTable = std::move(symbols);
    std::vector<ca::astapi::Node*> const& built = builder.getNodes();
    for (TreeNode const* n : nodes) {
        if (n == nullptr || isNull(n)) continue;
        auto it = annotations.find(n->getSerial());
        if (it == annotations.end() || it->second.empty()) continue;
        if (n->is(TKIND::ATTR)) {
            // Nodes are indexed by parse-tree serial, so the bound is checked first. An annotated
            // attribute must have a syntax node, and its absence is an internal error.
            ca::astapi::Node* s = n->getSerial() < built.size() ? built[n->getSerial()] : nullptr;
            auto a = ca::astapi::nodeCast<ca::astapi::Attribute>(s);
            if (!a) throw FatalInternalException();
            ca::ast::impl(*a).annotations = it->second;
        } else if (isNameOrText(n)) {
            // A name may have no identifier in the syntax tree; its annotations are then left out
            // without an error.
            if (ca::astapi::Identifier const* id = builder.getIdentifier(n)) ca::ast::impl(*id).annotations = it->second;
        }
    }
    isUpdatedToAST = true;
    // Comes last because it needs the symbol table stored above and the updated idUses.
    collectMemberUses(program);
}

// ---- classification and derivation ----

HandleValueClassification VcosAnalysis::getHandleValueClassification(TreeNode const* cls) const {
    if (cls == nullptr || !cls->is(TKIND::CLASSDEF)) throw FatalInternalException();
    bool unknown = false;
    // One handle superclass settles the answer at once. Otherwise a single unknown one prevents
    // ValueClass: value and unknown give Unknown, unknown and handle give HandleClass, and no
    // superclass at all gives ValueClass.
    for (std::u16string const& s : classdef::getSuperclasses(cls)) {
        HandleValueClassification const c = analyzer->getClassification(s);
        if (c == HandleClass) return HandleClass;
        if (c == Unknown) unknown = true;
    }
    return unknown ? Unknown : ValueClass;
}

// Follows the same rule as the TreeNode overload, with the names taken from the syntax tree.
HandleValueClassification VcosAnalysis::getHandleValueClassification(ca::astapi::Classdef const& cls) const {
    requireAST();
    bool unknown = false;
    for (std::u16string const& s : cls.getSuperclassesNames()) {
        HandleValueClassification const c = analyzer->getClassification(s);
        if (c == HandleClass) return HandleClass;
        if (c == Unknown) unknown = true;
    }
    return unknown ? Unknown : ValueClass;
}

// One superclass that is name or derives from it, as the analyzer sees it, is enough. The class's
// own name is not compared.
bool VcosAnalysis::isDerivedFrom(TreeNode const* cls, std::u16string name) const {
    if (cls == nullptr || !cls->is(TKIND::CLASSDEF)) throw FatalInternalException();
    for (std::u16string const& s : classdef::getSuperclasses(cls))
        if (analyzer->isSubclassOf(s, name)) return true;
    return false;
}

bool VcosAnalysis::isDerivedFrom(ca::astapi::Classdef const& cls, std::u16string name) const {
    requireAST();
    for (std::u16string const& s : cls.getSuperclassesNames())
        if (analyzer->isSubclassOf(s, name)) return true;
    return false;
}

// Stricter than the negation of isDerivedFrom: each superclass must be known not to derive from
// name. If the analyzer cannot tell for one of them, both queries may return false. A class
// without superclasses gives true.
bool VcosAnalysis::isNotDerivedFrom(ca::astapi::Classdef const& cls, std::u16string name) const {
    requireAST();
    for (std::u16string const& s : cls.getSuperclassesNames())
        if (!analyzer->isKnownNotSubclassOf(s, name)) return false;
    return true;
}

// ---- attributes and members ----

bool VcosAnalysis::isCustomAttribute(ca::astapi::Attribute const& attr) const {
    ca::astapi::Node const* block = attr.getParent().get();
    ca::astapi::Classdef const* cls = enclosingClassdef(block);
    if (block == nullptr || cls == nullptr || !analyzer) return false;
    // The block kind selects which analyzer test applies, so the loop below is written once for
    // all five kinds.
    bool (VcosAnalyzer::*test)(std::u16string const&, std::u16string const&) const = nullptr;
    switch (block->getKind()) {
        case ca::astapi::NodeKind::Classdef: test = &VcosAnalyzer::isCustomClassAttribute; break;
        case ca::astapi::NodeKind::EnumerationBlock: test = &VcosAnalyzer::isCustomEnumerationAttribute; break;
        case ca::astapi::NodeKind::EventsBlock: test = &VcosAnalyzer::isCustomEventAttribute; break;
        case ca::astapi::NodeKind::MethodsBlock: test = &VcosAnalyzer::isCustomMethodAttribute; break;
        case ca::astapi::NodeKind::PropertiesBlock: test = &VcosAnalyzer::isCustomPropertyAttribute; break;
        default: return false;
    }
    ca::astapi::Identifier const& id = attr.getIdentifier();
    // Takes the identifier's text where it has one and its name text otherwise.
    std::u16string const name = id.getTextView().empty() ? id.getNameText() : id.getText();
    // Custom attributes come from superclasses, so one superclass that defines the name is enough.
    for (std::u16string const& s : cls->getSuperclassesNames())
        if (((*analyzer).*test)(s, name)) return true;
    return false;
}

bool VcosAnalysis::isLogicalCustomAttribute(ca::astapi::Attribute const& attr) const {
    ca::astapi::Node const* block = attr.getParent().get();
    // Only attributes of properties blocks can qualify; those of other blocks give false.
    if (block == nullptr || block->getKind() != ca::astapi::NodeKind::PropertiesBlock || !analyzer) return false;
    ca::astapi::Classdef const* cls = enclosingClassdef(block);
    if (cls == nullptr) return false;
    ca::astapi::Identifier const& id = attr.getIdentifier();
    std::u16string const name = id.getTextView().empty() ? id.getNameText() : id.getText();
    // Both answers must come from the same superclass. The attribute being custom in one and
    // logical in another does not count.
    for (std::u16string const& s : cls->getSuperclassesNames())
        if (analyzer->isCustomPropertyAttribute(s, name) && analyzer->isLogicalAttributeName(s, name)) return true;
    return false;
}

bool VcosAnalysis::isHandleMethod(ca::astapi::Field const& field) const {
    ca::astapi::Classdef const* cls = enclosingClassdef(&field);
    if (cls == nullptr || !analyzer) return false;
    // This call requires the updated syntax tree and throws before updateToAST. An Unknown class
    // is not taken for a handle class.
    if (getHandleValueClassification(*cls) != HandleClass) return false;
    for (char16_t const* m : kHandleMethods)
        if (field.getNameText() == m) return true;
    return false;
}

// Answers true whenever the class cannot be judged, so false means that the name was looked for
// and not found among the known members.
bool VcosAnalysis::isValidVcosElement(ca::astapi::Field const& field) const {
    requireAST();
    ca::astapi::Classdef const* cls = enclosingClassdef(&field);
    if (cls == nullptr) return true;
    VcosAnnotationSet const a = getAnnotation(cls->getIdentifier());
    // The field could name a property or a method, so both flags are needed before its absence
    // means anything.
    if (!a.test(VA_AllProp) || !a.test(VA_AllMeth)) return true;
    if (!symbolTable) return true;
    // A declared name is settled by its kind alone; the handle methods are tried only for a name
    // the class does not introduce.
    if (auto const* e = symbolTable->getSymbolIntroducedInScope(field.getNameText(), *cls))
        return e->isProperty() || e->isEnumeration() || e->isEvent() || e->isMethod();
    return isHandleMethod(field);
}

// Needs only VA_AllProp, since methods do not matter here. A field that names a declared method,
// or an inherited one such as delete, gives false while that flag stands.
bool VcosAnalysis::isValidProperty(ca::astapi::Field const& field) const {
    requireAST();
    ca::astapi::Classdef const* cls = enclosingClassdef(&field);
    if (cls == nullptr) return true;
    if (!getAnnotation(cls->getIdentifier()).test(VA_AllProp)) return true;
    if (!symbolTable) return true;
    auto const* e = symbolTable->getSymbolIntroducedInScope(field.getNameText(), *cls);
    return e != nullptr && e->isProperty();
}

}  // namespace ca::vcos
