// The USB vendor and product ids each brand looks for, and the id lists it
// hands out, against the ids of its machines.
#include "TestSupport.h"
#include "cutters/catalogue/Brands.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::uint32_t, std::int32_t>>;

// Copies the entries in list order into plain pairs, so a comparison also fails on a changed
// order, a missing entry or a duplicate.
Pairs Of(const CQN_UsbIdList& list)
{
    Pairs pairs;
    for (const CQN_UsbIdList::Entry& e : list.Entries())
        pairs.emplace_back(e.vendorId, e.productId);
    return pairs;
}

// GetUsbIds fills a list that the caller owns. The check is EXPECT_TRUE because gtest's fatal
// assertions need a function returning void; after a failure the pairs are still returned and
// compared.
Pairs UsbIds(const BrandRow& row)
{
    CQN_UsbIdList list;
    EXPECT_TRUE(MakeBrand(row)->GetUsbIds(list)) << row.className;
    return Of(list);
}

// A null list becomes an empty vector here. An empty list would look the same, so brands without a
// list are checked against nullptr directly.
Pairs UsbIdList(const BrandRow& row)
{
    auto list = MakeBrand(row)->CreateUsbIdList();
    return list ? Of(*list) : Pairs{};
}

} // namespace

TEST(BrandUsbIds, IdsTheBrandsLookFor)
{
    const Pairs base = {{0x0403, 0x6001}};
    Pairs dorsk;
    // The products share one vendor id, which the loop adds. Their order is part of the
    // expectation and is not sorted: 0x0004 stands between 0x8004 and 0x8005.
    for (std::int32_t product :
         {0x8002, 0x8003, 0x8004, 0x0004, 0x8005, 0x8006, 0x8007, 0x0007, 0x8008, 0x8009, 0x0009,
          0x800A, 0x0032, 0x800B, 0x000B, 0x800C, 0x000C, 0x800D, 0x000D, 0x800E, 0x800F, 0x8010,
          0x8011, 0x0011, 0x0031, 0x8012, 0x8013, 0x0013, 0x8014, 0x0014, 0x8015, 0x0015, 0x801F,
          0x001F, 0x8020, 0x0020, 0x801A, 0x001A, 0x801B, 0x001B, 0x801C, 0x001C, 0x801D, 0x001D,
          0x801E, 0x001E, 0x8021, 0x0021, 0x8025, 0x0025, 0x8028, 0x0028, 0x8022, 0x0022})
        dorsk.emplace_back(0x0F0B, product);
    // Checks the test's own table first, so an entry lost while editing shows up here and not as a
    // brand that differs.
    ASSERT_EQ(dorsk.size(), 54u);
    const std::pair<const BrandRow*, Pairs> cases[] = {
        {&rows::CQN_VeskCutter_Dorsk, dorsk},
        {&rows::CQN_VeskCutter_VinylExpressPanther, dorsk},
        {&rows::CQN_VeskCutter_DorskOrbel, {{0x0F0B, 0x8019}, {0x0F0B, 0x8101}}},
        {&rows::CQN_VeskCutter_DorskDovrinII, {{0x0F0B, 0x800E}}},
        {&rows::CQN_VeskCutter_DorskDovrinIICr, {{0x0F0B, 0x8023}}},
        {&rows::CQN_VeskCutter_SkyCut, {{0x0483, 0x5750}, {0x0403, 0x6001}}},
        {&rows::CQN_VeskCutter_Bren, {{0x0F0B, 0x801F}, {0x0F0B, 0x001F}}},
        {&rows::CQN_VeskCutter_Vimmer, {{0x0483, 0x5750}, {0x1A86, 0x7523}}},
        {&rows::CQN_VeskCutter_Siser, {{0x0483, 0x5750}}},
        // Brands without ids of their own look for the base pair.
        {&rows::CQN_VeskCutter_AmCoZa, base},
        {&rows::CQN_VeskCutter_Roland, base},
        {&rows::CQN_VeskCutter_Knk, base},
        {&rows::CQN_VeskCutter_SilhouetteCameo4, base},
    };
    for (const auto& [row, pairs] : cases)
        EXPECT_EQ(UsbIds(*row), pairs) << row->className;
}

// CreateUsbIdList answers apart from GetUsbIds: the first brand here looks for the base pair but
// hands out 0x0483 and 0x5448, and a brand with ids to look for can still hand out no list.
TEST(BrandUsbIds, ListsTheBrandsHandOut)
{
    EXPECT_EQ(UsbIdList(rows::CQN_VeskCutter_AmCoZa), (Pairs{{0x0483, 0x5448}}));
    EXPECT_EQ(UsbIdList(rows::CQN_VeskCutter_Roland), (Pairs{{0x0B75, 0x0405}}));
    EXPECT_EQ(UsbIdList(rows::CQN_VeskCutter_SkyCut), (Pairs{{0x0483, 0x5750}, {0x0403, 0x6001}}));
    EXPECT_EQ(UsbIdList(rows::CQN_VeskCutter_Siser), (Pairs{{0x0483, 0x5750}}));
    // The others hand out no list.
    for (const BrandRow* row : {&rows::CQN_VeskCutter_Dorsk, &rows::CQN_VeskCutter_Vimmer,
                                &rows::CQN_VeskCutter_Bren, &rows::CQN_VeskCutter_Graphtec})
        EXPECT_EQ(MakeBrand(*row)->CreateUsbIdList(), nullptr) << row->className;
}
