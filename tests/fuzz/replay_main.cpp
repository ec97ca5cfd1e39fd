// Runs a fuzz target once on every file of the folders (or files) named on the command line,
// in name order, so the corpus and the regression cases run in every build without a fuzzer.
// A missing folder counts as empty. Any failure aborts, as it does under the fuzzer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_board.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const fs::path given = fs::absolute(argv[i]);
    std::error_code ec;
    if (fs::is_regular_file(given, ec)) {
      files.push_back(given);
      continue;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(given, ec)) {
      if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
        files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  // Read first: a target may change the current directory.
  std::vector<std::vector<std::uint8_t>> inputs;
  inputs.reserve(files.size());
  for (const fs::path& file : files) inputs.push_back(ReadAll(file));
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    std::fprintf(stderr, "%s\n", files[i].c_str());
    LLVMFuzzerTestOneInput(inputs[i].data(), inputs[i].size());
  }
  std::printf("%zu inputs run\n", inputs.size());
  return 0;
}
