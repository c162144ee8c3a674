// Table tests of the core symbol table: hashes, the Clue table, the use
// maps, record lookup, growth and the final Clue of a record.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/ParamNameList.hpp"
#include "nameresolution/Clues.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/base/Text.hpp"

namespace {

using namespace ca::core;
namespace u = ca::core::idUse;

// Identifier nodes over texts owned by the fixture.
struct Nodes {
    // Both containers are deques because growth at the end leaves earlier elements in place: nodes
    // refer to the texts, and the table is handed raw node pointers.
    std::deque<std::u16string> texts;
    std::deque<TreeNode> nodes;
    // Advances by 10 for each node, so positions are distinct and rise in the order of creation.
    std::uint32_t nextPos = 1;

    // The text is stored first and the node then refers to the stored string, so a caller may pass
    // a temporary. The node belongs to this fixture.
    TreeNode* make(std::u16string text, TKIND kind = TKIND::ID) {
        texts.push_back(std::move(text));
        TreeNode& n = nodes.emplace_back();
        n.kind = kind;
        n.text = ca::utils::StringReference(texts.back());
        n.position = NodePosition(nextPos, nullptr);
        nextPos += 10;
        return &n;
    }
};

// An empty table ready for names. params is declared before table because table is built with its
// address. The constructor makes record 0, which the tests use as the file scope, so the first
// name linked gets a later number.
struct Table {
    ParamNameList params;
    SymbolTable table{nullptr, &params};
    Nodes n;
    Table() { table.newRecord(nullNode()); }
};

TEST(CoreSymbolTable, NameHashes) {
    struct Row {
        std::u16string_view name;
        std::uint32_t hash;
    };
    // The values agree with taking eight times the hash plus the next unit, then folding the bits
    // above the tenth into the low ten by exclusive or. For ab this is 97 * 8 + 98 = 874. For abc,
    // 874 * 8 + 99 = 7091 has low bits 947 and high part 6, and 947 xor 6 is 949.
    for (Row r : {Row{u"", 0}, Row{u"a", 97}, Row{u"ab", 874}, Row{u"abc", 949}, Row{u"ans", 36}})
        EXPECT_EQ(nameHash(r.name), r.hash) << ca::text::toUtf8(r.name);
}

// Names of every length around the word boundaries of the key and the
// compare: a name equals a copy of itself at another address (same key),
// and differs from the name with any one unit changed.
TEST(CoreSymbolTable, NameKeysAndCompareSeeEveryUnit) {
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 12u, 13u, 17u}) {
        std::u16string name;
        // Gives abc and so on, up to 17 lowercase letters, so the Z put in below differs from the
        // unit it replaces.
        for (std::size_t i = 0; i < n; ++i) name.push_back(static_cast<char16_t>(u'a' + i));
        std::u16string const copy = u"#" + name;  // unaligned, elsewhere
        std::u16string_view const other(copy.data() + 1, n);
        EXPECT_EQ(bucketKey(name), bucketKey(other)) << n;
        EXPECT_TRUE(sameName(name, other)) << n;
        // Changes one unit at a time, so a compare or key that skipped the last odd unit of a
        // length would fail at that index. The keys are compared for these names only; this does
        // not say that different names have different keys in general.
        for (std::size_t i = 0; i < n; ++i) {
            std::u16string changed = name;
            changed[i] = u'Z';
            EXPECT_FALSE(sameName(name, changed)) << n << " at " << i;
            EXPECT_NE(bucketKey(name), bucketKey(changed)) << n << " at " << i;
        }
        // Without the guard, substr(1) on the empty view would throw. For other lengths it gives a
        // name one unit shorter.
        if (n > 0) {
            EXPECT_FALSE(sameName(name, std::u16string_view(name).substr(1))) << n;
        }
    }
}

TEST(CoreSymbolTable, ClueTableIsSymmetricWithIdentityAmb) {
    for (unsigned a = 0; a < clue::kCombinedClueCount; ++a) {
        auto const ca = static_cast<clue::Clue>(a);
        // Amb leaves the other value as it is, with value 12 as the one exception, which gives
        // Err. The next check shows that Err absorbs every value.
        EXPECT_EQ(clue::combine(clue::Amb, ca), a == 12 ? clue::Err : ca) << a;
        EXPECT_EQ(clue::combine(ca, clue::Err), clue::Err);
        for (unsigned b = 0; b < clue::kCombinedClueCount; ++b) {
            auto const cb = static_cast<clue::Clue>(b);
            EXPECT_EQ(clue::combine(ca, cb), clue::combine(cb, ca)) << a << "," << b;
        }
    }
    // Fixed samples pin actual results, which symmetry alone would leave open. A value combined
    // with itself need not come back: Fd with Fd is Err.
    EXPECT_EQ(clue::combine(clue::Fu, clue::Cd), clue::Cd);
    EXPECT_EQ(clue::combine(clue::Vu, clue::En), clue::En);
    EXPECT_EQ(clue::combine(clue::Fd, clue::Fd), clue::Err);
    EXPECT_EQ(clue::combine(clue::Va, clue::Vd), clue::Vd);
}

