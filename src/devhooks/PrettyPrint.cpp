// The pretty-print bridge: a fresh analysis per call, printed with comments.
#include <memory>

#include "devhooks/Bridges.hpp"
#include "platform/analysis/Analysis.hpp"

namespace ca::devhooks {

namespace {
class PrettyPrintASTBridgeImpl : public PrettyPrintASTBridge {
public:
    std::u16string prettyPrint(const std::u16string& fileName) override {
        std::shared_ptr<ca::Analysis> analysis = ca::createAnalysis(std::u16string(fileName));
        return analysis->printTree(ca::WithComments);
    }
};
}  // namespace

PrettyPrintASTBridge& prettyPrintBridge() {
    static PrettyPrintASTBridgeImpl* const bridge = new PrettyPrintASTBridgeImpl;
    return *bridge;
}

}  // namespace ca::devhooks
