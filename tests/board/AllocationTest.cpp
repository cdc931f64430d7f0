// The match checks run for every swap, hint candidate, landing and cascade cell, so they must not
// allocate. This program replaces the global allocation functions with counting ones; a test
// counts only between StartCounting and StopCounting, around board calls alone. Under
// AddressSanitizer, whose runtime owns the allocation functions, nothing is replaced and the
// tests are skipped.

#include <cstdlib>
#include <new>

#include "BoardTestSupport.h"

namespace {

bool g_counting = false;
long g_allocations = 0;

[[maybe_unused]] void* Allocate(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void StartCounting() {
    g_allocations = 0;
    g_counting = true;
}

long StopCounting() {
    g_counting = false;
    return g_allocations;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define HT_COUNT_ALLOCATIONS 0
#else
#define HT_COUNT_ALLOCATIONS 1
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

using boardtest::BoardTest;

TEST_F(BoardTest, MatchChecksAllocateNothing) {
    if (!HT_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    BindRows({"121121121", "211211211", "112112112", "1111", "11", "11", "a1a", "RHB", "12345"});
    board->ClearArea();
    long checks = 0;
    auto checkAll = [&] {
        for (int x = 0; x < GameArea::kCountX; ++x) {
            for (int y = 0; y < GameArea::kCountY; ++y) {
                const Position p(x, y);
                checks += board->ValidateMatch3(p).reslut ? 1 : 0;
                checks += board->IsHaveLine(p) ? 1 : 0;
                checks += board->ValidateGridMoveAbleState(x, y) ? 1 : 0;
                checks += board->CheckGridExchangeAble(x, y) ? 1 : 0;
                for (const Position& q : {Position(x + 1, y), Position(x, y + 1)}) {
                    checks += board->CanExchange(p, q, false).result ? 1 : 0;
                    checks += board->ValidateMatch3(p, q, board->GetBlockColor(q)).reslut ? 1 : 0;
                }
            }
        }
    };
    StartCounting();
    checkAll();
    {
        // The same checks sharing one scope, as the hint search runs them.
        const GameArea::CheckScope scope(*board);
        checkAll();
    }
    const long allocations = StopCounting();
    EXPECT_GT(checks, 0);
    EXPECT_EQ(allocations, 0);
}

TEST_F(BoardTest, AWarmFrameOfHitsAllocatesNothing) {
    if (!HT_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    BindRows({"1112", "2221", "1112"});
    board->ClearArea();
    // Warm the containers' slots once, then clear them.
    board->MatchGameZone();
    board->ClearArea();
    Place({"1112", "2221", "1112"});
    host.listened.reserve(host.listened.size() + 64);  // the test host's own record
    StartCounting();
    const bool fired = board->MatchGameZone();
    const long allocations = StopCounting();
    EXPECT_TRUE(fired);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
