#pragma once
// Plain and formatted printing to an Output: items with their separators, print zones, Tab and
// numbers through a picture.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "format/output.h"
#include "format/value.h"

namespace format {

// What follows a printed item: nothing (";"), the next print zone (","), or the end of the line.
enum class Sep { None, Zone, End };

struct Item {
  Item(Value v, Sep s = Sep::End) : value(std::move(v)), sep(s) {}
  Item(const char* text, Sep s = Sep::End) : value(std::string(text)), sep(s) {}
  Item(std::string_view text, Sep s = Sep::End) : value(std::string(text)), sep(s) {}
  Value value;
  Sep sep;
};

// Plain printing. Each item is followed by its separator; a line end follows the operation only
// when the last item's separator is End. No items at all: just a line end.
void PrintItems(Output& out, std::initializer_list<Item> items);
void PrintItems(Output& out, std::span<const Item> items);
// An empty print: just a line end.
void PrintLine(Output& out);
// Move to column n within a print operation.
void Tab(Output& out, int n);
// Numbers through a picture such as "###.##"; `last` is what follows the last value.
void PrintFormatted(Output& out, std::string_view picture, std::initializer_list<float> values,
                    Sep last = Sep::End);
void PrintFormatted(Output& out, std::string_view picture, std::span<const float> values,
                    Sep last = Sep::End);

}  // namespace format
