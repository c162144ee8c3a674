/*
 * Tells what kind of value an attribute takes by choosing one name table per block kind and
 * scanning it. getAttributeValueType reads the kind from the attribute's parent and passes it with
 * the name to lookupAttributeValueType, which dispatches to the function for that block. Each
 * block function builds its table on its first call and keeps it for later ones. A missing parent,
 * another kind or an unlisted name all end as Unknown.
 */
#include "ast/AttributeValueType.hpp"

#include <initializer_list>
#include <utility>
#include <vector>

namespace ca::ast {

using core::attributeValue::AttributeValue;
namespace av = core::attributeValue;
using astapi::NodeKind;

namespace {

using Table = std::vector<std::pair<astapi::StringId, AttributeValue>>;

// Turns the literal names into StringIds once per table, so a lookup only compares ids and never
// converts the rows again.
Table makeTable(std::initializer_list<std::pair<const char16_t*, AttributeValue>> rows) {
    Table t;
    t.reserve(rows.size());
    for (const auto& [name, value] : rows) t.emplace_back(astapi::StringId(name), value);
    return t;
}

// The first matching row wins, so a second row with the same name would have no effect. The result
// depends on the table passed in: "Access" gives Access with the methods table but Unknown with
// the events table, which lists ListenAccess and NotifyAccess instead.
AttributeValue find(const Table& table, const astapi::StringId& name) {
    for (const auto& [n, v] : table)
        if (n == name) return v;
    return av::Unknown;
}

AttributeValue argumentsBlock(const astapi::StringId& name) {
    // A local static is initialised once, even when several threads make the first call together,
    // and is only read after that.
    static const Table t = makeTable({{u"Repeating", av::Logical}, {u"Input", av::ArgumentKind}, {u"Output", av::ArgumentKind}});
    return find(t, name);
}

AttributeValue classdef(const astapi::StringId& name) {
    static const Table t = makeTable({
        {u"Enumeration", av::Logical},
        {u"InferiorClasses", av::ClassList},
        {u"AllowedSubclasses", av::ClassList},
        {u"Sealed", av::Logical},
        {u"ConstructOnLoad", av::Logical},
        {u"Hidden", av::Logical},
        {u"Visible", av::Logical},
        {u"CaseInsensitiveProperties", av::Logical},
        {u"TruncatedProperties", av::Logical},
        {u"HandleCompatible", av::Logical},
        {u"UseClassDefaultsOnLoad", av::Logical},
        {u"Abstract", av::Logical},
        {u"SupportExtensionMethods", av::Logical},
        {u"WarnOnInexactProperties", av::Logical},
        {u"CompatibleInexactProperties", av::Logical},
        {u"Description", av::FreeForm},
    });
    return find(t, name);
}

AttributeValue enumerationBlock(const astapi::StringId& name) {
    static const Table t = makeTable({{u"Description", av::FreeForm}, {u"Hidden", av::Logical}});
    return find(t, name);
}

AttributeValue eventsBlock(const astapi::StringId& name) {
    static const Table t = makeTable({
        {u"Hidden", av::Logical},
        {u"Visible", av::Logical},
        {u"ListenAccess", av::Access},
        {u"NotifyAccess", av::Access},
        {u"Description", av::FreeForm},
    });
    return find(t, name);
}

AttributeValue methodsBlock(const astapi::StringId& name) {
    static const Table t = makeTable({
        {u"Access", av::Access},
        {u"Static", av::Logical},
        {u"Class", av::Logical},
        {u"Abstract", av::Logical},
        {u"Sealed", av::Logical},
        {u"Hidden", av::Logical},
        {u"Visible", av::Logical},
        {u"ExplicitConversion", av::Logical},
        {u"Description", av::FreeForm},
    });
    return find(t, name);
}

AttributeValue propertiesBlock(const astapi::StringId& name) {
    // SetAccess has its own value kind because it also takes immutable; GetAccess and Access share
    // the plain access kind.
    static const Table t = makeTable({
        {u"GetAccess", av::Access},
        {u"SetAccess", av::SetAccess},
        {u"Access", av::Access},
        {u"Dependent", av::Logical},
        {u"Constant", av::Logical},
        {u"Static", av::Logical},
        {u"Abstract", av::Logical},
        {u"Transient", av::Logical},
        {u"NonCopyable", av::Logical},
        {u"Hidden", av::Logical},
        {u"Visible", av::Logical},
        {u"GetObservable", av::Logical},
        {u"SetObservable", av::Logical},
        {u"AbortSet", av::Logical},
        {u"PartialMatchPriority", av::FreeForm},
        {u"WeakHandle", av::Logical},
        {u"NeverAmbiguous", av::Logical},
        {u"Description", av::FreeForm},
    });
    return find(t, name);
}

}  // namespace

AttributeValue lookupAttributeValueType(unsigned kind, const astapi::StringId& name) {
    // Filters the raw number before it is cast to NodeKind. The test relies on ArgumentsBlock and
    // PropertiesBlock being the lowest and highest of the six kinds, so a new block kind outside
    // that span needs wider bounds as well as a case below.
    if (kind < static_cast<unsigned>(NodeKind::ArgumentsBlock) || kind > static_cast<unsigned>(NodeKind::PropertiesBlock))
        return av::Unknown;
    switch (static_cast<NodeKind>(kind)) {
        case NodeKind::ArgumentsBlock: return argumentsBlock(name);
        case NodeKind::Classdef: return classdef(name);
        case NodeKind::EnumerationBlock: return enumerationBlock(name);
        case NodeKind::EventsBlock: return eventsBlock(name);
        case NodeKind::MethodsBlock: return methodsBlock(name);
        case NodeKind::PropertiesBlock: return propertiesBlock(name);
        // The span also admits kinds that have no attribute table; they end here.
        default: return av::Unknown;
    }
}

AttributeValue getAttributeValueType(const astapi::Attribute& attribute) {
    const auto parent = attribute.getParent();
    if (!parent) return av::Unknown;
    return lookupAttributeValueType(static_cast<unsigned>(parent->getKind()), attribute.getIdentifier().getStringId());
}

}  // namespace ca::ast
