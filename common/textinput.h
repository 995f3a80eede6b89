// Line-by-line reading of a text file or of the console.
#pragma once

#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gs {

class TextInput {
 public:
  // Opens a file by name for reading. A missing file reads as an empty file: nothing is created.
  // A file that exists but cannot be opened is a run-time failure.
  static TextInput open(const std::string& name);
  // Reads lines from a stream (the console); such an input cannot be rewound.
  static TextInput from_stream(std::istream& in, std::string name);

  TextInput(TextInput&& other) noexcept;
  TextInput& operator=(TextInput&& other) noexcept;
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;
  ~TextInput();

  // The next line, without its line end (a carriage return before the line end is dropped).
  // The view stays valid until the next call. Returns false at the end of the input.
  bool next_line(std::string_view& line);

  // Closes the file; the input then reads as empty.
  void close();

  // Back to the first line (files only).
  void rewind();

  // Number of the line last returned (1-based; 0 before the first line).
  long line_number() const { return line_number_; }
  const std::string& name() const { return name_; }
  // True when the input is a file that did not exist (it reads as empty).
  bool missing() const { return mode_ == Mode::missing; }

 private:
  enum class Mode { missing, file, stream };
  TextInput() = default;
  // Hands out buf_[pos_, stop) as the next line (without a carriage return before its end)
  // and moves past it and `skip` line-end characters.
  void take_line(std::size_t stop, std::size_t skip, std::string_view& line) {
    const std::size_t start = pos_;
    pos_ = stop + skip;
    ++line_number_;
    if (stop > start && buf_[stop - 1] == '\r') --stop;
    line = std::string_view(buf_.data() + start, stop - start);
  }
  bool fill();

  Mode mode_ = Mode::missing;
  std::string name_;
  int fd_ = -1;
  std::istream* stream_ = nullptr;
  std::vector<char> buf_;
  std::size_t pos_ = 0;  // start of the unread part of buf_
  std::size_t end_ = 0;  // end of the valid part of buf_
  bool eof_ = false;     // the file has no more bytes beyond buf_
  long line_number_ = 0;
  std::string stream_line_;
};

}  // namespace gs
