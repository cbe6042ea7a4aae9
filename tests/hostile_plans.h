#pragma once
// Plan files made to break the program: bounds and sizes at the limits of
// their integers, counts that ask for billions of items, a stream that
// inflates to millions of tiny sections, and streams that hold no plan. The
// runner and the GUI tests open each one and check the same promises: no
// sanitizer report, bounded memory, a message where the plan cannot be used,
// and the working file kept.
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "store/text_codec.h"
#include "store/zlib_stream.h"

namespace kinetra::test {

struct HostilePlan {
  const char* what;
  std::string bytes;  // the file as it lies on the disk
  bool usable;        // false: refused with a message, the file kept
};

// `examplePlan`: a plan of the examples folder, whose sections the edited
// cases keep (a repeated section is ignored, so the first one wins).
inline std::vector<HostilePlan> hostilePlans(const std::string& examplePlan) {
  std::ifstream in(examplePlan, std::ios::binary);
  const std::string example{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string text = store::cp1252ToUtf8(store::inflateStream(example).value_or(std::string()));
  auto plan = [&text](const std::string& before) { return store::deflateStream(store::utf8ToCp1252(before + text)); };
  auto bounds = [](const std::string& section, const char* left, const char* top, const char* right,
                   const char* bottom) {
    return "[" + section + "]\r\nWinMinMax=0\r\nLeft=" + left + "\r\nTop=" + top + "\r\nRight=" + right +
           "\r\nBottom=" + bottom + "\r\n\r\n";
  };
  constexpr const char* kMax = "2147483647";
  constexpr const char* kMin = "-2147483648";

  std::string windows;
  for (const char* w : {"frmBodyPlan_XY", "frmOscilloscope_XY", "frmNeuronSelect_XY", "frmStep_1_XY"})
    windows += bounds(w, kMax, kMin, kMin, kMax);
  windows += bounds("frmSoma_1_XY", "2147483600", "2147483600", kMax, kMax);
  std::string controls;
  for (const char* c : {"frmBodyPlan.Step_1_XY", "frmBodyPlan.Soma_1_XY", "frmBodyPlan.Scope_Blue_XY"})
    controls += bounds(c, kMax, kMax, kMin, kMin);
  controls += bounds("frmBodyPlan.Synapse_1_XY", kMin, "-2147482647", "2147482647", kMax);

  std::string rows = "[frmBodyPlan.Grid]\r\nRowCount=2147483647\r\nColCount=2147483647\r\n";
  for (int r = 0; r < 120; ++r) rows += "RowHeight" + std::to_string(r) + "=" + kMax + "\r\n";
  for (int c = 0; c < 10; ++c) rows += "[frmBodyPlan.Grid.Column" + std::to_string(c) + "]\r\nWidth=" + kMax + "\r\n";

  // A count no list reaches, in the table's columns and in the part windows.
  std::string counts;
  for (int c = 0; c < 10; ++c)
    counts += "[frmBodyPlan.Grid.Column" + std::to_string(c) + "]\r\nWidth=" + kMin + "\r\nItemsCount=" + kMax +
              "\r\nItem2147483646=x\r\n";
  counts += "[frmOscilloscope.cbSweep]\r\nItemsCount=2147483647\r\nItemIndex=2147483647\r\n";

  // About 63 MB once inflated: a plan, then millions of sections of one line.
  std::string tiny = text;
  for (int i = 0; tiny.size() < 63u * 1024u * 1024u; ++i) tiny += "[" + std::to_string(i) + "]\r\n";

  std::string noise(64 * 1024, '\0');
  unsigned seed = 12345;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);

  // Level 1 builds the oversized stream quickly; any valid stream will do.
  const std::string huge(store::kMaxInflatedSize + 1, 'x');
  std::string bomb(compressBound(huge.size()), '\0');
  uLongf bombSize = bomb.size();
  compress2(reinterpret_cast<Bytef*>(bomb.data()), &bombSize, reinterpret_cast<const Bytef*>(huge.data()), huge.size(),
            Z_BEST_SPEED);
  bomb.resize(bombSize);
  const std::string good = plan("");

  return {
      {"window bounds at the integer limits", plan(windows), true},
      {"icon bounds at the integer limits", plan(controls), true},
      {"table rows and columns at the integer limits", plan(rows), true},
      {"counts at the integer limits", plan(counts), true},
      {"63 MB of tiny sections", store::deflateStream(store::utf8ToCp1252(tiny)), false},
      {"random bytes in a zlib stream", store::deflateStream(noise), false},
      {"empty text in a zlib stream", store::deflateStream(""), false},
      {"text of another program in a zlib stream", store::deflateStream("[Settings]\r\nColour=red\r\n"), false},
      {"not a zlib stream", noise, false},
      {"a stream cut short", good.substr(0, good.size() / 2), false},
      {"a stream that inflates beyond the cap", bomb, false},
  };
}

}  // namespace kinetra::test
