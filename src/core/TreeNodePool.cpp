#include "core/TreeNodePool.hpp"

#include "core/TreeNodePoolFirstChunks.hpp"
#include "core/TreeNodePoolPopulator.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VLINT_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VLINT_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VLINT_POOL_POISON(p, n) ((void)(p), (void)(n))
#define VLINT_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace ca::core {

namespace {
// Chunks are aligned to large pages, so the system can back them with few,
// large pages: a fresh block of a large file then costs few page faults.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Large pages are asked for when the end of a fresh block comes this close:
// soon enough to be ready, late enough that a file rarely leaves one unused.
constexpr std::size_t kPopulateLead = std::size_t{512} << 10;
// For a file expected to fill them, whole large pages are asked for this many
// pages past the one being carved: a page can take a few ms to populate.
constexpr std::uint64_t kLeadPages = 2;
// Node memory per code unit taken until the parse has gone far enough to tell
// (plain code fills about 14, comments and text far less).
constexpr std::uint64_t kLeastBytesPerUnit = 8;
// Node memory carved before the nodes' positions tell how much the file fills.
constexpr std::uint64_t kProjectAfter = std::uint64_t{512} << 10;
// The share of the node memory seen so far, carried on to the end of the
// source, that the file is taken to fill (in 16ths).
constexpr std::uint64_t kExpectedSixteenths = 15;

// Where a node lies in the source, 0 when unknown.
std::uint32_t sourcePositionOf(const ca::core::TreeNode* n) {
#if defined(__SANITIZE_ADDRESS__)
    if (__asan_address_is_poisoned(&n->position)) return 0;  // reclaimed since
#endif
    return n->position.getPosition();
}
}  // namespace

TreeNodePool::TreeNodePool(const ca::utils::CodeManager* code, const ca::astapi::LineColumnMap* lineMap)
    : code_(code), lineMap_(lineMap) {
    addNodeBlock();
    blockCount_ = 1;
    chargedLeft_ = kNodesPerBlock;
}

TreeNodePool::~TreeNodePool() { releaseChunks(0); }

TreeNodePool::Chunk TreeNodePool::mapChunk(bool largePages) {
    // Whole large pages, so the tail can be backed by one as well.
    const std::size_t size =
        (kChunkHeader + kNodesPerChunk * sizeof(TreeNode) + kLargePage - 1) / kLargePage * kLargePage;
    static_assert(kChunkHeader + kNodesPerChunk * sizeof(TreeNode) <= kChunkBytes);
    constexpr std::size_t kChunkAlignment = kChunkBytes;
#if defined(__linux__)
    static_assert(kChunkBytes == detail::kFirstChunkBytes);
    // A first chunk comes from the process's shared mapping while any is left.
    if (!largePages && size == kChunkBytes) {
        if (unsigned char* const base = detail::takeFirstChunk()) return numberChunk(base, size);
    }
    const std::size_t span = size + kChunkAlignment;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kChunkAlignment - 1) & ~(kChunkAlignment - 1);
    const std::uintptr_t end = aligned + size;
    if (aligned > start) ::munmap(raw, aligned - start);
    if (start + span > end) ::munmap(reinterpret_cast<void*>(end), start + span - end);
    auto* base = reinterpret_cast<unsigned char*>(aligned);
#if defined(MADV_HUGEPAGE)
    if (largePages) ::madvise(base, size, MADV_HUGEPAGE);  // advice only: failure changes nothing
#else
    (void)largePages;
#endif
#else
    (void)largePages;
    auto* base = static_cast<unsigned char*>(::operator new(size, std::align_val_t{kChunkAlignment}));
#endif
    return numberChunk(base, size);
}

TreeNodePool::Chunk TreeNodePool::numberChunk(unsigned char* base, std::size_t size) {
    Chunk chunk{base, size, 0};
    try {
        chunk.region = detail::numberChunkRegion(base);
    } catch (...) {
        unmapChunk(chunk);
        throw;
    }
    VLINT_POOL_POISON(base + kChunkHeader, size - kChunkHeader);
    return chunk;
}

void TreeNodePool::unmapChunk(const Chunk& c) {
    detail::releaseChunkRegion(c.base);
    VLINT_POOL_UNPOISON(c.base, c.size);
#if defined(__linux__)
    ::munmap(c.base, c.size);
#else
    ::operator delete(c.base, std::align_val_t{kChunkBytes});
#endif
}