TEST(CoreSymbolTable, UseMaps) {
    struct Row {
        u::IdUse use;
        clue::Clue clue;
        std::uint32_t idBits;
        std::uint32_t vcosBits;
    };
    // An enumerator is the position of its bit, so the expected masks are built by or-ing shifted
    // ones and do not depend on the numbering of the enumerators.
    auto bit = [](IdClassification c) { return 1u << static_cast<unsigned>(c); };
    auto vbit = [](VcosClassification c) { return 1u << static_cast<unsigned>(c); };
    using IC = IdClassification;
    using VC = VcosClassification;
    // Unclassified has a bit of its own, so None expects a mask that is not 0. The last row casts
    // 37 into the enum and expects Err with no bits at all, which sets it apart from None.
    Row const rows[] = {
        {u::None, clue::Err, bit(IC::Unclassified), 0},
        {u::FunDef, clue::Fd, bit(IC::IsUsed) | bit(IC::IsSet), 0},
        {u::SubfunDef, clue::Fd, bit(IC::IsSet), 0},
        {u::InVar, clue::Vd, bit(IC::IsSet) | bit(IC::IN), 0},
        {u::OutVar, clue::Vd, bit(IC::IsUsed) | bit(IC::OUT), 0},
        {u::Global, clue::Vd, bit(IC::GLO), 0},
        {u::Pers, clue::Vd, bit(IC::PER), 0},
        {u::VarAsgIx, clue::Va, bit(IC::IsSet), 0},
        {u::VarAsgDot, clue::Va, bit(IC::IsUsed) | bit(IC::IsSet), 0},
        {u::VarIxCol, clue::Vu, bit(IC::IsUsed), 0},
        {u::VarDot, clue::Du, bit(IC::IsUsed), 0},
        {u::VarUse, clue::Amb, bit(IC::IsUsed), 0},
        {u::VarClear, clue::Amb, bit(IC::Unclassified), 0},
        {u::FunUseAt, clue::Fu, bit(IC::IsUsed) | bit(IC::IsSet), 0},
        {u::ClassDef, clue::Cd, bit(IC::IsSet), vbit(VC::Class)},
        {u::ClassRef, clue::Cu, bit(IC::IsUsed), vbit(VC::Class)},
        {u::PropDef, clue::Vd, bit(IC::IsSet), vbit(VC::Property)},
        {u::MethDef, clue::Fd, bit(IC::IsSet), vbit(VC::Method)},
        {u::EventDef, clue::Ev, bit(IC::IsUsed) | bit(IC::IsSet), vbit(VC::Event)},
        {u::EnumDef, clue::En, bit(IC::IsUsed) | bit(IC::IsSet), vbit(VC::Enum)},
        {u::ValidatorDec, clue::Fu, bit(IC::IsUsed), 0},
        {u::ArgumentSignature, clue::Va, bit(IC::ArgumentValidation), 0},
        {u::StaticImport, clue::Fu, bit(IC::IsUsed) | bit(IC::StaticImport), 0},
        {static_cast<u::IdUse>(37), clue::Err, 0, 0},
    };
    for (Row const& r : rows) {
        EXPECT_EQ(clue::fromIdUse(r.use), r.clue) << int(r.use);
        EXPECT_EQ(ca::nameresolution::idUseToIdClassification(r.use).bits(), r.idBits) << int(r.use);
        EXPECT_EQ(ca::nameresolution::idUseToVcosClassification(r.use).bits(), r.vcosBits) << int(r.use);
    }
}

