#include "transforms/brixtol/fixed_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/testing/temp_folder.h"

namespace {

// The file written in blocks holds what writing its lines one by one gives: for widths whose
// blocks hold one line, a few, or many, and counts around a block's number of lines.
TEST(FixedLines, SameFileAsLineByLine) {
  const gs::testing::TempFolder folder("gs-brixtol-lines", gs::testing::TempFolder::Enter::no);
  const std::string name = (folder.path() / "lines.out").string();
  for (const std::size_t width : {std::size_t{1}, std::size_t{25}, std::size_t{101}, std::size_t{1} << 20}) {
    const std::size_t per_block = std::max<std::size_t>(1, (std::size_t{1} << 20) / (width + 1));
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, per_block - 1, per_block, per_block + 1,
                                    2 * per_block + 3}) {
      auto fill = [&](char* p, std::size_t k) {
        for (std::size_t c = 0; c < width; ++c) p[c] = static_cast<char>('a' + (k + c) % 26);
      };
      gs::TextOutput out = gs::TextOutput::create(name);
      gs::brixtol::write_fixed_lines(out, count, width, fill);
      out.close();
      std::string expected;
      for (std::size_t k = 0; k < count; ++k) {
        std::string line(width, ' ');
        fill(line.data(), k);
        expected += line + '\n';
      }
      const std::string written = gs::testing::read_file(name);
      ASSERT_EQ(written.size(), expected.size()) << "width " << width << ", " << count << " lines";
      ASSERT_TRUE(written == expected) << "width " << width << ", " << count << " lines";
    }
  }
}

}  // namespace
