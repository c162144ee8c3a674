// Statement checks: displayed output, a comma splitting a command, and the
// case values of a switch.
#pragma once

#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}

namespace ca::lint {

// Whether the PRINT statement is an unterminated assignment followed on the
// next line by a statement starting with a sign; another kind throws
// FatalInternalException.
bool printContinuesOnNextLine(ca::stage::StageContext const& context, ca::core::TreeNode const* statement);
// NOPRT (NOPTS in a script) on a PRINT statement, with a fix adding ";".
void lintMissingSemicolon(ca::stage::StageContext& context, ca::core::TreeNode const* statement);
// DUALC on a DCALL, GLOBAL or PERSISTENT followed after a comma by a bare
// name on its line.
void lintCommandSyntax(ca::stage::StageContext& context, ca::core::TreeNode const* statement);
// MNANC and MULCC over the case values of a SWITCH.
void lintSwitchCases(ca::stage::StageContext& context, ca::core::TreeNode const* switchStatement);

}  // namespace ca::lint