TEST(CoreSymbolTable, FinalClueOfARecord) {
    struct Row {
        u::IdUse first;
        u::IdUse second;
        clue::Clue expected;
    };
    // Each pair is two uses of one name, whose Clues are combined. VarUse maps to Amb, which adds
    // nothing, so VarUse with VarDot ends as Du. FunDef gives Fd and VarAsgIx gives Va, and these
    // two conflict, hence Err.
    for (Row r : {Row{u::FunDef, u::VarAsgIx, clue::Err}, Row{u::VarUse, u::VarAsg, clue::Va},
                  Row{u::ClassRef, u::FunUseAt, clue::Cu}, Row{u::VarUse, u::VarDot, clue::Du}}) {
        // A new table for each row, or x would still carry the uses of the row before.
        Table t;
        std::uint32_t const rec = t.table.link_name(t.n.make(u"x"), 0, r.first);
        EXPECT_EQ(t.table.link_name(t.n.make(u"x"), 0, r.second), rec);
        // The final Clue is settled here, so getClue is read only afterwards.
        t.table.finalizeRecord(rec);
        EXPECT_EQ(t.table.getClue(rec), r.expected) << int(r.first) << "," << int(r.second);
    }
    // No occurrence at all: Amb.
    Table t;
    // With no uses to combine, the result is Amb, the value that changes nothing in a combination.
    std::uint32_t const empty = t.table.newRecord(nullNode());
    t.table.finalizeRecord(empty);
    EXPECT_EQ(t.table.getClue(empty), clue::Amb);
}

TEST(CoreSymbolTable, LookupFindsTheNewestRecordAndNeverAnEmptiedOne) {
    Table t;
    TreeNode* g1 = t.n.make(u"g");
    TreeNode* g2 = t.n.make(u"g");
    // A second SubfunDef of a name does not join the first record as a second use would. It gets a
    // record of its own, and lookup then prefers it.
    std::uint32_t const first = t.table.link_name(g1, 0, u::SubfunDef);
    std::uint32_t const second = t.table.link_name(g2, 0, u::SubfunDef);
    ASSERT_NE(first, second);
    EXPECT_EQ(t.table.findInScope(u"g", 0), second);
    // A CHARVECTOR is looked up by the text inside its quotes, so 'g' finds g. A CEXPR node finds
    // nothing, though its text is the same name.
    EXPECT_EQ(t.table.findNodeInScope(t.n.make(u"'g'", TKIND::CHARVECTOR), 0), second);
    EXPECT_EQ(t.table.findNodeInScope(t.n.make(u"g", TKIND::CEXPR), 0), kNoSymbol);
    // Stops the test before the index below if no diagnostic was made. The two definitions give
    // one entry, with the newer node first.
    ASSERT_EQ(t.table.getDefinitionDiagnostics().size(), 1u);
    auto const& nodes = t.table.getDefinitionDiagnostics()[0].nodes;
    EXPECT_EQ(std::vector<TreeNode*>(nodes.begin(), nodes.end()), (std::vector<TreeNode*>{g2, g1}));

    // A variable of a nested scope merged outward leaves its record empty.
    std::uint32_t const f = t.table.link_name(t.n.make(u"f"), 0, u::SubfunDef);
    std::uint32_t const outer = t.table.link_name(t.n.make(u"x"), f, u::VarAsg);
    std::uint32_t const nested = t.table.link_name(t.n.make(u"n"), f, u::NestDef);
    // The use in the nested function first gets a record of its own, apart from the x of f. Only
    // establishUplevel joins the two.
    std::uint32_t const inner = t.table.link_name(t.n.make(u"x"), nested, u::VarUse);
    // The inner scope is finalized before the one around it, and both before the merge.
    t.table.finalizeScope(nested);
    t.table.finalizeScope(f);
    t.table.establishUplevel(inner, outer);
    // The emptied record must no longer answer, and findInScope does not go on to the outer scope
    // by itself. The x of f is still found there.
    EXPECT_EQ(t.table.findInScope(u"x", nested), kNoSymbol);
    EXPECT_EQ(t.table.findInScope(u"x", f), outer);
    // The merge also leaves a mark on the outer record, which was only assigned in f itself.
    EXPECT_TRUE(t.table.getRecord(outer).idClassification.test(IdClassification::CHUsed));
}