void TreeNodePool::releaseChunks(std::size_t keep) {
    // Nothing may populate a chunk once it is unmapped.
    if (populating_) {
        detail::cancelPopulate(this);
        populating_ = false;
    }
    populatedPages_ = 0;
    expectedUnits_ = 0;
    expectedBytes_ = 0;
    reachedUnits_ = 0;
    projected_ = false;
    // The alternate texts of this pool's nodes go with them.
    for (const Chunk& c : chunks_) detail::forgetAlternateTexts(c.base, c.base + c.size);
    while (chunks_.size() > keep) {
        if (regionStarts_) regionStarts_[chunks_.back().region] = kNoRegionStart;
        unmapChunk(chunks_.back());
        chunks_.pop_back();
    }
    // Nodes of the released blocks must not be reached any more.
    for (const Chunk& c : chunks_) VLINT_POOL_POISON(c.base + kChunkHeader, c.size - kChunkHeader);
    chunkIndex_ = 0;
    chunkCarved_ = 0;
}

void TreeNodePool::clear() {
    releaseChunks(kRetainedChunks);
    ownedTexts_.clear();
    // No pointer into a released block is kept.
    blockEnd_ = nullptr;
    nextFree_ = nullptr;
    blockCount_ = 0;
    chargedLeft_ = 0;
    nodeCount_ = 0;
    memoryBlocks_ = 0;
    slotCount_ = 0;
    takenCount_ = 0;
    freeSlots_.clear();
    freeNext_ = 0;
    shortEnd_ = 0;
    spareNext_ = 0;
    spareEnd_ = 0;
    shortLivedCarved_ = 0;
    markBits_.clear();
    sealBits_.clear();
    fullWords_.clear();
    marking_ = false;
    anySealed_ = false;
}

void TreeNodePool::chargeBlock() {
    while (blockCount_ >= blockLimit_) {
        if (limitHandler_ == nullptr || !limitHandler_(limitContext_)) throw TooManyNodesAllocatedException();
        if (chargedLeft_ != 0) return;
    }
    ++blockCount_;
    chargedLeft_ = kNodesPerBlock;
}

template <class F>
void TreeNodePool::forEachOpenWord(F f) const {
    const std::size_t words = markBits_.size();
    for (std::size_t s = 0; s < fullWords_.size(); ++s) {
        for (std::uint64_t open = ~fullWords_[s]; open != 0; open &= open - 1) {
            const std::size_t w = s * 64 + static_cast<std::size_t>(std::countr_zero(open));
            if (w >= words) return;
            f(w);
        }
    }
}

void TreeNodePool::beginMarking() {
    const std::size_t words = (slotCount_ + 63) / 64;
    // Nodes are only added between two collections.
    if (words < markBits_.size()) throw ca::utils::FatalInternalException();
    // A marking left unfinished leaves its marks in open words only.
    if (marking_) forEachOpenWord([&](std::size_t w) { markBits_[w] = sealBits_[w]; });
    if (words > markBits_.capacity()) {
        // Room for every chunk mapped so far: the vectors grow once a chunk,
        // by no more than they need.
        const std::size_t room = std::max(words, (chunks_.size() * kNodesPerChunk + 63) / 64);
        markBits_.reserve(room);
        sealBits_.reserve(room);
    }
    markBits_.resize(words, 0);
    sealBits_.resize(words, 0);
    fullWords_.resize((words + 63) / 64, 0);
    marking_ = true;
}

void TreeNodePool::sealMarked() {
    if (!marking_) throw ca::utils::FatalInternalException();
    // Marks are added to open words only: a full word has every bit set.
    forEachOpenWord([&](std::size_t w) {
        sealBits_[w] = markBits_[w];
        if (markBits_[w] == ~std::uint64_t{0}) fullWords_[w >> 6] |= std::uint64_t{1} << (w & 63);
        if (markBits_[w] != 0) anySealed_ = true;
    });
}

void TreeNodePool::dropSealed() {
    // With nothing sealed, the marks are clear between collections.
    if (marking_ || anySealed_) std::fill(markBits_.begin(), markBits_.end(), 0);
    if (anySealed_) {
        std::fill(sealBits_.begin(), sealBits_.end(), 0);
        std::fill(fullWords_.begin(), fullWords_.end(), 0);
        anySealed_ = false;
    }
}

void TreeNodePool::swapMarks(std::vector<std::uint64_t>& marks) {
    if (!marking_ || marks.size() != markBits_.size()) throw ca::utils::FatalInternalException();
    markBits_.swap(marks);
}

