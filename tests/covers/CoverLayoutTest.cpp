/*
 * Pins the printed cover layout of each case kind. A table holds every expected field in inches
 * for each CaseType, and a parameterised test compares GetCoverLayout field by field. Further
 * tests fix the enum's integer values, which also name the parameter cases, and check that the
 * slim CD figures convert back to whole millimetres.
 */
#include "covers/core/CoverLayout.h"

#include <gtest/gtest.h>

namespace {

// One kind paired with its whole expected layout.
struct LayoutRow {
    CaseType kind;
    CoverLayout expected;
};

// Every field of every kind, in the field order of CoverLayout.
const LayoutRow kLayouts[] = {
    {CaseType::CdCase, {4.735, 4.735, 5.925, 4.625, 0.5, 0.5, 5.48, 0.5, 0, 0.25, 0.5905511805, 9}},
    {CaseType::SlimCdCase, {0, 0, 6.1417322772, 4.7637795227, 0, 0, 0.25, 0.25, 0, 0.1181102361, 0.5905511805, 9}},
    {CaseType::DvdCase, {0, 0, 10.73, 7.2, 0, 0, 0.1, 0.1, 0, 0.54, 0.5905511805, 9}},
    {CaseType::SlimDvdCase, {0, 0, 10.561, 7.2, 0, 0, 0.2, 0.2, 0, 0.275, 0.5905511805, 9}},
    // 264.0 by 148.0 mm with a 12.5 mm spine.
    {CaseType::BluRayCase, {0, 0, 10.393333333333333, 5.826666666666667, 0, 0, 0.2, 0.2, 0, 0.4921259842519685,
                            0.5905511805, 9}},
};

class CoverLayoutTable : public ::testing::TestWithParam<LayoutRow> {};

// EXPECT_DOUBLE_EQ allows only a few units in the last place, so the table values must match the
// computed inches almost bit for bit.
TEST_P(CoverLayoutTable, GivesTheInchesOfEachKind) {
    const LayoutRow& row = GetParam();
    const CoverLayout l = GetCoverLayout(row.kind);
    const CoverLayout& e = row.expected;
    EXPECT_DOUBLE_EQ(l.frontWidth, e.frontWidth);
    EXPECT_DOUBLE_EQ(l.frontHeight, e.frontHeight);
    EXPECT_DOUBLE_EQ(l.mainWidth, e.mainWidth);
    EXPECT_DOUBLE_EQ(l.mainHeight, e.mainHeight);
    EXPECT_DOUBLE_EQ(l.frontTop, e.frontTop);
    EXPECT_DOUBLE_EQ(l.frontLeft, e.frontLeft);
    EXPECT_DOUBLE_EQ(l.mainTop, e.mainTop);
    EXPECT_DOUBLE_EQ(l.mainLeft, e.mainLeft);
    EXPECT_DOUBLE_EQ(l.frontSpineWidth, e.frontSpineWidth);
    EXPECT_DOUBLE_EQ(l.mainSpineWidth, e.mainSpineWidth);
    EXPECT_DOUBLE_EQ(l.slimSpineOffset, e.slimSpineOffset);
    EXPECT_EQ(l.paperSize, e.paperSize);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, CoverLayoutTable, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param.kind)); });

TEST(CoverLayout, KindsKeepTheirNumbers) {
    EXPECT_EQ(static_cast<int>(CaseType::CdCase), 0);
    EXPECT_EQ(static_cast<int>(CaseType::SlimCdCase), 1);
    EXPECT_EQ(static_cast<int>(CaseType::DvdCase), 2);
    EXPECT_EQ(static_cast<int>(CaseType::SlimDvdCase), 3);
    EXPECT_EQ(static_cast<int>(CaseType::BluRayCase), 4);
}

TEST(CoverLayout, SlimlineMillimetresAreExact) {
    const CoverLayout slim = GetCoverLayout(CaseType::SlimCdCase);
    // 156 mm / 25.4 is 6.1417322..., the slim main width in the table; the product is compared
    // within 1e-6 because it is not exact in binary.
    EXPECT_NEAR(slim.mainWidth * 25.4, 156.0, 1e-6);
    EXPECT_NEAR(slim.mainHeight * 25.4, 121.0, 1e-6);
    EXPECT_NEAR(slim.mainSpineWidth * 25.4, 3.0, 1e-6);
    EXPECT_NEAR(slim.slimSpineOffset * 25.4, 15.0, 1e-6);
}

} // namespace
