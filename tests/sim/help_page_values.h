// The numbers the help pages promise. A page marks each number that an
// experiment must reproduce as <span data-check="KEY">NUMBER</span>; the tests
// run the experiment through the program's models and compare. Keys start with
// the page's short name ("ic." Ionic current, "so." The soma ...); keys that
// start with "run." belong to experiments on the example plans, checked through
// the headless runner.
#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>

namespace kinetra::help_pages {

struct PageValue {
  std::string page;  // file name
  std::string text;  // as written
  double value = 0;
  int decimals = 0;  // digits after the decimal point as written
  // Half a unit of the last digit written: the page's rounding.
  double tolerance() const { return 0.5 * std::pow(10.0, -decimals) + 1e-9; }
};

// "&minus;1,206" -> -1206 (decimals 0); "58.6" -> 58.6 (decimals 1).
inline PageValue parseNumber(std::string text) {
  PageValue v;
  v.text = text;
  for (const char* minus : {"&minus;", "\xE2\x88\x92"}) {
    const auto at = text.find(minus);
    if (at != std::string::npos) text.replace(at, std::string(minus).size(), "-");
  }
  std::string plain;
  for (char c : text)
    if (c != ',' && c != '+' && c != ' ') plain += c;
  std::size_t used = 0;
  v.value = std::stod(plain, &used);
  if (used != plain.size()) throw std::invalid_argument("not a number: " + v.text);
  const auto point = plain.find('.');
  v.decimals = point == std::string::npos ? 0 : static_cast<int>(plain.size() - point - 1);
  return v;
}

// Every marked number of every page in `folder`, by key. A key marked twice is
// an error: one experiment, one number.
inline std::map<std::string, PageValue> markedValues(const std::string& folder) {
  std::map<std::string, PageValue> out;
  const std::regex mark("<span data-check=\"([^\"]+)\">([^<]*)</span>");
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".html") continue;
    std::ifstream in(entry.path());
    std::stringstream html;
    html << in.rdbuf();
    const std::string text = html.str();
    for (std::sregex_iterator it(text.begin(), text.end(), mark), end; it != end; ++it) {
      const std::string key = (*it)[1];
      PageValue v = parseNumber((*it)[2]);
      v.page = entry.path().filename().string();
      if (!out.emplace(key, v).second) throw std::logic_error("marked twice: " + key);
    }
  }
  return out;
}

}  // namespace kinetra::help_pages
