// The three lookup tables checked a second way: by their keys, by where they meet their
// extension lines, by cells typed again row by row, by the uneven rows where a factor stands
// still or falls, and by the size of every step from one row to the next.
#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include "bodyfat/female.h"
#include "bodyfat/male.h"
#include "bodyfat/tables.h"

namespace bodyfat {
namespace {

// Cells typed again row by row, apart from the tables the program holds.
constexpr TableRow kCircumferenceCells[] = {
    {5.00f, 53.44f}, {5.50f, 56.61f}, {6.25f, 60.85f}, {6.75f, 63.41f}, {7.00f, 64.62f},
    {7.50f, 66.91f}, {8.25f, 70.07f}, {8.75f, 72.03f}, {9.00f, 72.46f}, {9.50f, 74.76f},
    {10.25f, 77.28f}, {10.75f, 78.86f}, {11.00f, 79.63f}, {11.50f, 81.10f}, {12.25f, 83.20f},
    {12.75f, 84.53f}, {13.00f, 85.17f}, {13.50f, 86.43f}, {14.25f, 88.22f}, {14.75f, 89.37f},
    {15.00f, 89.93f}, {15.50f, 91.02f}, {16.25f, 92.58f}, {16.75f, 93.59f}, {17.00f, 94.08f},
    {17.50f, 95.95f}, {18.25f, 96.44f}, {18.75f, 97.34f}, {19.00f, 97.78f}, {19.50f, 98.64f},
    {20.25f, 99.89f}, {20.75f, 100.70f}, {21.00f, 101.10f}, {21.50f, 101.88f}, {22.25f, 103.02f},
    {22.75f, 103.76f}, {23.00f, 104.12f}, {23.50f, 104.89f}, {24.25f, 105.88f}, {24.75f, 106.56f},
    {25.00f, 106.89f}, {25.50f, 107.55f}, {26.25f, 108.51f}, {26.75f, 109.14f}, {27.00f, 109.44f},
    {27.50f, 110.05f}, {28.25f, 110.95f}, {28.75f, 111.53f}, {29.00f, 111.82f}, {29.50f, 112.39f},
    {30.25f, 113.22f}, {30.75f, 113.76f}, {31.00f, 114.03f}, {31.50f, 114.56f}, {32.25f, 115.35f},
    {32.75f, 115.86f}, {33.00f, 116.11f}, {33.50f, 116.61f}, {34.25f, 117.34f}, {34.75f, 117.82f},
    {35.00f, 118.06f}, {35.50f, 118.53f}, {36.25f, 119.23f}, {36.75f, 119.68f}, {37.00f, 119.91f},
    {37.50f, 120.35f}, {38.25f, 121.01f}, {38.75f, 121.44f}, {39.00f, 121.66f}, {39.50f, 122.08f},
    {40.25f, 122.70f}, {40.75f, 123.11f},
};

// Cells typed again row by row, apart from the tables the program holds.
constexpr TableRow kHeightCells[] = {
    {48.00f, 68.84f}, {48.50f, 69.08f}, {49.25f, 69.53f}, {49.75f, 69.78f}, {50.00f, 69.97f},
    {50.50f, 70.21f}, {51.25f, 70.65f}, {51.75f, 70.90f}, {52.00f, 71.08f}, {52.50f, 71.32f},
    {53.25f, 71.73f}, {53.75f, 71.99f}, {54.00f, 72.15f}, {54.50f, 72.40f}, {55.25f, 72.80f},
    {55.75f, 73.06f}, {56.00f, 73.20f}, {56.50f, 73.45f}, {57.25f, 73.84f}, {57.75f, 74.09f},
    {58.00f, 74.23f}, {58.50f, 74.48f}, {59.25f, 74.85f}, {59.75f, 75.10f}, {60.00f, 75.23f},
    {60.50f, 75.48f}, {61.25f, 75.84f}, {61.75f, 76.09f}, {62.00f, 76.21f}, {62.50f, 76.45f},
    {63.25f, 76.80f}, {63.75f, 77.00f}, {64.00f, 77.15f}, {64.50f, 77.39f}, {65.25f, 77.73f},
    {65.75f, 77.96f}, {66.00f, 78.07f}, {66.50f, 78.30f}, {67.25f, 78.63f}, {67.75f, 78.85f},
    {68.00f, 78.52f}, {68.50f, 79.18f}, {69.25f, 79.50f}, {69.75f, 79.72f}, {70.00f, 79.83f},
    {70.50f, 80.04f}, {71.25f, 80.35f}, {71.75f, 80.56f}, {72.00f, 80.67f}, {72.50f, 80.87f},
    {73.25f, 81.18f}, {73.75f, 81.38f}, {74.00f, 81.48f}, {74.50f, 81.68f}, {75.25f, 81.98f},
    {75.75f, 82.18f}, {76.00f, 82.28f}, {76.50f, 82.47f}, {77.25f, 82.77f}, {77.75f, 82.96f},
    {78.00f, 83.05f}, {78.50f, 83.24f}, {79.25f, 83.53f}, {79.75f, 83.72f}, {80.00f, 83.81f},
    {80.50f, 83.99f}, {81.25f, 84.27f}, {81.75f, 84.45f}, {82.00f, 84.54f}, {82.50f, 84.73f},
    {83.25f, 85.00f}, {83.75f, 85.17f}, {84.00f, 85.26f}, {84.50f, 85.44f},
};

// Cells typed again row by row, apart from the tables the program holds.
constexpr TableRow kWeightCells[] = {
    {60.0f, 118.00f}, {64.0f, 120.40f}, {67.0f, 122.20f}, {71.0f, 124.50f}, {75.0f, 126.50f},
    {78.0f, 128.00f}, {82.0f, 130.00f}, {86.0f, 132.00f}, {89.0f, 133.50f}, {90.0f, 134.08f},
    {93.0f, 135.58f}, {97.0f, 137.50f}, {101.0f, 139.35f}, {104.0f, 140.69f}, {108.0f, 142.42f},
    {112.0f, 144.08f}, {115.0f, 145.29f}, {119.0f, 146.89f}, {120.0f, 147.24f}, {123.0f, 148.37f},
    {126.0f, 149.47f}, {131.0f, 151.25f}, {134.0f, 152.28f}, {137.0f, 153.30f}, {142.0f, 154.94f},
    {145.0f, 155.89f}, {148.0f, 156.83f}, {153.0f, 158.35f}, {156.0f, 159.24f}, {159.0f, 160.11f},
    {160.0f, 160.40f}, {164.0f, 161.53f}, {167.0f, 162.35f}, {171.0f, 163.44f}, {175.0f, 164.49f},
    {178.0f, 165.27f}, {182.0f, 166.29f}, {186.0f, 167.28f}, {189.0f, 168.01f}, {190.0f, 168.26f},
    {193.0f, 168.97f}, {197.0f, 169.91f}, {201.0f, 170.83f}, {204.0f, 171.51f}, {208.0f, 172.40f},
    {212.0f, 173.27f}, {215.0f, 173.91f}, {219.0f, 174.75f}, {220.0f, 174.96f}, {223.0f, 175.57f},
    {226.0f, 176.17f}, {231.0f, 177.17f}, {234.0f, 177.74f}, {237.0f, 178.31f}, {242.0f, 179.25f},
    {245.0f, 179.79f}, {248.0f, 180.33f}, {253.0f, 181.21f}, {256.0f, 181.72f}, {259.0f, 182.23f},
    {260.0f, 182.40f}, {264.0f, 183.05f}, {267.0f, 183.53f}, {271.0f, 184.17f}, {275.0f, 184.77f},
    {278.0f, 185.22f}, {282.0f, 185.81f}, {286.0f, 186.37f}, {289.0f, 186.79f}, {290.0f, 186.93f},
    {293.0f, 187.33f}, {297.0f, 187.85f}, {300.0f, 188.24f},
};

// Keys are compared exactly, which works because quarters and whole numbers of this size have
// exact single-precision values. Returns a pointer into the table itself, or nullptr when no row
// has the key.
const TableRow* Find(std::span<const TableRow> table, float key) {
  for (const TableRow& row : table)
    if (row.key == key) return &row;
  return nullptr;
}

// Looks each quoted cell up by key, not by position, so the cells may skip rows. A missing key
// ends this helper through ASSERT_NE, since the row could not be read, but the calling test goes
// on to its next table.
void ExpectCells(std::span<const TableRow> table, std::span<const TableRow> cells) {
  for (const TableRow& cell : cells) {
    const TableRow* row = Find(table, cell.key);
    ASSERT_NE(row, nullptr) << "no row keyed " << cell.key;
    // Exact equality is meant: both sides are the same decimal written as a single-precision
    // literal, so a difference is a different digit and not rounding.
    EXPECT_EQ(row->factor, cell.factor) << "row keyed " << cell.key;
  }
}

// Works each key out from its row number instead of adding up steps: row 3 of the circumference
// table must be 5 + 3 * 0.25 = 5.75. The table must have at least one row, because back() is read
// at the end.
void ExpectKeys(std::span<const TableRow> table, float first, float step, float last) {
  for (size_t i = 0; i < table.size(); ++i)
    ASSERT_EQ(table[i].key, first + static_cast<float>(i) * step) << "row " << i;
  // The loop alone would accept a table that stops early or runs on; the last key fixes its
  // length. From 5 to 40.75 in quarters makes 144 rows.
  EXPECT_EQ(table.back().key, last);
}

TEST(Tables, KeysRunEvenlyFromEndToEnd) {
  ExpectKeys(MaleCircumferenceTable, 5.0f, 0.25f, 40.75f);
  ExpectKeys(MaleHeightTable, 48.0f, 0.25f, 84.75f);
  ExpectKeys(FemaleWeightTable, 60.0f, 1.0f, 300.0f);
}

// The quoted cells are a selection of rows. A row that is not among them is still held by the key
// check and by the bounds on its steps.
TEST(Tables, CellsQuotedRowByRow) {
  ExpectCells(MaleCircumferenceTable, kCircumferenceCells);
  ExpectCells(MaleHeightTable, kHeightCells);
  ExpectCells(FemaleWeightTable, kWeightCells);
}

TEST(Tables, UnevenRowsKeepTheirFactors) {
  const TableRow circumference[] = {
      {8.75f, 72.03f}, {9.0f, 72.46f}, {9.25f, 73.87f}, {17.5f, 95.95f}, {17.75f, 95.52f}};
  const TableRow height[] = {{67.0f, 78.52f}, {67.75f, 78.85f}, {68.0f, 78.52f}};
  const TableRow weight[] = {{89.0f, 133.50f}, {90.0f, 134.08f}, {94.0f, 136.07f},
                             {95.0f, 136.08f}, {96.0f, 137.03f}, {111.0f, 143.76f},
                             {119.0f, 146.89f}};
  ExpectCells(MaleCircumferenceTable, circumference);
  ExpectCells(MaleHeightTable, height);
  ExpectCells(FemaleWeightTable, weight);
}

// Every step rises, and by no more than the table's steepest step, except the downward
// steps of the uneven rows. A mistyped digit breaks one of these.
void ExpectSteps(std::span<const TableRow> table, float largestRise,
                 std::span<const float> fallsAfter) {
  // Starts at the second row, since a step needs the row before it. A table of one row or none
  // passes without a check.
  for (size_t i = 1; i < table.size(); ++i) {
    const float rise = table[i].factor - table[i - 1].factor;
    bool falls = false;
    // A fall is named by the key of the row it starts from, so 17.5 stands for the step from 17.5
    // to 17.75.
    for (float key : fallsAfter) falls = falls || table[i - 1].key == key;
    if (falls) {
      // A named fall must really fall: smoothing that row out fails here, just as an unnamed fall
      // fails below. Equal neighbours fail both ways.
      EXPECT_LT(rise, 0.0f) << "after " << table[i - 1].key;
    } else {
      EXPECT_GT(rise, 0.0f) << "after " << table[i - 1].key;
      // The slack covers single-precision subtraction: factors near 137 lie about 0.000015 apart,
      // so a step of 0.95 may come out slightly larger.
      EXPECT_LE(rise, largestRise + 1e-4f) << "after " << table[i - 1].key;
    }
  }
}

TEST(Tables, StepsRiseSmoothlyBarTheNamedFalls) {
  const float circumferenceFalls[] = {17.5f};
  const float heightFalls[] = {67.75f};
  ExpectSteps(MaleCircumferenceTable, 1.62f, circumferenceFalls);  // 5.00 to 5.25
  ExpectSteps(MaleHeightTable, 0.55f, heightFalls);                 // 68.00 to 68.25
  // The empty list means that no weight step may fall, so even 94 to 95, up by 0.01, has to rise.
  ExpectSteps(FemaleWeightTable, 0.95f, {});                        // 95 to 96
}

// Just inside and just outside each end, the table row and the extension line agree.
TEST(Tables, ExtensionLinesMeetTheEnds) {
  // Height 70 is a key (79.83), so the circumference factor shows through.
  const float h70 = 79.83f;
  // 20 - 15 = 5 is the first circumference key. The result is this factor less the height factor,
  // so adding 79.83 back leaves the table's 53.44.
  EXPECT_NEAR(MaleBodyFatPercent(20.0f, 15.0f, 70.0f) + h70, 53.44f, 1e-4f);
  // 4.99 lies 0.01 below the first key, and the line falls by 7 for each unit: 0.01 * 7 = 0.07.
  // The wider tolerance allows for 19.99 having no exact value, yet is far smaller than the shift
  // being tested.
  EXPECT_NEAR(MaleBodyFatPercent(19.99f, 15.0f, 70.0f) + h70, 53.44f - 0.07f, 1e-3f);
  EXPECT_NEAR(MaleBodyFatPercent(55.75f, 15.0f, 70.0f) + h70, 123.11f, 1e-4f);
  // 55.76 - 15 = 40.76 is 0.01 past the last key, where the line climbs by 0.8 for each unit,
  // hence 0.008.
  EXPECT_NEAR(MaleBodyFatPercent(55.76f, 15.0f, 70.0f) + h70, 123.11f + 0.008f, 1e-3f);
  // v = 19 is a key (97.78), so the height factor shows through.
  const float c19 = 97.78f;
  // The height factor is subtracted in the formula, so taking the result from 97.78 gives it back:
  // 97.78 - 28.94 = 68.84.
  EXPECT_NEAR(c19 - MaleBodyFatPercent(34.0f, 15.0f, 48.0f), 68.84f, 1e-4f);
  EXPECT_NEAR(c19 - MaleBodyFatPercent(34.0f, 15.0f, 47.99f), 68.84f - 0.0057f, 1e-3f);
  EXPECT_NEAR(c19 - MaleBodyFatPercent(34.0f, 15.0f, 84.75f), 85.53f, 1e-4f);
  // The smallest shift tested here, 0.01 * 0.33 = 0.0033. It still exceeds the 0.001 tolerance, so
  // simply repeating the last row's 85.53 would fail.
  EXPECT_NEAR(c19 - MaleBodyFatPercent(34.0f, 15.0f, 84.76f), 85.53f + 0.0033f, 1e-3f);
  // Zero for every other measurement leaves the weight factor less a constant 0.
  EXPECT_NEAR(FemaleBodyFatPercent(60.0f, 0, 0, 0, 0, 0), 118.0f, 1e-4f);
  // One unit below the first weight key lowers the factor by 0.5; one unit above the last key,
  // checked below, raises it by 0.11. Whole weights are used because they are exact, so the tight
  // tolerance can stay.
  EXPECT_NEAR(FemaleBodyFatPercent(59.0f, 0, 0, 0, 0, 0), 117.5f, 1e-4f);
  EXPECT_NEAR(FemaleBodyFatPercent(300.0f, 0, 0, 0, 0, 0), 188.24f, 1e-4f);
  EXPECT_NEAR(FemaleBodyFatPercent(301.0f, 0, 0, 0, 0, 0), 188.35f, 1e-4f);
}

}  // namespace
}  // namespace bodyfat
