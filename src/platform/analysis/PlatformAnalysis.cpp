// The analysis-interface types are header-only; this unit checks that every
// header stands alone.
#include "platform/analysis/Analysis.hpp"
#include "platform/analysis/AnalysisOptions.hpp"
#include "platform/analysis/CodeGenerationSupport.hpp"
#include "platform/analysis/CodeInput.hpp"
#include "platform/analysis/Config.hpp"
#include "platform/analysis/Exceptions.hpp"
#include "platform/analysis/FileType.hpp"
#include "platform/analysis/LanguageOptions.hpp"
#include "platform/analysis/Message.hpp"
#include "platform/analysis/UnresolvedNameAnalysis.hpp"
