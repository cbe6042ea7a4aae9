// Feeds arbitrary plan files into the savers of the program's windows, on the
// offscreen platform: the store loads the bytes as start-up loads the working
// file, every window the file names reads its state from it, and saves it
// back as at exit. It checks what a hostile plan must never do: no window or
// control ends up beyond what a window system can place, no table row or
// column beyond the screen.
//
// Built two ways: with -fsanitize=fuzzer (KINETRA_LIBFUZZER, by hand with
// `make fuzz`), and as a plain program that runs a fixed number of mutated
// seeds (CTest, under the sanitizers in `make sanitize`):
//   restore_fuzz RUNS SEED...
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QWidget>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "store/prop_save_file.h"
#include "ui/common/dialogs.h"
#include "ui/persistence/prop_savers.h"
#include "ui/plan/grid_view.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"

namespace {

using namespace kinetra::ui;

std::unique_ptr<QApplication> app;
std::unique_ptr<ApplicationWindows> windows;
std::string scratchFile;

[[noreturn]] void broken(const QString& what) {
  std::fprintf(stderr, "property broken: %s\n", qPrintable(what));
  std::abort();
}

void checkPlaceable(const QWidget& w) {
  const QRect g = w.geometry();
  if (std::abs(g.x()) > 32767 || std::abs(g.y()) > 32767 || g.width() > 32767 || g.height() > 32767)
    broken(w.objectName() + QStringLiteral(" placed beyond the window system's range"));
}

void start(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  app = std::make_unique<QApplication>(*argc, *argv);
  setMessageHook([](const QString&) {});  // no box ever waits for a click
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  scratchFile = std::string(base) + "/kinetra-restore-fuzz-" + std::to_string(getpid()) + ".pln";
  std::atexit([] { std::remove(scratchFile.c_str()); });
  // Read-only: nothing is ever written back over the scratch file.
  StartupOptions options;
  options.show = false;
  options.startClock = false;
  options.readOnly = true;
  options.workingFile = QString::fromStdString(scratchFile);
  windows = std::make_unique<ApplicationWindows>(options);
  windows->mainWindow().firstActivation();
}

void restoreAndSave(std::string_view bytes) {
  {
    std::ofstream out(scratchFile, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  TfrmBodyPlan& main = windows->mainWindow();
  kinetra::store::TPropSaveFile& store = main.PropSaveFile1();
  store.LoadFile(scratchFile);
  const kinetra::store::TMemIniFileEx* doc = store.IniFile();
  if (!doc) broken(QStringLiteral("no document after a load"));
  // Only the windows the file names: 169 windows a run would be slow.
  std::vector<TPropSaveMain*> savers;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* saver = w->findChild<TPropSaveMain*>(QString(), Qt::FindDirectChildrenOnly);
    if (saver && doc->HasSectionStartingWith(saver->GetFormKey().toStdString())) savers.push_back(saver);
  }
  for (TPropSaveMain* saver : savers) saver->ReadProperties();
  for (TPropSaveMain* saver : savers) {
    checkPlaceable(*saver->OwnForm());
    for (const QWidget* child : saver->OwnForm()->findChildren<QWidget*>()) checkPlaceable(*child);
  }
  const ConnectionGridView& grid = *main.Grid();
  for (int r = 0; r < grid.model()->rowCount(); ++r)
    if (grid.rowHeight(r) > 8192) broken(QStringLiteral("a table row beyond the screen"));
  for (int c = 0; c < grid.model()->columnCount(); ++c)
    if (grid.columnWidth(c) > 8192) broken(QStringLiteral("a table column beyond the screen"));
  for (TPropSaveMain* saver : savers) saver->SaveProperties();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  restoreAndSave(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}

#ifndef KINETRA_LIBFUZZER
// Without libFuzzer: each run takes a seed and changes it a few times, the way
// a damaged or hand-made plan differs from a good one (numbers at the limits,
// lines doubled or dropped, names and bytes changed), from a fixed seed so a
// failure repeats.
namespace {

const char* const kTokens[] = {
    "2147483647",
    "-2147483648",
    "0",
    "-1",
    "99999999",
    "\r\n",
    "[",
    "]",
    "=",
    "ItemsCount=",
    "Item0=",
    "RowHeight0=",
    "Width=",
    "Left=",
    "Right=",
    "Top=",
    "Bottom=",
    "WinMinMax=2",
    "Checked=1",
    "ItemIndex=",
    "Text=",
    "1.5E20",
    "\xff\xfe",
    "_#9_",
    "[frmBodyPlan_XY]\r\n",
    "[frmBodyPlan.Grid]\r\n",
    "[frmOscilloscope_XY]\r\n",
    "NaN",
    "\x00",
};

std::string mutated(const std::string& seed, std::mt19937& rng) {
  std::string s = seed;
  auto pick = [&rng](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  const int changes = 1 + static_cast<int>(pick(8));
  for (int i = 0; i < changes; ++i) {
    const std::size_t at = pick(s.size() + 1);
    switch (pick(6)) {
      case 0:  // a number at a limit in place of the digits here
      {
        std::size_t end = at;
        while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == '-')) ++end;
        s.replace(at, end - at, kTokens[pick(5)]);
        break;
      }
      case 1:
        s.insert(at, kTokens[pick(std::size(kTokens))]);
        break;
      case 2:  // a line doubled
      {
        const std::size_t begin = s.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t end = s.find('\n', at);
        const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
        if (end != std::string::npos) s.insert(from, s.substr(from, end + 1 - from));
        break;
      }
      case 3:
        s.erase(at, pick(64));
        break;
      case 4:
        if (!s.empty()) s[pick(s.size())] = static_cast<char>(pick(256));
        break;
      default:
        if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1u << pick(8));
        break;
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: restore_fuzz RUNS SEED...\n");
    return 2;
  }
  const long runs = std::strtol(argv[1], nullptr, 10);
  std::vector<std::string> seeds;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  int qtArgc = 1;
  LLVMFuzzerInitialize(&qtArgc, &argv);
  std::mt19937 rng(20261213);
  for (const std::string& seed : seeds) restoreAndSave(seed);
  for (long i = 0; i < runs; ++i) {
    const std::string input = mutated(seeds[static_cast<std::size_t>(i) % seeds.size()], rng);
    restoreAndSave(input);
  }
  std::printf("restore_fuzz: %ld mutated inputs and %zu seeds through the savers\n", runs, seeds.size());
  windows.reset();
  app.reset();
  return 0;
}
#endif
