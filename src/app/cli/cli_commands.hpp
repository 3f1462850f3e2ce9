// The tool's subcommands as a pure function of its arguments, so tests can run them in-process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

// Takes one piece of output.
using CliWriter = std::function<void(std::string_view)>;

struct CliResult {
  int exitCode = 0;
  std::string out;
  std::string err;
  // The rest of the standard output, for output too large to hold at once: hands it to the
  // writer piece by piece, after `out`.
  std::function<void(const CliWriter&)> more = {};
};

// Exit codes: 0 success, 2 bad arguments (one line on err). Large output comes in `more`.
CliResult runCliStreamed(const std::vector<std::string>& args);

// The same with the whole standard output in `out`.
CliResult runCli(const std::vector<std::string>& args);

// Prints a result as the tool does: `out`, then `more`, on `out`; `err` on `err`. Every byte is
// written as it is, NUL included. False when a write failed.
bool writeCliResult(const CliResult& r, std::FILE* out, std::FILE* err);

// The refusal every subcommand gives: exit 2 and "cairnfall: " + message on one line.
inline CliResult cliRefusal(const std::string& message) { return {2, "", "cairnfall: " + message + "\n"}; }

// Outside text (an argument, a line of a script) made safe to print: read as a browser reads
// UTF-8 (broken sequences become U+FFFD, as the same argument does under node), with control
// characters and the backslash escaped (\n, \r, \t, \\, \xHH) so nothing in it can move the
// cursor, colour the terminal or start a new line.
std::string cliEscaped(std::string_view text);
// The same in single quotes, as refusals quote what they refuse.
inline std::string cliQuoted(std::string_view text) { return "'" + cliEscaped(text) + "'"; }

// A whole number from lo to hi written as text ("12", " 12", "1e3"), or nothing: fractions, empty
// text and anything Number() would not read are refused rather than cut.
std::optional<std::int64_t> cliWholeNumber(std::string_view text, std::int64_t lo, std::int64_t hi);

}  // namespace cf
