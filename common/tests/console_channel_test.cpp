// The console channel on the process's standard output: a console that says little is written
// at once and starts no thread; a busy one is handed to the background writer; either way every
// line arrives whole and in order.
#include "common/console_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "common/testing/temp_folder.h"

namespace gs {
namespace {

// Standard output sent into a file for the life of the object.
class StandardOutputInFile {
 public:
  explicit StandardOutputInFile(const char* name) : saved_(dup(STDOUT_FILENO)) {
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    dup2(fd, STDOUT_FILENO);
    close(fd);
  }
  ~StandardOutputInFile() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  StandardOutputInFile(const StandardOutputInFile&) = delete;
  StandardOutputInFile& operator=(const StandardOutputInFile&) = delete;

 private:
  int saved_;
};

std::string numbered(int from, int to) {
  std::string text;
  for (int k = from; k <= to; ++k) text += " line " + std::to_string(k) + "\n";
  return text;
}

TEST(ConsoleChannel, FewLinesAreWrittenAtOnceWithoutAThreadManyGoToTheBackgroundWriter) {
  testing::TempFolder folder("gs-console-channel");
  const StandardOutputInFile redirected("console.txt");
  ConsoleChannel channel;
  const int few = ConsoleChannel::kDirectLines;
  for (int k = 1; k <= few; ++k) {
    const std::string line = numbered(k, k);
    channel.put(line.data(), line.size());
  }
  EXPECT_FALSE(channel.background_writer());
  // Written at once: in the file before any write-out.
  EXPECT_EQ(testing::read_file("console.txt"), numbered(1, few));

  const int many = 5000;
  for (int k = few + 1; k <= many; ++k) {
    const std::string line = numbered(k, k);
    channel.put(line.data(), line.size());
  }
  EXPECT_TRUE(channel.background_writer());
  channel.write_out();
  EXPECT_EQ(testing::read_file("console.txt"), numbered(1, many));
}

}  // namespace
}  // namespace gs
