#include "bodyfat/male.h"

#include "bodyfat/lookup.h"
#include "bodyfat/tables.h"

namespace bodyfat {

namespace {

float CircumferenceFactor(float v) {
  // Each step is formed at double precision and brought to single once.
  if (v < 5.0f) return static_cast<float>(53.44f - (5.0 - v) * 7.0);
  // Off-grid values between 8.5 and 9 count as 8.75; 8.5 itself is a key.
  if (v > 8.5f && v < 9.0f) v = 8.75f;
  if (const TableRow* row = FindExactKey(MaleCircumferenceTable, 0.25, v)) return row->factor;
  if (v > 40.75f) return static_cast<float>((v - 40.75) * 0.8f + 123.11f);
  return 0.0f;
}

float HeightFactor(float h) {
  if (h < 48.0f) return static_cast<float>(68.84f - (48.0 - h) * 0.57f);
  if (const TableRow* row = FindExactKey(MaleHeightTable, 0.25, h)) return row->factor;
  if (h > 84.75f) return static_cast<float>((h - 84.75) * 0.33f + 85.53f);
  return 0.0f;
}

}  // namespace

float MaleBodyFatPercent(float abdomen, float neck, float height) {
  const float v = abdomen - neck;
  return CircumferenceFactor(v) - HeightFactor(height);
}

}  // namespace bodyfat
