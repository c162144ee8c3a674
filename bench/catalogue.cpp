// Building the whole built-in catalogue into a fresh dictionary, once per
// analyzer, and its parts on their own.
#include <benchmark/benchmark.h>

#include <memory>

#include "autogeneration/CatalogueBuilders.hpp"
#include "messaging/MessageDictionary.hpp"

namespace {

// Construction only: the dictionary is destroyed outside the timed part.
void BM_FreshDictionary(benchmark::State& state) {
    for (auto _ : state) {
        auto dictionary = std::make_unique<MessageDictionary>();
        benchmark::DoNotOptimize(dictionary.get());
        state.PauseTiming();
        dictionary.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FreshDictionary)->Unit(benchmark::kMicrosecond);

// Construction and destruction together, as one analyzer's lifetime costs.
void BM_FreshDictionaryAndDestroy(benchmark::State& state) {
    for (auto _ : state) {
        MessageDictionary dictionary;
        benchmark::DoNotOptimize(&dictionary);
    }
}
BENCHMARK(BM_FreshDictionaryAndDestroy)->Unit(benchmark::kMicrosecond);

void BM_MessageMap(benchmark::State& state) {
    for (auto _ : state) {
        auto map = ca::autogeneration::createBuiltinMessageMap();
        benchmark::DoNotOptimize(map);
        state.PauseTiming();
        map.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MessageMap)->Unit(benchmark::kMicrosecond);

void BM_FixGroupAndTemplateMaps(benchmark::State& state) {
    for (auto _ : state) {
        auto fixes = ca::autogeneration::createBuiltinFixMap();
        auto groups = ca::autogeneration::createBuiltinGroupMap();
        auto templates = ca::autogeneration::createTemplateMessageMap();
        benchmark::DoNotOptimize(fixes);
        benchmark::DoNotOptimize(groups);
        benchmark::DoNotOptimize(templates);
    }
}
BENCHMARK(BM_FixGroupAndTemplateMaps)->Unit(benchmark::kMicrosecond);

// Every group's members, as the "-allmsg" listing asks for them.
void BM_AllGroupMembers(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        MessageDictionary dictionary;
        state.ResumeTiming();
        std::size_t n = 0;
        for (const IGroupDescriptor* g : dictionary.getGroupDescriptors()) {
            for (const IMessageDescriptor* m : dictionary.getMessagesInGroup(g)) n += m != nullptr;
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_AllGroupMembers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
