// prismora-content's command line: every usage error ends with exit code 2 and a pointer to --help (as the
// game's do), a failing command with 1 and one line "prismora-content: <command>: <why>", and the help
// names what each option takes instead of CLI11's TEXT and INT.
#include <gtest/gtest.h>

#include "tool_support.h"

namespace {

// Each list is passed to the built tool in a child process, so the code checked is the one a shell
// would see. RunTool reports -1 for a tool that did not exit by itself, so a crash fails here too.
TEST(ToolCommandLine, UsageErrorsExitWithTwo) {
  const struct {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"no command", {}},
      {"an unknown command", {"bogus"}},
      {"an unknown option", {"build", "--no-such-option"}},
      {"a missing argument", {"index"}},
      {"an option without its value", {"build", "--out"}},
      {"a value out of range", {"serve", "/tmp", "--port", "0"}},
      {"a number that is not one", {"publish", "/tmp/x", "--version", "two"}},
      {"an nrbf command without its own command", {"nrbf"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = tooltest::RunTool(c.args);
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find("--help"), std::string::npos) << result.output;
  }
}

TEST(ToolCommandLine, AFailingCommandSaysWhichAndWhy) {
  tooltest::TempDir dir;
  // The folder is new and the file is never created in it, so reading it is what has to fail.
  const auto result = tooltest::RunTool({"nrbf", "md5", (dir.Path() / "missing.bytes").string()});
  EXPECT_EQ(result.exitCode, 1) << result.output;
  // Searching backwards from position 0 can match at index 0 only, which makes this a starts-with
  // test. A nested command is expected with both of its words.
  EXPECT_EQ(result.output.rfind("prismora-content: nrbf md5: ", 0), 0u) << result.output;
  EXPECT_NE(result.output.find("missing.bytes"), std::string::npos) << result.output;
}

TEST(ToolCommandLine, HelpAndVersionEndCleanlyAndNamePlaceholders) {
  const auto version = tooltest::RunTool({"--version"});
  EXPECT_EQ(version.exitCode, 0) << version.output;
  EXPECT_EQ(version.output.rfind("prismora-content ", 0), 0u) << version.output;
  for (const char* command : {"build", "index", "publish", "serve", "make-puzzle", "nrbf decode", "nrbf bench"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args;
    // Cuts the command at its spaces: "nrbf decode" becomes "nrbf" and "decode", while "build" has
    // no space and is taken whole.
    for (std::string_view rest = command; !rest.empty();) {
      const size_t space = rest.find(' ');
      args.emplace_back(rest.substr(0, space));
      // Without the npos case, npos + 1 would wrap to 0, `rest` would stay the same and the loop
      // would not end.
      rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    args.emplace_back("--help");
    const auto help = tooltest::RunTool(args);
    EXPECT_EQ(help.exitCode, 0) << help.output;
    // The leading space limits the match to a placeholder standing after an option name, not
    // letters inside a longer word.
    for (const char* raw : {" TEXT", " INT", " FLOAT", " UINT"}) {
      EXPECT_EQ(help.output.find(raw), std::string::npos) << raw << " in\n" << help.output;
    }
  }
}

}  // namespace
