// The instances of the generic filters that the entities use.
#include "rulesystem/RuleSystem.hpp"

namespace ca::rulesystem {

// Explicitly instantiates the generic filters for the entity types listed, which emits their
// member code in this translation unit for others to link against. Code that uses another pairing
// must see the template's member definitions itself or have a line added here.
template class FilterWithCondition<Classdef>;
template class FilterWithCondition<Expression>;
template class FilterWithCondition<FunctionCall>;
template class FilterWithCondition<FunctionOrMethod>;
template class FilterWithCondition<Identifier>;
template class FilterWithCondition<Property>;
template class FilterWithCondition<VariableLastDot>;
template class FilterWithSymbolTableCondition<Expression>;
template class FilterWithSymbolTableCondition<FunctionCall>;
template class FilterWithSymbolTableCondition<VariableLastDot>;
template class FilterTraverse<Expression>;
template class FilterTraverse<Identifier>;
template class FilterTraverse<Property>;
template class IsInFunction<FunctionCall>;
template class IsInFunction<Identifier>;
template class Splitter<FunctionCall>;

}  // namespace ca::rulesystem