TEST(CoreSymbolTable, NamesSharingTheTenBitHashKeepTheirOwnRecords) {
    // Forty names of one 10-bit hash among two thousand others at the file
    // level, so that the buckets double several times while they arrive.
    std::uint32_t const target = nameHash(u"w0");
    std::vector<std::u16string> same;
    // Collects 41 names with the hash of w0, starting with w0 itself. The last is taken out again
    // below and serves as the absent name.
    for (int i = 0; same.size() < 41; ++i) {
        std::u16string name = u"w" + ca::text::fromAscii(std::to_string(i));
        if (nameHash(name) == target) same.push_back(name);
    }
    // Shares the hash but is not linked, so its lookup has to reject names by comparing them and
    // not merely meet an empty bucket.
    std::u16string const absent = same.back();
    same.pop_back();
    Table t;
    std::vector<std::uint32_t> records;
    for (int i = 0; i < 2000; ++i) {
        t.table.link_name(t.n.make(u"f" + ca::text::fromAscii(std::to_string(i))), 0, u::SubfunDef);
        // True for 0, 50, up to 1950, which is 40 times, so i / 50 runs through all of same.
        if (i % 50 == 0) records.push_back(t.table.link_name(t.n.make(same[i / 50]), 0, u::SubfunDef));
    }
    // Guards the point of the test: without growth the lookups below would say nothing about
    // records that changed buckets.
    EXPECT_GT(t.table.getBucketCount(), SymbolTable::kBucketCount);
    for (std::size_t k = 0; k < same.size(); ++k) {
        EXPECT_EQ(t.table.findInScope(same[k], 0), records[k]) << ca::text::toUtf8(same[k]);
        // The same name asked for in the function's own scope must fail, since the name belongs to
        // the file scope.
        EXPECT_EQ(t.table.findInScope(same[k], records[k]), kNoSymbol);
    }
    EXPECT_EQ(t.table.findInScope(absent, 0), kNoSymbol);
    // f1999 is linked last, because 1999 is no multiple of 50. It therefore holds the highest
    // number: 2000 + 40 names after record 0 make it 2040.
    EXPECT_EQ(t.table.findInScope(u"f1999", 0), t.table.getRecordCount() - 1);
}

// The names of each function go into their buckets when the next function
// starts; the buckets double several times meanwhile. Every scope still
// finds its own records, and no other scope's.
TEST(CoreSymbolTable, EveryScopeFindsItsRecordsAfterTheBucketsGrew) {
    Table t;
    struct Made {
        // Record numbers as link_name returned them, kept to compare with the lookups once
        // everything is in place.
        std::uint32_t function, x, y, own;
    };
    std::vector<Made> made;
    auto text = [](char const* prefix, int i) { return ca::text::fromAscii(prefix + std::to_string(i)); };
    for (int i = 0; i < 3000; ++i) {
        std::uint32_t const f = t.table.link_name(t.n.make(text("f", i)), 0, u::SubfunDef);
        // x and y recur in all 3000 functions, so the name alone does not identify a record; the
        // scope has to match too.
        std::uint32_t const x = t.table.link_name(t.n.make(u"x"), f, u::VarAsg);
        std::uint32_t const y = t.table.link_name(t.n.make(u"y"), f, u::InVar);
        std::uint32_t const own = t.table.link_name(t.n.make(text("v", i)), f, u::VarAsg);
        // The second use comes while its function is still the current one, and must find the
        // record just made and not add another.
        EXPECT_EQ(t.table.link_name(t.n.make(u"x"), f, u::VarUse), x);
        made.push_back({f, x, y, own});
    }
    EXPECT_GE(t.table.getBucketCount(), 8 * SymbolTable::kBucketCount);
    for (int i = 0; i < 3000; ++i) {
        Made const& m = made[static_cast<std::size_t>(i)];
        EXPECT_EQ(t.table.findInScope(u"x", m.function), m.x) << i;
        EXPECT_EQ(t.table.findInScope(u"y", m.function), m.y) << i;
        EXPECT_EQ(t.table.findInScope(text("v", i), m.function), m.own) << i;
        // The name of the next function's variable must not leak into this scope. For the last i
        // it is v3000, which was not made at all.
        EXPECT_EQ(t.table.findInScope(text("v", i + 1), m.function), kNoSymbol) << i;
        EXPECT_EQ(t.table.findInScope(text("f", i), 0), m.function) << i;
    }
}

