// The reduce actions: one per grammar rule, building the core parse tree
// bottom-up. Token nodes are reused as the nodes of their constructs; lists
// are built in LIST nodes (left = first element, right = last) and consumed
// through their first element.
#include <utility>
#include <vector>

#include "core/Accessors.hpp"
#include "core/TreeUtils.hpp"
#include "parsing/Grammar.hpp"
#include "parsing/Parser.hpp"
#include "parsing/ParserTrace.hpp"
#include "parsing/ReduceHelpers.hpp"
#include "platform/base/Exception.hpp"

namespace ca::core {

namespace sym = grammar::sym;
namespace rules = grammar::rule;
using ca::utils::FatalInternalException;
using reduce::isKind;
using reduce::lastOfChain;

// The action of one rule: the switch below reduced to the rule's case.
template <int kRule>
[[gnu::always_inline]] inline TreeNode* Parser::reduceRule(TreeNode* const* rhs) {
    // The rule number is a compile-time constant in each instantiation, so the switch and the
    // inner tests such as rule == rules::separator__COMMA are settled by the compiler. That is why
    // related rules can share one case and still differ in a few lines.
    constexpr int rule = kRule;
    constexpr int n = grammar::kRuleLength[rule];
    // Counts from 1, like the symbols on a rule's right-hand side: for
    // closed_fcn__open_fcn_END_fluff, v(2) is the END token and v(3) the fluff list. There is no
    // range check, so a case that serves several rules must not ask for a k beyond the length of
    // the rule at hand.
    auto v = [&](int k) -> TreeNode* { return rhs[k - 1]; };
    // A case that never assigns value hands on its first symbol, and many cases rely on this by
    // changing that node in place. An empty rule has no rhs[0] to read, so it starts from the null
    // node.
    TreeNode* value = n > 0 ? rhs[0] : nullNode();
    const bool option = functionsAnywhereInScript;
    // Makes a node for a construct that has no token of its own. It gets position 0 and empty
    // text, and position 0 later serves as the sign that a real position is still to be filled in:
    // fun_head takes it from the left part, the bracketed matrix from its bracket.
    auto at0 = [&](TKIND kind, TreeNode* left, TreeNode* right) {
        TreeNode* x = pool->newNode(kind, left, right, 0);
        x->position = NodePosition(0, lineColumnMap);
        x->text = ca::utils::StringReference();
        return x;
    };
    auto scriptType = [&](TreeNode* s) { return s->isErrorOnFirstLineOfList() ? kUndetermined : kScript; };

    switch (rule) {
    // ---- file ----
    case rules::file__fluff_open_fcns:
        // The file rules end the parse: they set fileType, root and result_. The root is the first
        // node of the joined list, not the LIST node, so the top level is read as a chain of
        // siblings. A result_ of 1 stands for a finished tree; the cases that set stop_ leave 0.
        fileType = kFunctionFile;
        root = head(append(v(1), v(2)));
        result_ = 1;
        break;
    case rules::file__fluff_open_fcns_old_fcns:
        fileType = kFunctionFile;
        root = head(append(v(1), append(v(2), v(3))));
        result_ = 1;
        break;
    case rules::file__fluff_nonEmptyStatements: {
        TreeNode* s = v(2);
        // With the option off, a separator that opened the file is still the first element of the
        // list, put there by the nonEmptyStatements__SEMI and COMMA case, so it can be examined
        // here. With the option on it was reported at once and never entered the list.
        if (!option) {
            fileType = scriptType(s);
            leadingSeparatorCheck(s, true);
        } else {
            // An error on the first line leaves the type open only while nothing else speaks for a
            // script. An error followed by a real statement gives kScript; an error alone gives
            // kUndetermined.
            fileType = s->isErrorOnFirstLineOfList() && !s->isNonTrivialStmtInList() ? kUndetermined : kScript;
        }
        root = head(append(v(1), s));
        result_ = 1;
        break;
    }
    case rules::file__fluff_nonEmptyStatements_functionClassOptionalStatements: {
        TreeNode* s = v(2);
        TreeNode* f = v(3);
        if (option) {
            // One real statement, before or among the functions, is enough to make the file a
            // script. A script cannot hold classes, so the loop over the sibling chain reports
            // each CLASSDEF it meets, not just the first.
            if (s->isNonTrivialStmtInList() || f->isNonTrivialStmtInList()) {
                fileType = kScript;
                for (TreeNode* e = head(f); !isNull(e); e = e->next)
                    if (e->kind == TKIND::CLASSDEF) addDiagnostic(syntaxCode::ClassDefInScript, e);
            } else {
                fileType = kUndetermined;
                TreeNode* first = head(f);
                // No real statement was seen, so what came first is comments, separators or
                // errors, and the first definition decides what is reported. The grammar starts
                // this list with a closed function or a class definition, so any other kind means
                // a broken tree and throws.
                if (isKind(first, TKIND::FUNCTION))
                    straySeparatorReport();
                else if (isKind(first, TKIND::CLASSDEF)) {
                    if (firstStraySeparator != nullptr)
                        addDiagnostic(syntaxCode::MixedScriptAndFunctions, firstStraySeparator);
                } else
                    throw FatalInternalException();
            }
        } else {
            fileType = scriptType(s);
            leadingSeparatorCheck(s, s->isNonTrivialStmtInList());
            scriptWithFunctionsCheck(f);
        }
        // The inner append joins the last two lists before the fluff goes in front. The arguments
        // must stay in source order, because the sibling chain is the one record of the order of
        // top-level items.
        root = head(append(v(1), append(s, f)));
        result_ = 1;
        break;
    }
    case rules::file__fluff_functionClassOptionalStatements: {
        TreeNode* f = v(2);
        TreeNode* first = head(f);
        if (option) {
            // Three outcomes for a file that begins with a function: a real statement in the list
            // makes it a script, no stray separator and no error makes it a function file, and
            // anything else stays undetermined with the separators reported.
            if (isKind(first, TKIND::FUNCTION)) {
                if (f->isNonTrivialStmtInList()) {
                    fileType = kScript;
                    for (TreeNode* e = first; !isNull(e); e = e->next)
                        if (e->kind == TKIND::CLASSDEF) addDiagnostic(syntaxCode::ClassDefInScript, e);
                } else if (firstStraySeparator == nullptr && !f->isErrorInList()) {
                    fileType = kFunctionFile;
                } else {
                    fileType = kUndetermined;
                    straySeparatorReport();
                }
            } else {
                fileType = kClassFile;
                classFileCheck(f);
            }
        } else {
            functionFileCheck(f);
            fileType = isKind(head(f), TKIND::FUNCTION) ? kFunctionFile : kClassFile;
        }
        root = head(append(v(1), f));
        result_ = 1;
        break;
    }
    case rules::file__fluff_nonEmptyStatements_open_fcns:
    case rules::file__fluff_nonEmptyStatements_open_fcns_old_fcns: {
        TreeNode* s = v(2);
        if (!option) {
            fileType = scriptType(s);
            leadingSeparatorCheck(s, s->isNonTrivialStmtInList());
        } else if (s->isNonTrivialStmtInList()) {
            fileType = kScript;
        } else {
            fileType = kUndetermined;
            straySeparatorReport();
        }
        TreeNode* o = v(3);
        // The open_fcns rules put each outer function in front of the ones opened after it, so the
        // end of the chain is the function opened last. For g opened inside f the chain is f, g,
        // and the end-of-file message is placed at g.
        TreeNode* lastOpen = lastOfChain(head(o));
        if (rule == rules::file__fluff_nonEmptyStatements_open_fcns) {
            root = head(append(v(1), append(s, o)));
            addDiagnostic(syntaxCode::EndOfFileInBlock, lastOpen);
            result_ = 1;
        } else {
            TreeNode* old = v(4);
            root = head(append(v(1), append(s, append(o, old))));
            addDiagnostic(syntaxCode::FunctionsTooDeep, tail(old));
            // Old-style functions after functions that are still open end the parse without
            // success. The tree is joined and the message added first, so both are there when
            // stop_ takes effect.
            stop_ = true;
            result_ = 0;
        }
        break;
    }
    case rules::file__fluff:
        fileType = kScript;
        root = head(v(1));
        result_ = 1;
        break;

    // ---- top-level lists ----
    case rules::functionClassOptionalStatements__closed_fcn:
    case rules::non_empty_meth_list__meth_item:
    case rules::old_fcns__old_fcn:
        value = makeList(v(1));
        // Notes that this rule's whole action is "wrap the first value in a list". The entry
        // describes the case as it stands, so a case that gains another effect, such as a
        // diagnostic or a flag, must no longer set it. The same holds for the other plainRules_
        // entries below.
        plainRules_[rule] = kListRule;
        break;
    case rules::functionClassOptionalStatements__closed_fcn_nonEmptyStatements:
    case rules::functionClassOptionalStatements__class_defn_fluff:
    case rules::nests__closed_fcn_statements:
        value = append(makeList(v(1)), v(2));
        break;
    case rules::functionClassOptionalStatements__functionClassOptionalStatements_closed_fcn:
    case rules::fluff__fluff_comment:
    case rules::commentsList__commentsList_comment:
    case rules::Qlist__Qlist_qual_name:
    case rules::class_sections__class_sections_comment:
    case rules::enum_list__enum_list_comment:
    case rules::prop_list__prop_list_comment:
    case rules::non_empty_meth_list__non_empty_meth_list_meth_item:
    case rules::non_empty_meth_list__non_empty_meth_list_comment:
    case rules::event_list__event_list_comment:
    case rules::old_fcns__old_fcns_old_fcn:
    case rules::ignoredExceptComments__ignoredExceptComments_comment:
    case rules::statements__statements_statement:
    case rules::argumentsList__argumentsList_comment:
    case rules::nonEmptyStatements__nonEmptyStatements_comment:
    case rules::nlist__nlist_ID:
    case rules::dual_list__dual_list_dual_element:
    case rules::case_statements__case_statements_case_statement:
        // The second value can be the null node, for example a comment when keepComments is off or
        // a method entry dropped after an error. The list then has to come through unchanged.
        value = append(v(1), v(2));
        plainRules_[rule] = kAppendRule;
        break;
    case rules::functionClassOptionalStatements__functionClassOptionalStatements_closed_fcn_nonEmptyStatements:
        value = append(v(1), append(makeList(v(2)), v(3)));
        break;
    case rules::functionClassOptionalStatements__class_defn_fluff_nonEmptyStatements:
        value = append(append(makeList(v(1)), v(2)), v(3));
        break;
    case rules::functionClassOptionalStatements__functionClassOptionalStatements_class_defn_fluff:
        value = append(append(v(1), v(2)), v(3));
        break;
    case rules::functionClassOptionalStatements__functionClassOptionalStatements_class_defn_fluff_nonEmptyStatements:
        value = append(v(1), append(append(makeList(v(2)), v(3)), v(4)));
        break;
    case rules::fluff__empty:
    case rules::commentsList__empty:
    case rules::ValidatorList__empty:
    case rules::class_sections__empty:
    case rules::enum_list__empty:
    case rules::prop_list__empty:
    case rules::meth_list__empty:
    case rules::event_list__empty:
    case rules::ignoredExceptComments__empty:
    case rules::statements__empty:
    case rules::argumentsList__empty:
    case rules::parenArguments__empty:
    case rules::elist__empty:
    case rules::case_statements__empty:
        // An empty construct is a LIST node with nothing in it, not the null node. Later rules can
        // therefore append to it or set flags on it without a test, and head of it gives the null
        // node.
        value = makeList(nullNode());
        break;
    case rules::fluff__fluff_EOL:
    case rules::class_sections__class_sections_ignored:
    case rules::enum_list__enum_list_ignored:
    case rules::prop_list__prop_list_ignored:
    case rules::event_list__event_list_ignored:
    case rules::ignoredExceptComments__ignoredExceptComments_ignored:
    case rules::argumentsList__argumentsList_ignored:
    case rules::nonEmptyStatements__nonEmptyStatements_EOL:
    case rules::rowseps__rowseps_EOL:
        value = v(1);
        break;

    // ---- comments ----
    case rules::comment__CELLMARK:
        // A cell marker has three fates: kept as it is when markers are wanted, turned into an
        // ordinary comment when just comments are wanted, or dropped. The trimming belongs to the
        // second case, where it must look like the result of the COMMENT rule.
        if (keepCellMarkers) {
            value = v(1);
        } else if (keepComments) {
            value = v(1);
            value->kind = TKIND::COMMENT;
            tokens_->trimTrailingNewlines(value);
        } else {
            value = nullNode();
        }
        break;
    case rules::comment__COMMENT:
        if (keepComments) {
            value = v(1);
            tokens_->trimTrailingNewlines(value);
        } else {
            value = nullNode();
        }
        break;
    case rules::comment__BLKCOM_commentsList_BLKEND:
        if (keepComments) {
            TreeNode* b = v(1);
            b->left = head(v(2));
            close(b, v(3));
            tokens_->trimTrailingNewlines(b);
            value = b;
        } else {
            value = nullNode();
        }
        break;

    // ---- functions ----
    case rules::open_fcns__open_fcn:
        // The value of open_fcn is a LIST used as a carrier: left is the function, right the last
        // node of its body. Just the function goes into the new list; the carrier has served its
        // purpose.
        value = makeList(v(1)->left);
        break;
    case rules::open_fcns__open_fcn_open_fcns: {
        TreeNode* f = v(1)->left;
        TreeNode* l = v(2);
        if (!isKind(l, TKIND::LIST)) throw FatalInternalException();
        // Puts f in front of the list. The old first element must be saved in f->next before
        // l->left is overwritten, or the rest of the chain is lost. With g, h in the list the
        // result is f, g, h, and right still points to h.
        f->next = l->left;
        l->left = f;
        if (isNull(l->right)) l->right = f;
        value = l;
        break;
    }
    case rules::old_fcn__OLDFUN_fun_head_requiredSeparator_functionSignatureAndBody: {
        TreeNode* f = v(1);
        TreeNode* body = v(4);
        f->kind = TKIND::FUNCTION;
        f->left = v(2);
        // Argument blocks hang behind the function head as its siblings, so the chain that starts
        // at f->left is the head followed by the blocks. The body statements go to f->right on
        // their own.
        v(2)->next = head(body->left);
        f->right = head(body->right);
        // This form has no END token to close the function with, so its end is the last position
        // found in its subtree. It must be computed after both children are linked, or the body
        // would not count.
        f->value = subtreeLastPosition(f);
        break;
    }
    // An END in a file of old-style functions is not accepted: the case reports it at the first
    // keyword and stops the parse with result 0, without building the function.
    case rules::old_fcn__OLDFUN_fun_head_requiredSeparator_functionSignatureAndBody_END:
        addDiagnostic(syntaxCode::FunctionsTooDeep, v(1));
        stop_ = true;
        result_ = 0;
        break;
    case rules::open_fcn__FUNCTION_fun_head_missingRequiredBrk_statement_statements: {
        TreeNode* f = v(1);
        f->left = v(2);
        TreeNode* b = append(makeList(v(4)), v(5));
        f->right = head(b);
        // The carrier's right side remembers the last body statement, so that closed_fcn can add
        // nested functions there without walking the body again.
        value = pool->newNode(TKIND::LIST, f, tail(b), f->getPos());
        setFunctionValue(f, value);
        break;
    }
    case rules::open_fcn__FUNCTION_fun_head_missingOptionalBrk: {
        TreeNode* f = v(1);
        f->left = v(2);
        // With no body, the right side of the carrier is null. The closed_fcn action tests for
        // this and then makes the nested functions themselves the start of the body.
        value = pool->newNode(TKIND::LIST, f, nullNode(), f->getPos());
        setFunctionValue(f, value);
        break;
    }
    case rules::open_fcn__FUNCTION_fun_head_separator_functionSignatureAndBody: {
        TreeNode* f = v(1);
        TreeNode* body = v(4);
        f->left = v(2);
        v(2)->next = head(body->left);
        f->right = head(body->right);
        value = pool->newNode(TKIND::LIST, f, tail(body->right), f->getPos());
        setFunctionValue(f, value);
        break;
    }
    case rules::closed_fcn__open_fcn_END_fluff:
    case rules::closed_fcn__open_fcn_nests_END_fluff: {
        TreeNode* open = v(1);
        TreeNode* g = open->left;
        TreeNode* end = rule == rules::closed_fcn__open_fcn_END_fluff ? v(2) : v(3);
        TreeNode* fluff = rule == rules::closed_fcn__open_fcn_END_fluff ? v(3) : v(4);
        if (rule == rules::closed_fcn__open_fcn_nests_END_fluff) {
            // Nested functions become the tail of the outer body. With body a, b and nested
            // function g the chain from g's parent is a, b, g; with an empty body it is g alone.
            TreeNode* nested = head(v(2));
            TreeNode* lastBody = open->right;
            if (isNull(lastBody))
                g->right = nested;
            else
                lastBody->next = nested;
        }
        close(g, end);
        g->setClosedFunction();
        // Comments that follow the END are siblings of the function, not part of its body.
        g->next = head(fluff);
        // The depth goes up by one for each fun_head and comes down when a function is closed or a
        // method prototype ends. The test keeps the counter from dropping below zero.
        if (functionDepth_ > 0) --functionDepth_;
        value = g;
        break;
    }
    case rules::nests__closed_fcn_statements_nests:
        value = append(append(makeList(v(1)), v(2)), v(3));
        if (functionDepth_ > 0) --functionDepth_;
        break;
    case rules::fun_head__fun_lhs_fun_rhs: {
        TreeNode* lhs = v(1);
        TreeNode* rhsNode = v(2);
        // A function without parentheses got its right part from at0, with position 0, so it
        // borrows the position of the left part. A real opening parenthesis keeps its own.
        if (rhsNode->getPos() == 0) rhsNode->position = lhs->position;
        // Regroups the header so that the name sits with its inputs: "r = f(x)" becomes ETC(r,
        // ETC(f, x)). The name has to be read from lhs->right before the next line overwrites that
        // link.
        rhsNode->left = lhs->right;
        lhs->right = rhsNode;
        ++functionDepth_;
        value = lhs;
        break;
    }
    case rules::fun_lhs__Fun_ID:
        value = pool->newNode(TKIND::ETC, nullNode(), v(1), v(1)->getPos());
        break;
    case rules::fun_lhs__ID_EQUALS_Fun_ID:
        value = pool->newNode(TKIND::ETC, v(1), v(3), v(2)->getPos());
        break;
    case rules::fun_lhs__LB_ID_list_RB_EQUALS_Fun_ID:
        value = pool->newNode(TKIND::ETC, head(v(2)), v(5), v(4)->getPos());
        // The closing bracket token is not kept in the tree, so its mock mark is copied to the
        // header node before the token is let go.
        if (v(3)->isMock()) value->setMock();
        break;
    case rules::fun_lhs__LB_RB_EQUALS_Fun_ID:
        value = pool->newNode(TKIND::ETC, nullNode(), v(4), v(3)->getPos());
        if (v(2)->isMock()) value->setMock();
        break;
    case rules::fun_rhs__empty:
        value = at0(TKIND::ETC, nullNode(), nullNode());
        break;
    case rules::fun_rhs__LP_RP:
        value->kind = TKIND::ETC;
        close(value, v(2));
        break;
    case rules::fun_rhs__LP_functionInputs_RP:
        value->kind = TKIND::ETC;
        value->right = head(v(2));
        close(value, v(3));
        break;
    case rules::argumentBlock__ARGUMENTS_attributes_optionalSeparator_argumentsList_END:
        value->left = v(2);
        value->right = head(v(4));
        close(value, v(5));
        break;
    case rules::functionSignatureAndBody__empty:
        // The signature and body are gathered in two lists, argument blocks on the left and
        // statements on the right. Both exist from the start, so the rules that extend them need
        // no null test.
        value = at0(TKIND::ETC, makeList(nullNode()), makeList(nullNode()));
        break;
    case rules::functionSignatureAndBody__functionSignatureAndBody_statement:
        // The result of append is dropped and the pair node stays the value, so this works only as
        // long as append changes the given list in place and returns that same list.
        append(v(1)->right, v(2));
        plainRules_[rule] = kBodyAppendRule;
        break;
    case rules::functionSignatureAndBody__functionSignatureAndBody_argumentBlock_terminator:
        append(v(1)->left, v(2));
        break;

    // ---- class definitions ----
    case rules::class_def__CLASSDEF:
        // Set as soon as the keyword is reduced, before any method inside the class is. While it
        // holds, Fun_ID__dottedName accepts names such as get.Size without a diagnostic; the END
        // of the class clears it.
        insideClass_ = true;
        break;
    case rules::class_head__class_def_class_expr_separator:
        // The node built by class_expr is a temporary with position 0. A CEXPR node takes over its
        // two children and gets the position of the class keyword.
        value->left = pool->newNode(TKIND::CEXPR, v(2)->left, v(2)->right, value->getPos());
        break;
    case rules::class_defn__class_head_class_sections_END:
        value->right = head(v(2));
        endAlignmentCheck(value, v(3));
        close(value, v(3));
        insideClass_ = false;
        break;
    case rules::class_sections__class_sections_PROPERTIES_attributes_separator_prop_list_END:
    case rules::class_sections__class_sections_METHODS_attributes_meth_list_END:
    case rules::class_sections__class_sections_EVENTS_attributes_optionalSeparator_event_list_END:
    case rules::class_sections__class_sections_ENUMERATION_attributes_optionalSeparator_enum_list_END: {
        TreeNode* kw = v(2);
        // The METHODS rule has no separator symbol between its attributes and its list, so its
        // list is symbol 4 and its END symbol 5. In the other three sections both stand one place
        // later.
        const int bodyIndex = rule == rules::class_sections__class_sections_METHODS_attributes_meth_list_END ? 4 : 5;
        value = append(v(1), kw);
        kw->left = v(3);
        kw->right = head(v(bodyIndex));
        close(kw, v(bodyIndex + 1));
        // An error in a method entry affects the rest of its own METHODS block, where later
        // prototypes are dropped. The flag must be cleared at the END, or the next block would
        // lose its prototypes too.
        if (rule == rules::class_sections__class_sections_METHODS_attributes_meth_list_END && methodErrorSeen_) {
            methodErrorSeen_ = false;
            errorCountdown_ = 0;
        }
        break;
    }
    case rules::class_sections__class_sections_error_terminator:
    case rules::enum_list__enum_list_error_terminator:
    case rules::event_list__event_list_error_terminator:
        // The broken entry has been read up to its terminator, so the recovery countdown ends
        // here. The value stays the list so far, and the entry leaves no node behind.
        errorCountdown_ = 0;
        break;
    case rules::enum_list__enum_list_ID_LP_elist_RP_terminator: {
        TreeNode* lp = v(3);
        lp->left = v(2);
        lp->right = head(v(4));
        close(lp, v(5));
        value = append(v(1), lp);
        break;
    }
    case rules::enum_list__enum_list_ID_terminator:
        value = append(v(1), v(2));
        plainRules_[rule] = kAppendRule;
        break;
    case rules::prop_list__prop_list_filt_ID_EQUALS_expr_terminator: {
        TreeNode* eq = v(3);
        eq->left = v(2);
        eq->right = v(4);
        value = append(v(1), eq);
        break;
    }
    case rules::prop_list__prop_list_filt_ID_terminator:
    case rules::prop_list__prop_list_filt_ID_error_EOL: {
        // A property without a default still becomes an EQUALS node, made here at the name's
        // position with a null right side. Readers of the list thus find one shape: "x" and "x =
        // 1" differ just in whether right is null.
        TreeNode* eq = pool->newNode(TKIND::EQUALS, v(2), nullNode(), v(2)->getPos(), 0);
        value = append(v(1), eq);
        if (rule == rules::prop_list__prop_list_filt_ID_error_EOL) {
            // The property name was readable and is already in the list, so only the rest of the
            // line is lost. When the error comes before a name, as in the next case, the list gets
            // nothing.
            errorReplacement(syntaxCode::PropertyDeclarationError, v(3));
            errorCountdown_ = 0;
        }
        break;
    }
    case rules::prop_list__prop_list_error_terminator:
        errorReplacement(syntaxCode::PropertyDeclarationError, v(2));
        errorCountdown_ = 0;
        break;
    case rules::meth_item__fun_head_terminator:
        // After an error in the same block a prototype gives the null node, which adds nothing to
        // the method list.
        value = methodErrorSeen_ ? nullNode() : pool->newNode(TKIND::PROTO, v(1), nullNode(), v(1)->getPos());
        // The fun_head in this prototype raised the depth, and no closed_fcn will follow to lower
        // it, so it is lowered here.
        if (functionDepth_ > 0) --functionDepth_;
        break;
    case rules::meth_item__error_terminator:
        value = nullNode();
        methodErrorSeen_ = true;
        break;
    case rules::event_list__event_list_ID_LP_qual_name_RP_terminator: {
        TreeNode* lp = v(3);
        lp->kind = TKIND::EVENT;
        lp->left = v(2);
        lp->right = v(4);
        close(lp, v(5));
        value = append(v(1), lp);
        break;
    }
    case rules::event_list__event_list_ID_terminator:
        value = append(v(1), pool->newNode(TKIND::EVENT, v(2), nullNode(), v(2)->getPos()));
        break;

    // ---- separators and statement lists ----
    case rules::separator__COMMA:
    case rules::ENDwithSeparator__END_COMMA:
        // The separator is the first symbol of a plain separator but the second one after END. In
        // the END form the END token must remain the value, because the statement rules use it for
        // the alignment check and to close the block.
        separatorCheck(rule == rules::separator__COMMA ? v(1) : v(2), syntaxCode::SuperfluousComma);
        value = rule == rules::separator__COMMA ? nullNode() : v(1);
        break;
    case rules::separator__SEMI:
    case rules::ENDwithSeparator__END_SEMI:
        separatorCheck(rule == rules::separator__SEMI ? v(1) : v(2), syntaxCode::SuperfluousSemi);
        value = rule == rules::separator__SEMI ? nullNode() : v(1);
        break;
    case rules::separator__EOL:
    case rules::ignored__EOL:
    case rules::SizeDeclOptional__empty:
    case rules::Validators__empty:
    case rules::attributes__empty:
    case rules::otherwise_statement__empty:
    case rules::row__empty:
        // A part that may be absent is the null node, not an empty list, so later rules can ask
        // with isNull whether it was written, as filt_ID and class_expr do.
        value = nullNode();
        plainRules_[rule] = kNullValueRule;
        break;
    case rules::missingRequiredBrk__error:
    case rules::missingOptionalBrk__error:
        value = nullNode();
        // A line end as the next token needs no special message, so the general syntax error
        // stands. Otherwise recovery ends at once and the error is taken out of the count, because
        // a more exact message about the absent separator takes its place.
        if (lookaheadKind_ != sym::EOL) {
            errorCountdown_ = 0;
            if (errorCount > 0) --errorCount;
            // The parser may have no token read ahead at this point; the null node then stands in
            // for it, so the two diagnostic calls get a node in any case.
            TreeNode* la = lookahead_ != nullptr ? lookahead_ : nullNode();
            if (rule == rules::missingRequiredBrk__error) {
                // The general message at the same token is withdrawn first, so that the user does
                // not get two for one cause. For a required separator the exact message is added
                // either way; for an optional one it is added only if there was a general message
                // to replace.
                removeDiagnostic(syntaxCode::SyntaxError, la);
                addDiagnostic(syntaxCode::MissingRequiredSeparator, la);
            } else if (removeDiagnostic(syntaxCode::SyntaxError, la)) {
                addDiagnostic(syntaxCode::MissingOptionalSeparator, la);
            }
        }
        break;
    case rules::ignored__SEMI:
        addDiagnostic(syntaxCode::SuperfluousSemi, v(1));
        value = nullNode();
        break;
    case rules::ignored__COMMA:
        addDiagnostic(syntaxCode::SuperfluousComma, v(1));
        value = nullNode();
        break;
    case rules::nonEmptyStatements__ne_statement:
        value = makeList(v(1));
        // Marks the list as holding a real statement. Comments, separators and errors do not set
        // the flag, and the file rules read it to tell a script from a file with mere decoration
        // in front of its functions.
        value->setNonTrivialStmtInList();
        break;
    case rules::nonEmptyStatements__nonEmptyStatements_ne_statement:
        value = append(v(1), v(2));
        value->setNonTrivialStmtInList();
        break;
    case rules::nonEmptyStatements__error_terminator:
        value = makeList(nullNode());
        // This rule matches only when the error is the very first item, so it sets both flags. An
        // error after other items sets just the general one, and so does not by itself make the
        // type of a script undetermined.
        value->setErrorOnFirstLineOfList();
        value->setErrorInList();
        errorCountdown_ = 0;
        break;
    case rules::nonEmptyStatements__nonEmptyStatements_error_terminator:
        v(1)->setErrorInList();
        errorCountdown_ = 0;
        break;
    case rules::nonEmptyStatements__SEMI:
    case rules::nonEmptyStatements__COMMA: {
        TreeNode* sep = v(1);
        if (!option) {
            value = makeList(sep);
        } else {
            // Only the first stray separator is remembered, since the file rules need to know
            // whether there was one and where to place a message about it. Each opening one is
            // reported here, and the list starts empty.
            if (firstStraySeparator == nullptr) firstStraySeparator = sep;
            addDiagnostic(rule == rules::nonEmptyStatements__SEMI ? syntaxCode::SuperfluousSemi
                                                                 : syntaxCode::SuperfluousComma,
                          sep);
            value = makeList(nullNode());
        }
        break;
    }
    case rules::nonEmptyStatements__nonEmptyStatements_SEMI:
    case rules::rowseps__rowseps_SEMI:
        // The extra separator is reported and not added; the value remains the list without it.
        addDiagnostic(syntaxCode::SuperfluousSemi, v(2));
        break;
    case rules::nonEmptyStatements__nonEmptyStatements_COMMA:
        addDiagnostic(syntaxCode::SuperfluousComma, v(2));
        break;

    // ---- statements ----
    case rules::if_head__IF_expr_optionalSeparator_statements: {
        TreeNode* h = pool->newNode(TKIND::IFHEAD, v(2), head(v(4)), value->getPos(), 0);
        value->left = h;
        // While the statement is being built, left points to the first branch and right to the
        // last one, so each further branch is linked without a walk. The rule that reads the END
        // sets right back to null.
        value->right = h;
        break;
    }
    case rules::if_head__if_head_elseif_head:
        // An ELSEIF whose condition could not be read gives the null node. Skipping it keeps right
        // on the last good branch, so the next one is still linked to the chain.
        if (!isNull(v(2))) {
            value->right->next = v(2);
            value->right = v(2);
        }
        break;
    case rules::elseif_head__ELSEIF_expr_optionalSeparator_statements:
        value->left = v(2);
        value->right = head(v(4));
        break;
    case rules::elseif_head__ELSEIF_error_statements:
    case rules::statement__error_terminator:
        value = nullNode();
        errorCountdown_ = 0;
        break;
    case rules::while_head__WHILE_expr:
    case rules::switch_head__SWITCH_expr:
        value->left = v(2);
        break;
    case rules::for_head__FOR_ID_EQUALS_expr:
    case rules::for_head__PARFOR_ID_EQUALS_expr:
    case rules::for_head__FOR_LP_ID_EQUALS_expr_RP:
    case rules::for_head__PARFOR_LP_ID_EQUALS_expr_RP:
    case rules::for_head__PARFOR_LP_ID_EQUALS_expr_COMMA_exprs_RP: {
        // The opening parenthesis moves the following symbols by one: in "for (i = 1:3)" the name
        // is symbol 3 and the equals sign 4, without parentheses they are 2 and 3.
        const bool paren = rule == rules::for_head__FOR_LP_ID_EQUALS_expr_RP ||
                           rule == rules::for_head__PARFOR_LP_ID_EQUALS_expr_RP ||
                           rule == rules::for_head__PARFOR_LP_ID_EQUALS_expr_COMMA_exprs_RP;
        TreeNode* id = v(paren ? 3 : 2);
        TreeNode* eq = v(paren ? 4 : 3);
        eq->kind = TKIND::ETC;
        eq->left = id;
        eq->right = v(paren ? 5 : 4);
        value->left = eq;
        if (rule == rules::for_head__FOR_LP_ID_EQUALS_expr_RP) {
            close(eq, v(6));
            addDiagnostic(syntaxCode::ParenthesizedForHeader, v(2));
        } else if (rule == rules::for_head__PARFOR_LP_ID_EQUALS_expr_COMMA_exprs_RP) {
            // The expressions after the comma, such as the limit in "parfor (i = 1:n, 4)", are
            // chained behind the loop header as its siblings. The header then closes at symbol 8,
            // after the list in symbol 7.
            eq->next = head(v(7));
            close(eq, v(8));
        }
        break;
    }
    case rules::spmd_head__SPMD_LP_elist_RP: {
        TreeNode* lp = v(2);
        lp->kind = TKIND::PARENS;
        lp->left = head(v(3));
        close(lp, v(4));
        value->left = lp;
        break;
    }
    case rules::ne_statement__if_head_ENDwithSeparator:
    case rules::ne_statement__if_head_ELSE_optionalSeparator_statements_ENDwithSeparator: {
        TreeNode* ifNode = value;
        TreeNode* end;
        if (rule == rules::ne_statement__if_head_ELSE_optionalSeparator_statements_ENDwithSeparator) {
            TreeNode* elseNode = v(2);
            // The ELSE node goes behind the last branch, so for if, elseif, else the chain from
            // ifNode->left is IFHEAD, ELSEIF, ELSE. This must happen before right is cleared
            // below.
            ifNode->right->next = elseNode;
            elseNode->right = head(v(4));
            end = v(5);
        } else {
            end = v(2);
        }
        // Ends the temporary use of right as a pointer to the last branch; left in place, that
        // branch would be reachable twice, as a child and through the sibling chain.
        ifNode->right = nullNode();
        endAlignmentCheck(ifNode, end);
        close(ifNode, end);
        // Copied after the close, so that the first branch carries the same final value as the IF
        // node itself.
        if (!isNull(ifNode->left)) ifNode->left->value = ifNode->value;
        break;
    }
    case rules::ne_statement__while_head_optionalSeparator_statements_ENDwithSeparator:
    case rules::ne_statement__for_head_optionalSeparator_statements_ENDwithSeparator:
        value->right = head(v(3));
        endAlignmentCheck(value, v(4));
        close(value, v(4));
        break;
    case rules::ne_statement__switch_head_separator_ignoredExceptComments_case_statements_otherwise_statement_ENDwithSeparator: {
        // Comments before the first case, the cases and the otherwise part form one chain. Without
        // an otherwise part v(5) is the null node and adds nothing.
        TreeNode* l = append(append(v(3), v(4)), v(5));
        value->right = head(l);
        endAlignmentCheck(value, v(6));
        close(value, v(6));
        break;
    }
    case rules::ne_statement__switch_head_case_statements_otherwise_statement_ENDwithSeparator: {
        TreeNode* l = append(v(2), v(3));
        // The separator after the switch expression is missing. The message goes to the first case
        // or, when the switch has none, to the END, so that it has a node to point at.
        addDiagnostic(syntaxCode::MissingOptionalSeparator, isNull(head(l)) ? v(4) : head(l));
        value->right = head(l);
        endAlignmentCheck(value, v(4));
        close(value, v(4));
        break;
    }
    case rules::ne_statement__spmd_head_optionalSeparator_statements_ENDwithSeparator:
        value->right = head(v(3));
        close(value, v(4));
        break;
    case rules::ne_statement__TRY_statements_ENDwithSeparator:
        value->left = head(v(2));
        addDiagnostic(syntaxCode::TryWithoutCatch, value);
        endAlignmentCheck(value, v(3));
        close(value, v(3));
        break;
    case rules::ne_statement__TRY_statements_CATCH_separator_statements_ENDwithSeparator:
    case rules::ne_statement__TRY_statements_CATCH_missingOptionalBrk_ENDwithSeparator:
    case rules::ne_statement__TRY_statements_CATCH_missingOptionalBrk_statement_statements_ENDwithSeparator:
    case rules::ne_statement__TRY_statements_CATCH_missingOptionalBrk_ID_separator_statements_ENDwithSeparator:
    case rules::ne_statement__TRY_statements_CATCH_NOT_optionalSeparator_statements_ENDwithSeparator: {
        TreeNode* tryNode = value;
        TreeNode* catchNode = v(3);
        // The five forms differ in length but all finish with the END token, so the last symbol is
        // taken by the rule's length, for example 5 when the catch has no body and 6 in the plain
        // separator form.
        TreeNode* end = v(n);
        if (rule != rules::ne_statement__TRY_statements_CATCH_missingOptionalBrk_ID_separator_statements_ENDwithSeparator &&
            rule != rules::ne_statement__TRY_statements_CATCH_NOT_optionalSeparator_statements_ENDwithSeparator)
            addDiagnostic(syntaxCode::CatchWithoutIdentifier, catchNode);
        tryNode->left = head(v(2));
        tryNode->right = catchNode;
        if (rule == rules::ne_statement__TRY_statements_CATCH_separator_statements_ENDwithSeparator)
            catchNode->right = head(v(5));
        if (rule == rules::ne_statement__TRY_statements_CATCH_missingOptionalBrk_statement_statements_ENDwithSeparator)
            catchNode->right = head(append(makeList(v(5)), v(6)));
        if (rule == rules::ne_statement__TRY_statements_CATCH_missingOptionalBrk_ID_separator_statements_ENDwithSeparator) {
            // When the parser met the name after CATCH it took it for a statement on the same line
            // and reported a missing separator there. The full rule shows that it is the error
            // variable, as in "catch err", so that diagnostic is taken back.
            removeDiagnostic(syntaxCode::MissingOptionalSeparator, v(5));
            catchNode->left = v(5);
            catchNode->right = head(v(7));
        }
        if (rule == rules::ne_statement__TRY_statements_CATCH_NOT_optionalSeparator_statements_ENDwithSeparator) {
            TreeNode* notNode = v(4);
            addDiagnostic(syntaxCode::NotAsPlaceholder, notNode);
            catchNode->right = head(v(6));
            // The node stays in the tree as an IGNORED placeholder where the identifier would be,
            // so the catch body keeps its usual place on the right.
            notNode->kind = TKIND::IGNORED;
            catchNode->left = notNode;
        }
        endAlignmentCheck(tryNode, end);
        close(tryNode, end);
        break;
    }
    case rules::ne_statement__lhs_EQUALS_expr_EOL:
    case rules::ne_statement__lhs_EQUALS_expr_SEMI:
    case rules::ne_statement__lhs_EQUALS_expr_COMMA: {
        TreeNode* eq = v(2);
        eq->left = v(1);
        eq->right = v(3);
        // The wrapper tells whether the result is displayed: "x = 3;" gives EXPR, while a line end
        // or comma gives PRINT. The comma form passes an extra 1 to newNode, which sets it apart
        // from the line-end form.
        if (rule == rules::ne_statement__lhs_EQUALS_expr_COMMA)
            value = pool->newNode(TKIND::PRINT, eq, nullNode(), eq->getPos(), 1);
        else
            value = pool->newNode(rule == rules::ne_statement__lhs_EQUALS_expr_EOL ? TKIND::PRINT : TKIND::EXPR, eq,
                                  nullNode(), eq->getPos());
        close(value, v(4));
        break;
    }
    case rules::ne_statement__expr_EOL:
    case rules::ne_statement__expr_COMMA:
    case rules::ne_statement__expr_SEMI: {
        TreeNode* e = v(1);
        if (rule == rules::ne_statement__expr_COMMA)
            value = pool->newNode(TKIND::PRINT, e, nullNode(), e->getPos(), 1);
        else
            value = pool->newNode(rule == rules::ne_statement__expr_EOL ? TKIND::PRINT : TKIND::EXPR, e, nullNode(),
                                  e->getPos());
        close(value, v(2));
        break;
    }
    case rules::ne_statement__GLOBAL_nlist_terminator:
    case rules::ne_statement__PERSISTENT_nlist_terminator:
        value->left = head(v(2));
        close(value, v(3));
        break;
    case rules::ne_statement__ID_dual_list_terminator:
        // Command syntax: "hold on" becomes DCALL with the name on the left and the words as a
        // chain on the right. The words were already turned into CHARVECTOR nodes by
        // dual_element__DUAL.
        value = pool->newNode(TKIND::DCALL, v(1), head(v(2)), v(1)->getPos());
        close(value, v(3));
        break;
    case rules::dual_list__dual_element:
    case rules::ID_list__ID:
    case rules::functionInputs__ID:
    case rules::Qlist__qual_name:
    case rules::ValidatorList__Validator:
    case rules::av_pairs__av_pair:
    case rules::curlyArguments__curlyArgument:
    case rules::parenArgumentsWithoutEmpty__parenArgument:
    case rules::exprs__expr:
    case rules::nlist__ID:
        value = makeList(v(1));
        plainRules_[rule] = kListRule;
        break;
    case rules::dual_element__DUAL:
        value->kind = TKIND::CHARVECTOR;
        break;
    case rules::case_statement__CASE_expr_requiredSeparator_statements:
        value->left = v(2);
        value->right = head(v(4));
        break;
    case rules::otherwise_statement__OTHERWISE_optionalSeparator_statements:
        value->right = head(v(3));
        break;

    // ---- names ----
    case rules::Fun_ID__dottedName: {
        TreeNode* d = v(1);
        // Read before the fold, because folding makes one name of the dotted chain and the
        // difference between "f" and "a.f" would then be gone.
        const bool plain = d->kind == TKIND::ID;
        value = foldDottedName(d);
        if (!plain && !insideClass_) addDiagnostic(syntaxCode::DottedFunctionName, value);
        break;
    }
    case rules::Fun_ID__DOT_dottedName: {
        TreeNode* dot = v(1);
        TreeNode* name = foldDottedName(v(2));
        // Signed 64-bit arithmetic keeps the subtraction from wrapping. With the dot at 10 and the
        // name "foo" at 11, nameEnd is 14 and span is 4, so the new text is ".foo".
        const std::int64_t nameEnd = std::int64_t{name->getPos()} + name->text.size();
        const std::int64_t span = nameEnd - dot->getPos();
        // Without the source text the name keeps its old text, but the position still moves to the
        // dot and the diagnostic is still added.
        if (codeManager != nullptr && span > 0)
            name->text = codeManager->makeStringReference(dot->getPos(), static_cast<std::uint64_t>(span));
        name->position = dot->position;
        addDiagnostic(syntaxCode::FunctionNameStartsWithDot, name);
        value = name;
        break;
    }
    case rules::Fun_ID__EEND:
        value->kind = TKIND::ID;
        break;
    case rules::ID_list__ID_list_COMMA_ID:
    case rules::functionInputs__functionInputs_COMMA_ID:
        value = append(v(1), v(3));
        // A comma with empty text was not written in the source: the names were separated by
        // blanks. The comma token is not kept, so the element after it carries the note.
        if (v(2)->text.size() == 0) v(3)->setNoComma();
        break;
    case rules::functionInputs__NOT:
        v(1)->kind = TKIND::IGNORED;
        value = makeList(v(1));
        break;
    case rules::functionInputs__functionInputs_COMMA_NOT:
        v(3)->kind = TKIND::IGNORED;
        value = append(v(1), v(3));
        if (v(2)->text.size() == 0) v(3)->setNoComma();
        break;
    case rules::dottedName__dottedName_DOT_ID:
    case rules::lhsex__lhsex_DOT_ID: {
        // "end" was accepted as an index value; with a field after it, it is being used as a
        // variable name, and this is reported.
        if (rule == rules::lhsex__lhsex_DOT_ID && isKind(v(1), TKIND::ID) && v(1)->isEndIndex()) reportEndAsName(v(1));
        TreeNode* dot = v(2);
        dot->left = v(1);
        // The chain grows to the left, so "a.b.c" becomes DOT(DOT(a, b), c). The right part is
        // turned into a FIELD, which keeps it apart from a variable of the same name.
        dot->right = v(3);
        v(3)->kind = TKIND::FIELD;
        value = dot;
        break;
    }
    case rules::qual_name__dottedName:
        value = foldDottedName(v(1));
        break;
    case rules::ValidatorList__ValidatorList_COMMA_Validator:
    case rules::av_pairs__av_pairs_COMMA_av_pair:
    case rules::curlyArguments__curlyArguments_COMMA_curlyArgument:
    case rules::parenArgumentsWithoutEmpty__parenArgumentsWithoutEmpty_COMMA_parenArgument:
    case rules::exprs__exprs_COMMA_expr:
        value = append(v(1), v(3));
        break;
    case rules::expr__AT_dottedName:
    case rules::expr__QUEST_qual_name:
        value->left = v(2);
        break;

    // ---- declarations ----
    case rules::filt_ID__ID_AT_Qlist: {
        TreeNode* at = v(2);
        at->kind = TKIND::ATBASE;
        at->left = v(1);
        at->right = head(v(3));
        addDiagnostic(syntaxCode::PropertyWithAt, at);
        value = at;
        break;
    }
    case rules::filt_ID__ID_SizeDeclOptional_Validators:
        // A bare name stays a plain ID. Only when a size or validators were written is it wrapped
        // in a type declaration, so readers must expect both shapes.
        if (isNull(v(2)) && isNull(v(3)))
            value = v(1);
        else
            value = makeTypeDeclaration(makeDeclarationName(v(1), nullNode(), nullNode()), nullNode(), v(2), v(3));
        break;
    case rules::filt_ID__ID_qual_name_Validators:
        value = makeTypeDeclaration(makeDeclarationName(v(1), nullNode(), nullNode()), v(2), nullNode(), v(3));
        break;
    case rules::filt_ID__ID_SizeDecl_qual_name_Validators:
        // The helper takes name, class, size, validators. Here the size is written before the
        // class, so symbols 3 and 2 are passed in swapped order.
        value = makeTypeDeclaration(makeDeclarationName(v(1), nullNode(), nullNode()), v(3), v(2), v(4));
        break;
    case rules::filt_ID__ID_qual_name_SizeDecl_Validators:
        // The class name comes first and the size second, the order a move fix needs: the name
        // that stands in front, then the bracketed part that belongs before it. The tree is built
        // as if they had been written the right way round.
        addDiagnostic(syntaxCode::SizeAfterClassName, {v(2), v(3)});
        value = makeTypeDeclaration(makeDeclarationName(v(1), nullNode(), nullNode()), v(2), v(3), v(4));
        break;
    case rules::SizeDecl__LP_parenArguments_RP: {
        TreeNode* lp = v(1);
        lp->kind = TKIND::ETC;
        lp->left = head(v(2));
        // The value holds the position of the closing parenthesis. A move fix reads it from its
        // second node to find where the name has to go, so it must be set even though the size
        // itself does not use it.
        lp->setValue(v(3)->getPos(), v(3));
        int count = 0;
        // Counting stops at two, since only "fewer than two" matters: "(3)" gives 1 and is
        // reported, "(3,1)" gives 2 and is not, and empty parentheses give 0 and are reported.
        for (TreeNode* e = lp->left; !isNull(e) && count < 2; e = e->next) ++count;
        if (count < 2) addDiagnostic(syntaxCode::SizeWithOneDimension, lp);
        break;
    }
    case rules::Validators__LC_ValidatorList_RC: {
        TreeNode* lc = v(1);
        lc->kind = TKIND::ETC;
        lc->left = head(v(2));
        lc->setValue(v(3)->getPos(), v(3));
        break;
    }
    case rules::Validator__dottedName_LP_parenArguments_RP: {
        TreeNode* lp = v(2);
        lp->left = v(1);
        lp->right = head(v(3));
        close(lp, v(4));
        value = lp;
        break;
    }
    case rules::argName__ID:
        value = makeDeclarationName(v(1), nullNode(), nullNode());
        break;
    case rules::argName__NOT:
        v(1)->kind = TKIND::IGNORED;
        value = makeDeclarationName(v(1), nullNode(), nullNode());
        break;
    case rules::argName__ID_DOT_ID:
        v(3)->kind = TKIND::FIELD;
        value = makeDeclarationName(v(1), nullNode(), v(3));
        break;
    case rules::argName__ID_DOT_QUEST_qual_name:
        // The four symbols are the name, the dot, the question mark and the class, so the class is
        // symbol 4. It is passed as the class part, and the field part stays null.
        value = makeDeclarationName(v(1), v(4), nullNode());
        break;
    case rules::argument__argName_SizeDeclOptional_Validators:
        value = makeTypeDeclaration(v(1), nullNode(), v(2), v(3));
        break;
    case rules::argument__argName_qual_name_Validators:
        value = makeTypeDeclaration(v(1), v(2), nullNode(), v(3));
        break;
    case rules::argument__argName_SizeDecl_qual_name_Validators:
        value = makeTypeDeclaration(v(1), v(3), v(2), v(4));
        break;
    case rules::argument__argName_qual_name_SizeDecl_Validators:
        addDiagnostic(syntaxCode::SizeAfterClassName, {v(2), v(3)});
        value = makeTypeDeclaration(v(1), v(2), v(3), v(4));
        break;
    case rules::argumentsList__argumentsList_argument_terminator:
    case rules::argumentsList__argumentsList_argument_error_EOL: {
        // An argument without a default gets a new ARGUMENT node with a null right side. In the
        // form with a default, below, the equals token itself is turned into that node and holds
        // the expression.
        TreeNode* arg = pool->newNode(TKIND::ARGUMENT, v(2), nullNode(), v(2)->getPos(), 0);
        if (rule == rules::argumentsList__argumentsList_argument_error_EOL) {
            errorReplacement(syntaxCode::ArgumentDeclarationError, v(3));
            errorCountdown_ = 0;
        }
        value = append(v(1), arg);
        break;
    }
    case rules::argumentsList__argumentsList_argument_EQUALS_expr_terminator: {
        TreeNode* eq = v(3);
        eq->kind = TKIND::ARGUMENT;
        eq->left = v(2);
        eq->right = v(4);
        value = append(v(1), eq);
        break;
    }
    case rules::argumentsList__argumentsList_error_terminator:
        errorReplacement(syntaxCode::ArgumentDeclarationError, v(2));
        errorCountdown_ = 0;
        break;

    // ---- class expression and attributes ----
    case rules::class_expr__attributes_ID_attributes:
    case rules::class_expr__attributes_ID_attributes_LT_lt_expr: {
        TreeNode* before = v(1);
        TreeNode* id = v(2);
        TreeNode* after = v(3);
        // The order matters: the name, the attributes after it, then those before it. The third
        // may be the null node, and the move fix is offered only in that case, because two
        // attribute groups cannot be joined by moving text.
        if (!isNull(after)) addDiagnostic(syntaxCode::AttributesAfterClassName, {id, after, before});
        TreeNode* right = id;
        if (rule == rules::class_expr__attributes_ID_attributes_LT_lt_expr) {
            TreeNode* lt = v(4);
            lt->left = id;
            lt->right = v(5);
            right = lt;
        }
        // Attributes in front of the name win when both groups exist; otherwise the ones behind it
        // are used. The right side is the name alone, or the LT node that holds the name and the
        // superclasses.
        value = at0(TKIND::ETC, !isNull(before) ? before : after, right);
        break;
    }
    case rules::class_expr__attributes_ID_error:
        value = at0(TKIND::ETC, v(1), v(2));
        break;
    case rules::attributes__LP_av_pairs_RP:
    case rules::attributes__LP_error_RP: {
        TreeNode* lp = v(1);
        if (rule == rules::attributes__LP_error_RP) errorCountdown_ = 0;
        lp->kind = TKIND::ATTRIBUTES;
        close(lp, v(3));
        // Unreadable attributes still leave an ATTRIBUTES node, with no children. The construct
        // thus counts as having attributes, which differs from the null node for none written.
        lp->left = rule == rules::attributes__LP_av_pairs_RP ? head(v(2)) : nullNode();
        break;
    }
    case rules::lt_expr__lt_expr_AND_lt_expr: {
        TreeNode* andNode = v(2);
        andNode->left = v(1);
        andNode->right = v(3);
        value = andNode;
        break;
    }
    case rules::av_pair__ID_EQUALS_expr: {
        TreeNode* eq = v(2);
        eq->kind = TKIND::ATTR;
        eq->left = v(1);
        eq->right = v(3);
        value = eq;
        break;
    }
    case rules::av_pair__ID:
        value = pool->newNode(TKIND::ATTR, v(1), nullNode(), v(1)->getPos());
        break;
    case rules::av_pair__NOT_ID: {
        TreeNode* notNode = v(1);
        notNode->kind = TKIND::IGNORED;
        // A negated attribute such as "~Hidden" has the IGNORED node where a value would be. A
        // bare attribute has null there, so the three forms can be told apart by the right side.
        value = pool->newNode(TKIND::ATTR, v(2), notNode, notNode->getPos());
        break;
    }

    // ---- arguments ----
    case rules::curlyArgument__ID_EQUALS_expr:
    case rules::parenArgument__ID_EQUALS_expr: {
        // In braces the form is reported, yet the same NAMEVALUE node is built as for parentheses,
        // so the rest of the parse goes on with a normal tree.
        if (rule == rules::curlyArgument__ID_EQUALS_expr) addDiagnostic(syntaxCode::NameValueInBraces, v(2));
        TreeNode* eq = v(2);
        v(1)->kind = TKIND::FIELD;
        eq->kind = TKIND::NAMEVALUE;
        eq->left = v(1);
        eq->right = v(3);
        value = eq;
        break;
    }
    case rules::curlyArgument__CHARVECTOR_EQUALS_expr:
    case rules::curlyArgument__STRING_EQUALS_expr:
    case rules::parenArgument__CHARVECTOR_EQUALS_expr:
    case rules::parenArgument__STRING_EQUALS_expr:
        addDiagnostic(syntaxCode::TextAsName, v(1));
        if (rule == rules::curlyArgument__CHARVECTOR_EQUALS_expr || rule == rules::curlyArgument__STRING_EQUALS_expr)
            addDiagnostic(syntaxCode::NameValueInBraces, v(2));
        // A quoted name is not turned into a NAMEVALUE node. The text and the value become two
        // elements of a list, much as if "'Color', 1" had been written in place of "'Color' = 1".
        value = append(makeList(v(1)), v(3));
        break;

    // ---- assignment targets and postfix chains ----
    case rules::lhsex__lhsex_AT_qual_name: {
        TreeNode* base = v(1);
        // Only a name or a dotted name may stand before the at sign; any other base is reported at
        // the sign, and the node is still built.
        if (!isKind(base, TKIND::ID) && !isKind(base, TKIND::DOT)) reportSyntaxError(v(2));
        if (isKind(base, TKIND::ID) && base->isEndIndex()) base->clearEndIndex();
        TreeNode* at = v(2);
        at->kind = TKIND::ATBASE;
        at->left = base;
        at->right = v(3);
        value = at;
        break;
    }
    case rules::lhsex__lhsex_LP_parenArguments_RP: {
        TreeNode* callee = v(1);
        TreeNode* lp = v(2);
        if (isKind(callee, TKIND::ID) && callee->isEndIndex()) reportEndAsName(callee);
        // Indexing straight into the result of another call, as in "f(1)(2)", is reported at the
        // second parenthesis. The test looks at the callee's kind, which is LP after the first
        // pair.
        if (isKind(callee, TKIND::LP)) addDiagnostic(syntaxCode::IndexOfCall, lp);
        lp->left = callee;
        lp->right = head(v(3));
        close(lp, v(4));
        value = lp;
        break;
    }
    case rules::lhsex__lhsex_LC_curlyArguments_RC: {
        TreeNode* callee = v(1);
        TreeNode* lc = v(2);
        if (isKind(callee, TKIND::ID) && callee->isEndIndex()) reportEndAsName(callee);
        if (isKind(callee, TKIND::LP) || isKind(callee, TKIND::ATBASE)) addDiagnostic(syntaxCode::IndexOfCall, lc);
        // The token becomes CELL, so the braces of an index are told apart from those that build a
        // cell array, which keep the kind LC.
        lc->kind = TKIND::CELL;
        lc->left = callee;
        lc->right = head(v(3));
        close(lc, v(4));
        value = lc;
        break;
    }
    case rules::lhsex__lhsex_DOT_LP_expr_RP: {
        TreeNode* object = v(1);
        if (isKind(object, TKIND::ID) && object->isEndIndex()) reportEndAsName(object);
        TreeNode* dot = v(2);
        dot->kind = TKIND::DOTLP;
        dot->left = object;
        dot->right = v(4);
        close(dot, v(5));
        value = dot;
        break;
    }
    case rules::lhsex__NOT:
        // The diagnostic is added while the node still has its original kind; the change to
        // IGNORED comes after it.
        addDiagnostic(syntaxCode::NotAsPlaceholder, value);
        value->kind = TKIND::IGNORED;
        break;
    case rules::lhsex__EEND:
        value->kind = TKIND::ID;
        // "end" becomes an ordinary ID with a mark. The rules that put a field, parentheses or
        // braces after it look for this mark and report the misuse.
        value->setEndIndex();
        break;
    case rules::lhs__lhsex:
        // A target that cannot be assigned to is replaced by an IGNORED node at the same position,
        // so the assignment still has a left side.
        if (!checkAssignable(value)) value = pool->newNode(TKIND::IGNORED, 0, value->getPos());
        break;
    case rules::lhs__LB_matrix_RB:
        close(value, v(3));
        value->left = makeAssignmentTargets(v(2), value);
        break;

    // ---- expressions ----
    case rules::expr__LP_expr_RP:
        value->left = v(2);
        value->kind = TKIND::PARENS;
        close(value, v(3));
        break;
    case rules::expr__LC_matrix_RC:
    case rules::expr__LB_matrix_RB: {
        TreeNode* m = v(2);
        // The matrix rule gives a ROW node whose right link was cleared. Anything else means that
        // the temporary last-row link has leaked out of the matrix rules.
        if (rule == rules::expr__LB_matrix_RB && (!isKind(m, TKIND::ROW) || !isNull(m->right)))
            throw FatalInternalException();
        // An empty matrix comes from at0 with position 0 and takes the place of its opening
        // bracket.
        if (m->getPos() == 0) m->position = value->position;
        checkMatrixRows(m, v(3)->isMock());
        value->left = m;
        close(value, v(3));
        break;
    }
    case rules::expr__expr_PLUS_expr:
    case rules::expr__expr_MINUS_expr:
    case rules::expr__expr_AND_expr:
    case rules::expr__expr_ANDAND_expr:
    case rules::expr__expr_OR_expr:
    case rules::expr__expr_OROR_expr:
    case rules::expr__expr_MUL_expr:
    case rules::expr__expr_DOTMUL_expr:
    case rules::expr__expr_DIV_expr:
    case rules::expr__expr_DOTDIV_expr:
    case rules::expr__expr_LDIV_expr:
    case rules::expr__expr_DOTLDIV_expr:
    case rules::expr__expr_LT_expr:
    case rules::expr__expr_GT_expr:
    case rules::expr__expr_LE_expr:
    case rules::expr__expr_GE_expr:
    case rules::expr__expr_EQ_expr:
    case rules::expr__expr_NE_expr:
    case rules::expr__expr_COLON_expr: {
        TreeNode* op = v(2);
        op->left = v(1);
        op->right = v(3);
        value = op;
        break;
    }
    case rules::expr__expr_EXP_expr:
    case rules::expr__expr_DOTEXP_expr: {
        TreeNode* op = v(2);
        op->left = v(1);
        op->right = v(3);
        // The regrouping may give back another node than op as the top of the expression, so its
        // result, and not op, must be passed on.
        value = regroupUnaryPower(op);
        break;
    }
    case rules::expr__NOT_expr:
        value->left = v(2);
        break;
    case rules::expr__MINUS_expr:
        value->left = v(2);
        // The token is the same as in a subtraction; the new kind is what tells "-a" from "a - b"
        // later.
        value->kind = TKIND::UMINUS;
        break;
    case rules::expr__PLUS_expr:
        value->left = v(2);
        value->kind = TKIND::UPLUS;
        break;
    case rules::expr__AT_LP_functionInputs_RP_expr:
        value = pool->newNode(TKIND::ANON, head(v(3)), v(5), v(1)->getPos(), 1);
        // Works on the finished node, since it needs the parameters and the body together. The
        // form without parameters has nothing to mark.
        markAnonymousParameters(value);
        break;
    case rules::expr__AT_LP_RP_expr:
        value = pool->newNode(TKIND::ANON, nullNode(), v(4), v(1)->getPos(), 1);
        break;
    case rules::expr__expr_TRANS:
    case rules::expr__expr_DOTTRANS: {
        TreeNode* op = v(2);
        op->left = v(1);
        value = op;
        break;
    }

    // ---- matrices ----
    case rules::array_body__row:
        // While rows are gathered, the body is its first row, and that row's right link points to
        // the last one. The body is null as long as each row so far was empty.
        value = appendRow(nullNode(), v(1));
        break;
    case rules::array_body__row_coms: {
        if (isNull(v(1))) addDiagnostic(syntaxCode::SuperfluousComma, v(2));
        TreeNode* b = appendRow(nullNode(), v(1));
        // The trailing comma is parked on the last row's next link, where it is still found when
        // another row follows. If none does, matrix__array_body removes it. A null body has no row
        // to hold it.
        if (!isNull(b)) b->right->next = v(2);
        value = b;
        break;
    }
    case rules::array_body__array_body_rowseps_row:
        // Must run before appendRow: once the new row is added, the last row of the body is no
        // longer the one that the parked comma belongs to.
        checkRowEndComma(v(1), v(2), v(3));
        value = appendRow(v(1), v(3));
        break;
    case rules::array_body__array_body_rowseps_row_coms: {
        checkRowEndComma(v(1), v(2), v(3));
        if (isNull(v(3))) addDiagnostic(syntaxCode::SuperfluousComma, v(4));
        TreeNode* b = appendRow(v(1), v(3));
        // An all-empty body has no row to carry the comma.
        if (!isNull(b)) b->right->next = v(4);
        value = b;
        break;
    }
    case rules::row__expr:
        value = appendRowElement(nullNode(), v(1));
        break;
    case rules::row__row_coms_expr:
        if (isNull(v(1))) addDiagnostic(syntaxCode::SuperfluousComma, v(2));
        // As with name lists, an empty comma text means that blanks separated the elements: in "[a
        // b]" the b is marked, in "[a, b]" it is not.
        if (v(2)->text.size() == 0) v(3)->setNoComma();
        value = appendRowElement(v(1), v(3));
        break;
    case rules::coms__coms_COMMA:
        addDiagnostic(syntaxCode::ConsecutiveCommas, v(2));
        // The later comma becomes the value, so in a run of three the second and the third are
        // each reported once.
        value = v(2);
        break;
    case rules::matrix__array_body: {
        TreeNode* b = v(1);
        if (!isNull(b)) {
            // The order counts: the last row is reached through b->right, so its parked comma must
            // be cut off before that link is cleared.
            b->right->next = nullNode();
            b->right = nullNode();
            value = b;
        } else {
            // A matrix with no elements still gives a ROW node, so the bracket rules need no null
            // test.
            value = at0(TKIND::ROW, nullNode(), nullNode());
        }
        break;
    }
    // A grammar rule that is added without a case lands here without notice: its first value goes
    // up and the others are dropped.
    default:
        // Rules without an action yield their first value.
        plainRules_[rule] = n == 1 ? kUnitRule : kFirstValueRule;
        break;
    }
    return value;
}

// Gives each instantiation of reduceRule the same plain signature, with the parser as an argument,
// so that all of them fit in one table of function pointers.
template <int kRule>
TreeNode* Parser::reduceBy(Parser* parser, TreeNode* const* rhs) {
    return parser->reduceRule<kRule>(rhs);
}

// Picks the action by rule number from a table built at compile time for the numbers 0 to
// kRuleCount - 1. The number is not checked, and rhs must point to as many values as the rule has
// symbols.
TreeNode* Parser::reduceAction(int rule, TreeNode* const* rhs) {
    static constexpr auto kFunctions = reduceFunctions(std::make_integer_sequence<int, grammar::kRuleCount>{});
    return kFunctions[rule](this, rhs);
}

}  // namespace ca::core
