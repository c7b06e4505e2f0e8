// Output streams on the C library's standard output and error, for the command-line options.
// The door never includes <iostream>: its static set-up builds the whole stream locale in every
// process, which a call pays before its first byte though only an option ever writes to a stream.
// These pass every byte straight on to the FILE, so that buffering and the order of output and
// errors stay the C library's, as with the standard stream objects.
#pragma once
#include <cstdio>
#include <ostream>
#include <streambuf>

namespace platform {

class StdioBuffer final : public std::streambuf {
public:
  explicit StdioBuffer(std::FILE *file) : file_(file) {}

protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char *bytes, std::streamsize count) override;
  int sync() override;

private:
  std::FILE *file_;
};

class StdioStream final : public std::ostream {
public:
  explicit StdioStream(std::FILE *file) : std::ostream(nullptr), buffer_(file) { rdbuf(&buffer_); }

private:
  StdioBuffer buffer_;
};

} // namespace platform