std::uint64_t TreeNodePool::reclaimUnmarked() {
    if (!marking_) throw ca::utils::FatalInternalException();
    marking_ = false;
    const std::size_t words = markBits_.size();
    // Nothing reaches a free node, so no marking marks one: the nodes free
    // after the collection, the untaken part of the list among them, are
    // exactly the unmarked ones, and all of them lie in open words. Each
    // open word's marks go back to its seals for the next collection.
    const std::uint64_t lastValid =
        slotCount_ % 64 != 0 ? (std::uint64_t{1} << (slotCount_ % 64)) - 1 : ~std::uint64_t{0};
    // Short-lived nodes keep as many as they asked for since the last
    // collection; the others take the rest rather than fresh memory.
    const std::uint64_t shortAsked = freeNext_ + shortLivedCarved_;
    // The list is made from the marks alone.
    freeSlots_.clear();
    forEachOpenWord([&](std::size_t w) {
        std::uint64_t free = ~markBits_[w];
        if (w + 1 == words) free &= lastValid;
        markBits_[w] = sealBits_[w];
        if (free == 0) return;
        const std::uint64_t first = std::uint64_t{w} * 64;
        const std::uint64_t inChunk = first % kNodesPerChunk;
        if (inChunk + 64 > kNodesPerChunk) {
            // A chunk ends inside this word.
            for (; free != 0; free &= free - 1)
                addFreeSlot(nodeAt(first + static_cast<std::uint64_t>(std::countr_zero(free))));
            return;
        }
        TreeNode* const base =
            reinterpret_cast<TreeNode*>(chunks_[first / kNodesPerChunk].base + kChunkHeader) + inChunk;
        for (; free != 0; free &= free - 1) addFreeSlot(base + std::countr_zero(free));
    });
    const std::size_t freeTotal = freeSlots_.size();
    freeNext_ = 0;
    spareEnd_ = freeTotal;
    shortEnd_ = static_cast<std::size_t>(std::min<std::uint64_t>(shortAsked, spareEnd_));
    spareNext_ = shortEnd_;
    shortLivedCarved_ = 0;
    return slotCount_ - freeTotal;
}

void TreeNodePool::appendChunk() {
    if (chunks_.size() == chunks_.capacity()) chunks_.reserve(2 * chunks_.size() + 4);
    // The first chunk, all that small files use, takes small pages:
    // a fresh large page costs its whole size in zeroing.
    chunks_.push_back(mapChunk(!chunks_.empty()));  // cannot throw after the reserve
    if (regionStarts_) regionStarts_[chunks_.back().region] = (chunks_.size() - 1) * kNodesPerChunk - 1;
}

const std::uint64_t* TreeNodePool::regionStartTable() {
    if (!regionStarts_) {
        regionStarts_ = std::make_unique_for_overwrite<std::uint64_t[]>(detail::kRegionNumbers);
        std::fill_n(regionStarts_.get(), detail::kRegionNumbers, kNoRegionStart);
        for (std::size_t c = 0; c < chunks_.size(); ++c) regionStarts_[chunks_[c].region] = c * kNodesPerChunk - 1;
    }
    return regionStarts_.get();
}

void TreeNodePool::expectSource(std::size_t units) {
    expectedUnits_ = units;
    reachedUnits_ = 0;
    projected_ = false;
    expectedBytes_ = std::uint64_t{units} * kLeastBytesPerUnit;
    // Nothing carved for this file yet: its first page is asked for now,
    // while the source is being prepared.
    if (nextFree_ != nullptr || expectedBytes_ < kLargePage) return;
    clearFirstPage();
    populateUpTo(1);
}

void TreeNodePool::clearFirstPage() {
#if defined(__linux__)
    // The chunk's header (written when it is entered) and what earlier small
    // files used keep small pages there, which populate far slower than one
    // large page. The page holds nothing of use before the file's first node.
    static const long smallPage = ::sysconf(_SC_PAGESIZE);
    if (smallPage <= 0 || kLargePage % static_cast<std::size_t>(smallPage) != 0) return;
    std::vector<unsigned char> resident(kLargePage / static_cast<std::size_t>(smallPage));
    unsigned char* const page = chunks_[0].base;
    if (::mincore(page, kLargePage, resident.data()) != 0) return;
    if (std::all_of(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; })) return;
    ::madvise(page, kLargePage, MADV_DONTNEED);
#endif
}

void TreeNodePool::reviseExpectedBytes(const TreeNode* last, std::uint64_t carved) {
    // Only a node further on than any before says how far the parse is:
    // nodes made after it, or by a second parse, lie anywhere and must not
    // make the file look longer.
    const std::uint64_t reached = sourcePositionOf(last);
    if (reached > expectedUnits_ || reached <= reachedUnits_) return;
    reachedUnits_ = reached;
    if (carved < kProjectAfter) return;
    // Below 2^62: the node cap keeps carved under 2^30, the units are 32 bits.
    expectedBytes_ = carved * expectedUnits_ / reachedUnits_ / 16 * kExpectedSixteenths;
    projected_ = true;
}

