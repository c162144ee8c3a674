/*
 * Maps the parts of function definitions, prototypes, arguments blocks, arguments and validations
 * to fixed paths of left, right and next links. Each accessor checks the kind of the starting node
 * and then follows its path without testing the nodes between, so the tree must have the full
 * shape that belongs to the kind.
 */
#include "core/Accessors.hpp"

namespace ca::core {

namespace function {
// The header hangs on the left link: its left child holds the outputs, and its right child pairs
// the name with the inputs.
TreeNode* impl::getName(const TreeNode* node) {
    requireKind(node, {TKIND::FUNCTION});
    return node->left->right->left;
}
TreeNode* impl::getInputs(const TreeNode* node) {
    requireKind(node, {TKIND::FUNCTION});
    return node->left->right->right;
}
TreeNode* impl::getOutputs(const TreeNode* node) {
    requireKind(node, {TKIND::FUNCTION});
    return node->left->left;
}
TreeNode* impl::getBody(const TreeNode* node) {
    requireKind(node, {TKIND::FUNCTION});
    return node->right;
}
// The blocks hang on the next link of the header node, so a walk along left and right links alone
// doesn't reach them.
TreeNode* impl::getArgumentsBlocks(const TreeNode* node) {
    requireKind(node, {TKIND::FUNCTION});
    return node->left->next;
}
}  // namespace function

namespace prototype {
// A PROTO has the same header layout as a FUNCTION, but the kind check keeps the two sets of
// accessors apart.
TreeNode* impl::getName(const TreeNode* node) {
    requireKind(node, {TKIND::PROTO});
    return node->left->right->left;
}
TreeNode* impl::getInputs(const TreeNode* node) {
    requireKind(node, {TKIND::PROTO});
    return node->left->right->right;
}
TreeNode* impl::getOutputs(const TreeNode* node) {
    requireKind(node, {TKIND::PROTO});
    return node->left->left;
}
}  // namespace prototype

namespace argumentsBlock {
TreeNode* impl::getAttributes(const TreeNode* node) {
    requireKind(node, {TKIND::ARGUMENTS});
    return node->left;
}
TreeNode* impl::getArguments(const TreeNode* node) {
    requireKind(node, {TKIND::ARGUMENTS});
    return node->right;
}
}  // namespace argumentsBlock

namespace argument {
TreeNode* impl::getValidation(const TreeNode* node) {
    requireKind(node, {TKIND::ARGUMENT});
    return node->left;
}
// Passes through the validation node, and so reaches the same node as validation::getName does
// from the result of getValidation.
TreeNode* impl::getName(const TreeNode* node) {
    requireKind(node, {TKIND::ARGUMENT});
    return node->left->left->left;
}
TreeNode* impl::getStructName(const TreeNode* node) {
    requireKind(node, {TKIND::ARGUMENT});
    return node->left->left->right->left;
}
TreeNode* impl::getFieldName(const TreeNode* node) {
    requireKind(node, {TKIND::ARGUMENT});
    return node->left->left->right->right;
}
TreeNode* impl::getDefaultValue(const TreeNode* node) {
    requireKind(node, {TKIND::ARGUMENT});
    return node->right;
}
}  // namespace argument

namespace validation {
TreeNode* impl::getName(const TreeNode* node) {
    requireKind(node, {TKIND::PROPTYPEDECL});
    return node->left->left;
}
// Class, size and validators sit on a chain of right links, one, two and three steps down, each as
// the left child of its link. A link added in between would shift those after it.
TreeNode* impl::getClass(const TreeNode* node) {
    requireKind(node, {TKIND::PROPTYPEDECL});
    return node->right->left;
}
TreeNode* impl::getSize(const TreeNode* node) {
    requireKind(node, {TKIND::PROPTYPEDECL});
    return node->right->right->left;
}
TreeNode* impl::getValidators(const TreeNode* node) {
    requireKind(node, {TKIND::PROPTYPEDECL});
    return node->right->right->right->left;
}
}  // namespace validation

}  // namespace ca::core
