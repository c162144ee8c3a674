/*
 * Turns the link structure of a numbered node table into flat columns of positions and serial
 * numbers. computeNodeExtents seeds each node with its own token, hands parents down in ascending
 * serial order, then folds ends and last serials up in descending order. Both passes rely on left,
 * right and next links leading to higher serials, so that a row is final before another row reads
 * it. compute_node_extents lays the resulting columns out in a caller's buffer. JOIN nodes keep
 * zeros for positions and their plain index for the two last-node columns.
 */
#include "clients/NodeExtents.hpp"

#include <algorithm>

#include "platform/base/Exception.hpp"

namespace ca::clients {

using ca::core::isNull;
using ca::core::TreeNode;

// A kind up to 106 that is not listed here counts as closed by its value, so a new kind in that
// range whose value is no position must be added to the list.
bool isClosedByValue(TKIND kind) {
    switch (kind) {
    case TKIND::YYEOI: case TKIND::ERROR: case TKIND::ELSE: case TKIND::ELSEIF: case TKIND::CATCH:
    case TKIND::RB: case TKIND::RC: case TKIND::DUAL: case TKIND::ID: case TKIND::INT: case TKIND::DOUBLE:
    case TKIND::CHARVECTOR: case TKIND::SEMI: case TKIND::COMMA: case TKIND::EOL: case TKIND::BANG:
    case TKIND::END: case TKIND::EQUALS: case TKIND::ERR: case TKIND::ANONID: case TKIND::JOIN:
    case TKIND::LIST: case TKIND::EVENT: case TKIND::FIELD: case TKIND::CEXPR: case TKIND::BLKEND:
    case TKIND::OLDFUN: case TKIND::IFHEAD: case TKIND::PROTO: case TKIND::ATTRIBUTES: case TKIND::STRING:
    case TKIND::HEX: case TKIND::BINARY:
        return false;
    default:
        return static_cast<unsigned>(kind) <= 106;
    }
}

NodeExtents computeNodeExtents(std::vector<TreeNode*> const& nodes, std::uint32_t count) {
    count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(nodes.size()));
    NodeExtents x;
    x.start.assign(count, 0);
    x.end.assign(count, 0);
    x.parent.assign(count, 0);
    x.ownLast.resize(count);
    x.chainLast.resize(count);
    // The bound is the clamped count, not the table size: a link to a node that exists but is
    // numbered at or past count throws too.
    auto indexOf = [count](TreeNode const* n) {
        if (n->serial >= count) throw ca::utils::FatalInternalException();
        return n->serial;
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        TreeNode const* n = nodes[i];
        x.ownLast[i] = x.chainLast[i] = i;
        if (n->is(TKIND::JOIN)) continue;
        std::uint32_t const pos = n->getPos();
        std::uint32_t const len = static_cast<std::uint32_t>(n->getText().size());
        x.start[i] = pos;
        // The end is inclusive: position 10 with length 3 ends at 12, and an empty text ends where
        // it starts.
        x.end[i] = len == 0 ? pos : pos + len - 1;
        if (isClosedByValue(n->getKind())) x.end[i] = std::max(x.end[i], n->getValue());
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        TreeNode const* n = nodes[i];
        if (n->is(TKIND::JOIN)) continue;
        if (!isNull(n->getLeft())) x.parent[indexOf(n->getLeft())] = i + 1;
        if (!isNull(n->getRight())) x.parent[indexOf(n->getRight())] = i + 1;
        // A sibling takes the parent of the node before it. If node 4 has left child 5 and 5 has
        // next 6, both rows 5 and 6 get parent 5, which is serial 4 plus 1.
        if (!isNull(n->getNext())) x.parent[indexOf(n->getNext())] = x.parent[i];
    }
    for (std::uint32_t i = count; i-- > 1;) {
        TreeNode const* n = nodes[i];
        if (n->is(TKIND::JOIN)) continue;
        if (std::uint32_t const p = x.parent[i]; p != 0) {
            std::uint32_t const q = p - 1;
            // A start of 0 means no position and must not pull the parent's start down to 0.
            if (x.start[i] != 0 && x.start[i] < x.start[q]) x.start[q] = x.start[i];
            if (x.end[i] > x.end[q]) x.end[q] = x.end[i];
        }
        TreeNode const* b = n->getBackLink();
        if (!isNull(b)) {
            std::uint32_t const j = indexOf(b);
            // A back link leads to the previous sibling or, for the first of a chain, to the
            // owner. Only in the second case does the chain belong to the subtree of b: with 5 as
            // left of 4 and 6 as next of 5, ownLast stays 5 for node 5 but becomes 6 for node 4.
            if (b->getNext() != n) x.ownLast[j] = std::max(x.ownLast[j], x.chainLast[i]);
            x.chainLast[j] = std::max(x.chainLast[j], x.chainLast[i]);
        }
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        if (nodes[i]->is(TKIND::JOIN)) continue;
        ++x.ownLast[i];
        ++x.chainLast[i];
    }
    return x;
}

}  // namespace ca::clients

void compute_node_extents(std::uint32_t* out, std::vector<ca::core::TreeNode*> const& nodes, std::uint32_t count) {
    ca::clients::NodeExtents const x = ca::clients::computeNodeExtents(nodes, count);
    // The stride is the caller's count, so when the table is shorter the tail of each column stays
    // 0. With count 3, the parent of node 1 stands at 2 * 3 + 1 = 7.
    std::fill(out, out + 5 * static_cast<std::size_t>(count), 0u);
    std::vector<std::uint32_t> const* columns[] = {&x.start, &x.end, &x.parent, &x.ownLast, &x.chainLast};
    for (std::uint32_t c = 0; c < 5; ++c) std::copy(columns[c]->begin(), columns[c]->end(), out + c * count);
}
