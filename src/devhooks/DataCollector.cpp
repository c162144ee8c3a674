// The tree-graph collector: the JSON graph export and the node count.
#include "devhooks/Bridges.hpp"
#include "devhooks/GraphExport.hpp"
#include "devhooks/NodeCount.hpp"

namespace ca::devhooks {

namespace {
class ASTDataCollectorImpl : public ASTDataCollector {
public:
    constexpr ASTDataCollectorImpl() = default;
    std::string collectAsJson(const std::u16string& fileName) override {
        try {
            return exportAstJsonGraph(fileName);
        } catch (...) {
            // Even copying the name may fail; the caller only ever sees "".
            return std::string();
        }
    }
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
