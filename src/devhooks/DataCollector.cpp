// The tree-graph collector: the node count, and the JSON export, which
// answers its failure result "" until the export is built.
#include "devhooks/Bridges.hpp"
#include "devhooks/NodeCount.hpp"

namespace ca::devhooks {

namespace {
class ASTDataCollectorImpl : public ASTDataCollector {
public:
    constexpr ASTDataCollectorImpl() = default;
    std::string collectAsJson(const std::u16string&) override { return std::string(); }
    std::uint64_t countNodes(const std::u16string& fileName) override {
        std::uint64_t counter = 0;
        return countAstNodes(counter, fileName);
    }
    ~ASTDataCollectorImpl() override {}
};
}  // namespace

ASTDataCollector& dataCollector() {
    static constinit ASTDataCollectorImpl collector;
    return collector;
}

}  // namespace ca::devhooks