void TreeNodePool::addNodeBlock() {
    const TreeNode* const last = nextFree_ != nullptr && nextFree_ == blockEnd_ ? blockEnd_ - 1 : nullptr;
    if (chunkCarved_ == kNodesPerChunk) {
        ++chunkIndex_;
        chunkCarved_ = 0;
    }
    if (chunkIndex_ == chunks_.size()) appendChunk();
    unsigned char* const base = chunks_[chunkIndex_].base;
    // Written when the chunk is entered: one mapped ahead stays untouched.
    if (chunkCarved_ == 0) *reinterpret_cast<std::uint32_t*>(base) = static_cast<std::uint32_t>(chunkIndex_);
    TreeNode* first = reinterpret_cast<TreeNode*>(base + kChunkHeader) + chunkCarved_;
    const std::size_t count = std::min<std::size_t>(kNodesPerBlock, kNodesPerChunk - chunkCarved_);
    VLINT_POOL_UNPOISON(first, count * sizeof(TreeNode));
    chunkCarved_ += count;
    nextFree_ = first;
    blockEnd_ = first + count;
    ++memoryBlocks_;
    const std::uint64_t carved =
        std::uint64_t{chunkIndex_} * kChunkBytes + kChunkHeader + std::uint64_t{chunkCarved_} * sizeof(TreeNode);
    std::uint64_t target = (carved + kPopulateLead) / kLargePage + 1;
    if (expectedUnits_ != 0) {
        if (last != nullptr) reviseExpectedBytes(last, slotCount_ * sizeof(TreeNode));
        // Whole pages that the file is expected to fill.
        if (projected_)
            target = std::max(target, std::min(carved / kLargePage + 1 + kLeadPages, expectedBytes_ / kLargePage));
    }
    if (target > populatedPages_) populateUpTo(target);
}

void TreeNodePool::populateUpTo(std::uint64_t targetPage) {
    constexpr std::uint64_t kPagesPerChunk = kChunkBytes / kLargePage;
    static_assert(kChunkBytes % kLargePage == 0);
    const std::uint64_t limit = blockLimit_ * kNodesPerBlock;
    // Before the file's first node every page lies ahead.
    const std::uint64_t from =
        nextFree_ == nullptr
            ? populatedPages_
            : std::max(populatedPages_,
                       (std::uint64_t{chunkIndex_} * kChunkBytes + reinterpret_cast<unsigned char*>(nextFree_) -
                        chunks_[chunkIndex_].base) / kLargePage + 1);
    for (std::uint64_t page = from; page < targetPage; ++page) {
        const std::uint64_t chunk = page / kPagesPerChunk;
        const std::uint64_t inChunk = page % kPagesPerChunk;
        // The first chunk, all that small files use, takes small pages
        // except where a large file is expected to fill whole large pages.
        const bool filled = (page + 1) * kLargePage <= expectedBytes_;
        if (chunk == 0 && !filled) continue;
        // The page's first slot (the header takes the chunk's first 64 bytes).
        const std::uint64_t firstSlot = chunk * kNodesPerChunk + (inChunk * kLargePage) / sizeof(TreeNode) -
                                        (inChunk == 0 ? 0 : 1);
        if (firstSlot >= limit) break;
        if (chunk == chunks_.size()) {
            try {
                appendChunk();
            } catch (const std::bad_alloc&) {
                break;  // the chunk is mapped when it is needed, or the request fails then
            }
        }
        unsigned char* const at = chunks_[chunk].base + inChunk * kLargePage;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (chunk == 0) ::madvise(at, kLargePage, MADV_HUGEPAGE);  // advice only
#endif
        detail::populateAhead(this, at, kLargePage);
        populating_ = true;
    }
    populatedPages_ = std::max(populatedPages_, targetPage);
}

TreeNode* TreeNodePool::newLeafNode(TKIND kind, std::uint32_t value, std::uint32_t position) {
    TreeNode* n = newNode(kind, value, position);
    n->setMock();
    return n;
}

ca::utils::StringReference TreeNodePool::addString(const std::u16string& text) {
    ownedTexts_.push_back(std::make_unique<std::u16string>(text));
    const std::u16string& copy = *ownedTexts_.back();
    return ca::utils::StringReference(copy.data(), copy.size());
}

}  // namespace ca::core
