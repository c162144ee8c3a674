// The field-name option checks: outdated option and property names of
// library objects, found by the shared parameter helpers.
#include "lint/ManualExpressions.hpp"

#include <initializer_list>

#include "core/Accessors.hpp"
#include "core/DefinitionChain.hpp"
#include "core/TreeUtils.hpp"
#include "messagegen/ParameterMessaging.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "stage/StageContext.hpp"

namespace ca::lint {

namespace {

using ca::core::TreeNode;

std::uint32_t keyNumber(IdKey k) { return static_cast<std::uint32_t>(k); }

bool isDefinedFrom(TreeNode const* object, std::initializer_list<IdKey> path) {
    return ca::utils::isDefinedFromDottedName(const_cast<TreeNode*>(object),
                                              std::span<IdKey const>(path.begin(), path.size()));
}

}  // namespace

void lintManualExpressions(ca::stage::StageContext& context, TreeNode const* dot) {
    TreeNode const* field = dot->right;
    IdKey const k = field->getIdKey();
    auto reporter = [&context](ca::astapi::StringId const& id) {
        return [&context, id](TreeNode const* at) {
            context.out.addItem(ca::messaging::makeBuiltinMessageItem(context.dictionary, id), at);
        };
    };
    auto const passed = [&context](TreeNode const* at, ca::astapi::StringId id) {
        context.out.addItem(ca::messaging::makeBuiltinMessageItem(context.dictionary, id), at);
    };
    auto downThenUp = [&](ca::astapi::StringId const& id, bool down, bool up) {
        ca::messagegen::NodeCallback const callback = reporter(id);
        if (down) ca::messagegen::messageOnDigitalDownConverterProperty(dot, k, callback);
        if (up) ca::messagegen::messageOnDigitalUpConverterProperty(dot, k, callback);
    };
    namespace msg = ca::ids::msg;
    switch (k) {
        case IdKey::K_velmorpool: {
            TreeNode const* object = ca::core::dot::getObject(dot);
            if (ca::core::isIndexedOrCalled(dot) && isDefinedFrom(object, {IdKey::K_parcluster}))
                reporter(msg::OBJMPOOL())(field);
            return;
        }
        case IdKey::K_InitialHessMatrix:
        case IdKey::K_InitialHessType: {
            TreeNode const* object = ca::core::dot::getObject(dot);
            if (isDefinedFrom(object, {IdKey::K_optimoptions}) || isDefinedFrom(object, {IdKey::K_optimset}))
                reporter(k == IdKey::K_InitialHessType ? msg::HESST() : msg::HESSM())(field);
            return;
        }
        case IdKey::K_FrameBasedProcessing:
            ca::messagegen::messageOnDspObjectParameter(dot, IdKey::K_dsp, IdKey::K_FrameBasedProcessing,
                                                        IdKey::K_FrameBasedProcessing, u"FrameBasedProcessing",
                                                        reporter(msg::SMPLMODE()));
            return;
        case IdKey::K_DigitalDownConverter:
            ca::messagegen::digitalDownConverterDeprecation(dot, passed);
            return;
        case IdKey::K_DigitalUpConverter:
            ca::messagegen::digitalUpConverterDeprecation(dot, passed);
            return;
        case IdKey::K_CustomFirstFilterCoefficientsDataType:
            return downThenUp(msg::COEFFC1(), false, true);
        case IdKey::K_CustomSecondFilterCoefficientsDataType:
            return downThenUp(msg::COEFFC2(), true, true);
        case IdKey::K_CustomThirdFilterCoefficientsDataType:
            return downThenUp(msg::COEFFC3(), true, false);
        case IdKey::K_FilterSpecification:
            return downThenUp(msg::COEFFS(), true, true);
        case IdKey::K_FirstFilterCoefficients:
            return downThenUp(msg::COEFF1(), false, true);
        case IdKey::K_FirstFilterCoefficientsDataType:
            return downThenUp(msg::COEFFD1(), false, true);
        case IdKey::K_SecondFilterCoefficients:
            return downThenUp(msg::COEFF2(), true, true);
        case IdKey::K_SecondFilterCoefficientsDataType:
            return downThenUp(msg::COEFFD2(), true, true);
        case IdKey::K_ThirdFilterCoefficients:
            return downThenUp(msg::COEFF3(), true, false);
        case IdKey::K_ThirdFilterCoefficientsDataType:
            return downThenUp(msg::COEFFD3(), true, false);
        case IdKey::K_KeyValueDatastore:
        case IdKey::K_KeyValueLimit:
            ca::messagegen::messageOnDatastoreObjectParameter(dot, u"KeyValueLimit", IdKey::K_KeyValueDatastore,
                                                              reporter(msg::READSZK()));
            return;
        case IdKey::K_RowsPerRead:
        case IdKey::K_TabularTextDatastore:
            ca::messagegen::messageOnDatastoreObjectParameter(dot, u"RowsPerRead", IdKey::K_TabularTextDatastore,
                                                              reporter(msg::READSZR()));
            return;
        default:
            break;
    }
    // The signal-processing object classes, DirectFeedthrough (152) aside.
    std::uint32_t const n = keyNumber(k);
    if (n >= keyNumber(IdKey::K_AllpoleFilter) && n <= keyNumber(IdKey::K_ZeroCrossingDetector) &&
        k != IdKey::K_DirectFeedthrough)
        ca::messagegen::messageOnDspObjectParameter(dot, IdKey::K_dsp, k, IdKey::K_FrameBasedProcessing,
                                                    u"FrameBasedProcessing", reporter(msg::SMPLMODE()));
}

}  // namespace ca::lint