TEST(CoreSymbolTable, ReservedBucketsServeTheSameLookups) {
    // A reserve is a power of two up to the cap, taken only while the table
    // is empty; a reset goes back to the first size.
    ParamNameList params;
    // Built directly and not through the Table fixture, whose record 0 would make a reserve have
    // no effect.
    SymbolTable table{nullptr, &params};
    // Rounded up to the next power of two: 4096 is too small for 5000, so 8192 is taken.
    table.reserveBuckets(5000);
    EXPECT_EQ(table.getBucketCount(), 8192u);
    table.reserveBuckets(std::uint64_t{1} << 40);
    EXPECT_EQ(table.getBucketCount(), SymbolTable::kMaxReservedBuckets);
    table.reset();
    EXPECT_EQ(table.getBucketCount(), SymbolTable::kBucketCount);
    // A request below the first size does not shrink the table.
    table.reserveBuckets(100);
    EXPECT_EQ(table.getBucketCount(), SymbolTable::kBucketCount);
    // Records made into a reserved table and into a growing one are found
    // alike, in every scope.
    Table grown;
    grown.table.reserveBuckets(4096);
    EXPECT_EQ(grown.table.getBucketCount(), SymbolTable::kBucketCount);  // record 0 is there
    table.reserveBuckets(4096);
    EXPECT_EQ(table.getBucketCount(), 4096u);
    table.newRecord(nullNode());
    // Makes three entries for each function: the function itself, an x, and a use of an earlier
    // function's name. Entry 3 * i is therefore function i.
    auto fill = [](SymbolTable& s, Nodes& n) {
        std::vector<std::uint32_t> made;
        for (int i = 0; i < 3000; ++i) {
            std::uint32_t const f = s.link_name(n.make(u"f" + ca::text::fromAscii(std::to_string(i))), 0, u::SubfunDef);
            made.push_back(f);
            made.push_back(s.link_name(n.make(u"x"), f, u::VarAsg));
            made.push_back(s.link_name(n.make(u"f" + ca::text::fromAscii(std::to_string(i / 2))), f, u::VarUse));
        }
        return made;
    };
    Nodes nodes;
    std::vector<std::uint32_t> const a = fill(grown.table, grown.n);
    std::vector<std::uint32_t> const b = fill(table, nodes);
    // Record numbers depend on the order of linking, not on the number of buckets.
    EXPECT_EQ(a, b);
    EXPECT_EQ(table.getBucketCount(), 16384u);  // grown from the reserve
    // The scopes are the file, f0 and f1500. f1500 uses f750, as 1500 / 2 is 750, so that name is
    // known both there and at file level.
    for (std::uint32_t scope : {0u, a[0], a[3 * 1500]}) {
        for (std::u16string name : {u"x", u"f0", u"f750", u"f2999", u"nothing"})
            EXPECT_EQ(table.findInScope(name, scope), grown.table.findInScope(name, scope))
                << ca::text::toUtf8(name) << " in " << scope;
    }
}

// Bucket heads are not cleared: after a large file their room still holds
// its record numbers. A table reused after one, at the first size and at a
// reserve, finds only the new file's names.
TEST(CoreSymbolTable, ReusedTableSeesNoHeadsOfTheFileBefore) {
    ParamNameList params;
    SymbolTable table{nullptr, &params};
    Nodes nodes;
    auto name = [](char const* prefix, int i) { return ca::text::fromAscii(prefix + std::to_string(i)); };
    // Leaves many record numbers behind in the bucket heads for the second, small file to meet.
    auto fillLarge = [&] {
        table.newRecord(nullNode());
        for (int i = 0; i < 5000; ++i) {
            std::uint32_t const f = table.link_name(nodes.make(name("f", i)), 0, u::SubfunDef);
            table.link_name(nodes.make(name("v", i)), f, u::VarAsg);
        }
    };
    // 0 keeps the first size, and 20000 takes a larger table at once. The reset has to come first,
    // as a reserve is only taken while the table is empty.
    for (std::uint64_t reserve : {std::uint64_t{0}, std::uint64_t{20000}}) {
        table.reset();
        table.reserveBuckets(reserve);
        fillLarge();
        EXPECT_GT(table.getBucketCount(), SymbolTable::kBucketCount);
        table.reset();
        table.reserveBuckets(reserve);
        table.newRecord(nullNode());
        // f7 and v7 were names of the large file too, so a head left over from it could lead to an
        // old record.
        std::uint32_t const f = table.link_name(nodes.make(u"f7"), 0, u::SubfunDef);
        std::uint32_t const v = table.link_name(nodes.make(u"v7"), f, u::VarAsg);
        EXPECT_EQ(table.link_name(nodes.make(u"v7"), f, u::VarUse), v);
        EXPECT_EQ(table.findInScope(u"f7", 0), f);
        EXPECT_EQ(table.findInScope(u"v7", f), v);
        for (int i = 0; i < 5000; i += 7) {
            EXPECT_EQ(table.findInScope(name("v", i), 0), kNoSymbol) << i;
            // f7 and v7 do exist now, so they are left out of the two checks below. The check
            // above still holds for v7, which is not at file level.
            if (i == 7) continue;
            EXPECT_EQ(table.findInScope(name("f", i), 0), kNoSymbol) << i;
            EXPECT_EQ(table.findInScope(name("v", i), f), kNoSymbol) << i;
        }
        // Record 0, f7 and v7. The second use of v7 and the failed lookups have added none.
        EXPECT_EQ(table.getRecordCount(), 3u);
    }
}

