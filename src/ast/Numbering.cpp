#include "ast/Numbering.hpp"

namespace ca::ast {

std::uint64_t numberTree(astapi::Program& root) {
    NodeNumberingVisitor numbering(1);
    numbering.dispatch(root);
    return numbering.nextIndex - 1;
}

}  // namespace ca::ast
