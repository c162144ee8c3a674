// The rule system in one include: the filter model, the code lookup, the
// entities, the generic filters, the sources, the splitter and the
// combinators.
#pragma once

#include "rulesystem/CallAndDefinitionPatterns.hpp"
#include "rulesystem/CallArguments.hpp"
#include "rulesystem/Classdef.hpp"
#include "rulesystem/ClassdefKey.hpp"
#include "rulesystem/CodeLookup.hpp"
#include "rulesystem/CodeLookupImpl.hpp"
#include "rulesystem/Combinators.hpp"
#include "rulesystem/Expression.hpp"
#include "rulesystem/Filter.hpp"
#include "rulesystem/FilterTraverse.hpp"
#include "rulesystem/FilterWithCondition.hpp"
#include "rulesystem/FilterWithSymbolTableCondition.hpp"
#include "rulesystem/FunctionCall.hpp"
#include "rulesystem/FunctionCallFilter.hpp"
#include "rulesystem/FunctionCallSources.hpp"
#include "rulesystem/FunctionOrMethod.hpp"
#include "rulesystem/FunctionOrMethodFilters.hpp"
#include "rulesystem/Identifier.hpp"
#include "rulesystem/IdentifierFilters.hpp"
#include "rulesystem/IsFunctionCall.hpp"
#include "rulesystem/IsInFunction.hpp"
#include "rulesystem/Property.hpp"
#include "rulesystem/Splitter.hpp"
#include "rulesystem/VariableLastDot.hpp"