TEST(CoreSymbolTable, EnclosingScopesShowNoFileLevelVariableOrProperty) {
    Table t;
    t.table.link_name(t.n.make(u"v"), 0, u::VarAsg);
    std::uint32_t const helper = t.table.link_name(t.n.make(u"helper"), 0, u::SubfunDef);
    std::uint32_t const cls = t.table.link_name(t.n.make(u"C"), 0, u::ClassSubDef);
    t.table.link_name(t.n.make(u"p"), 0, u::PropDef);
    // Settles the file-level names before f and its nested function are added and the search
    // outward begins.
    t.table.finalizeScope(0);
    std::uint32_t const f = t.table.link_name(t.n.make(u"f"), 0, u::SubfunDef);
    std::uint32_t const nested = t.table.link_name(t.n.make(u"n"), f, u::NestDef);
    // The search starts in nested and passes f on its way to the file. The variable v stays hidden
    // for each of these Clues.
    for (clue::Clue c : {clue::Vu, clue::Va, clue::Fu, clue::Amb})
        EXPECT_EQ(t.table.findInEnclosingScopes(t.n.make(u"v"), c, nested), kNoSymbol) << int(c);
    for (clue::Clue c : {clue::Fu, clue::Du, clue::Amb, clue::Cu}) {
        EXPECT_EQ(t.table.findInEnclosingScopes(t.n.make(u"helper"), c, nested), helper) << int(c);
        EXPECT_EQ(t.table.findInEnclosingScopes(t.n.make(u"C"), c, nested), cls) << int(c);
    }
    // The Clue of the use matters as well: helper, found above for four Clues, is not found for
    // Va.
    EXPECT_EQ(t.table.findInEnclosingScopes(t.n.make(u"helper"), clue::Va, nested), kNoSymbol);
    EXPECT_EQ(t.table.findInEnclosingScopes(t.n.make(u"p"), clue::Fu, nested), kNoSymbol);
}

TEST(CoreSymbolTable, RecordArrayGrowsByHundredAndResetKeepsIt) {
    Table t;
    EXPECT_EQ(t.table.getCapacity(), 100u);
    // Record 0 already exists, so 99 more fill the capacity of 100 exactly. Growth comes only with
    // record 101.
    for (int i = 1; i < 100; ++i) t.table.newRecord(nullNode());
    EXPECT_EQ(t.table.getCapacity(), 100u);
    t.table.newRecord(nullNode());
    EXPECT_EQ(t.table.getRecordCount(), 101u);
    EXPECT_EQ(t.table.getCapacity(), 200u);
    t.table.reset();
    EXPECT_EQ(t.table.getRecordCount(), 0u);
    EXPECT_EQ(t.table.getCapacity(), 200u);
    EXPECT_EQ(t.table.getFileType(), ca::FileType::Undetermined);
    // Heads must read as 0 after the reset. ASSERT stops at the first wrong one and so avoids a
    // failure for each bucket.
    for (std::uint32_t b = 0; b < SymbolTable::kBucketCount; ++b) ASSERT_EQ(t.table.getBucketHead(b), 0u);
}

TEST(CoreSymbolTable, ParameterNamesAndTheQfidFlag) {
    Table t;
    TreeNode* x = t.n.make(u"x");
    t.table.link_name(x, 0, u::VarUse);
    // x has only a VarUse, so finalizing leaves it Amb, the state in which the parameter list
    // decides.
    t.table.finalizeScope(0);
    EXPECT_TRUE(t.table.isFunctionName(x));  // Amb and no parameter list
    t.params.allNames = true;                 // "-qfid": every name is a parameter
    EXPECT_FALSE(t.table.isFunctionName(x));
    EXPECT_TRUE(t.params.contains(u"anything"));
    t.params.allNames = false;
    // Once y is in the list, allNames no longer counts: x is not contained although the flag is
    // set again.
    addUniqueString(t.params, u"y");
    t.params.allNames = true;
    EXPECT_FALSE(t.params.contains(u"x"));  // a non-empty list answers by its names
    EXPECT_TRUE(t.table.isFunctionName(x));
}

}  // namespace
