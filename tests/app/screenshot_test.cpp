// The built game, run as a player would: bounded runs and exit codes, and the visual check of the demo
// scene from a real screenshot, once under Xvfb and once with SDL's offscreen (EGL) driver.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "demo/triangle_demo.h"
#include "engine/testing/temp_dir.h"

namespace {

const std::string kGame = PRISMORA_BINARY_DIR "/app/prismora";

// Runs a shell command; returns its exit code (-1 when it did not exit normally).
int RunCommand(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
}

bool HaveCommand(const std::string& name) { return RunCommand("command -v " + name) == 0; }

// Sanitizer builds: Mesa keeps driver allocations until exit; only those are suppressed (tests/lsan.supp).
std::string Environment() {
  return "LSAN_OPTIONS=suppressions=" PRISMORA_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0 ";
}

// Every run keeps its files in a data folder of its own (never the player's, and two games on one
// folder refuse each other).
std::string OwnDataDir() {
  static const engine::testing::TempDir root("prismora-screenshot-data");
  static int runs = 0;
  return " --data-dir " + (root.Path() / std::to_string(++runs)).string();
}

struct ExitCase {
  const char* name;
  const char* environment;  // prefix, e.g. "env -u DISPLAY"
  const char* arguments;
  int code;
};

class ExitCodes : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitCodes, BoundedRunsEndCleanly) {
  const ExitCase& c = GetParam();
  EXPECT_EQ(RunCommand(std::string(c.environment) + " " + Environment() + kGame + " " + c.arguments + OwnDataDir()),
            c.code)
      << c.arguments;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExitCodes,
    ::testing::Values(ExitCase{"headless_frames", "env", "--headless --frames 10 --scene triangle-demo", 0},
                      ExitCase{"headless_core_demo", "env", "--headless --frames 3 --scene core-demo", 0},
                      ExitCase{"unknown_scene", "env", "--headless --frames 3 --scene no-such-scene", 1},
                      ExitCase{"screenshot_needs_a_window", "env", "--headless --screenshot x.png", 2},
                      // A window asked for without a display: said, and exit code 3, also for a bounded run.
                      ExitCase{"no_display_says_so", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                               "--frames 3 --scene triangle-demo", 3},
                      ExitCase{"no_display_unbounded", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "", 3},
                      ExitCase{"version", "env", "--version", 0},
                      ExitCase{"unknown_option", "env", "--no-such-option", 2},
                      // SDL's dummy video driver has no OpenGL: a clear message and exit code 3.
                      ExitCase{"no_gl_context", "env SDL_VIDEODRIVER=dummy", "--frames 3 --scene triangle-demo", 3},
                      ExitCase{"windowed_offscreen_frames", "env SDL_VIDEODRIVER=offscreen",
                               "--frames 3 --scene triangle-demo", 0}),
    [](const ::testing::TestParamInfo<ExitCase>& test) { return std::string(test.param.name); });

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  // (x, y) with y counted from the top, as in the file.
  const uint8_t* At(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

Image Load(const std::string& path) {
  Image image;
  int channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
  if (data) {
    image.rgb.assign(data, data + static_cast<size_t>(image.width) * image.height * 3);
    stbi_image_free(data);
  }
  return image;
}

bool Near(const uint8_t* pixel, engine::Color expected, int tolerance) {
  const engine::Color32 e = expected.ToColor32();
  return std::abs(pixel[0] - e.r) <= tolerance && std::abs(pixel[1] - e.g) <= tolerance &&
         std::abs(pixel[2] - e.b) <= tolerance;
}

// The demo's picture: gradient rows at the top and bottom edges, every palette colour present.
void CheckDemoPicture(const Image& image) {
  ASSERT_EQ(image.width, 540);
  ASSERT_EQ(image.height, 960);
  using namespace engine::demo;
  for (int row : {2, 12, 947, 957}) {
    const engine::Color expected = engine::Lerp(kTopColor, kBottomColor, (row + 0.5f) / 960.0f);
    int matching = 0;
    for (int x = 0; x < image.width; ++x) matching += Near(image.At(x, row), expected, 3) ? 1 : 0;
    EXPECT_GE(matching, image.width * 9 / 10) << "gradient row " << row;
  }
  // The gradient runs from the top colour to the bottom one (and not the other way round).
  EXPECT_TRUE(Near(image.At(0, 0), kTopColor, 3));
  EXPECT_TRUE(Near(image.At(539, 959), kBottomColor, 3));
  for (size_t i = 0; i < kPalette.size(); ++i) {
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) count += Near(image.At(x, y), kPalette[i], 2) ? 1 : 0;
    }
    EXPECT_GE(count, 1000) << "palette colour " << i << " shows on screen";
  }
}

std::string OutputPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("prismora_" + name + "_" + std::to_string(getpid()) + ".png"))
      .string();
}

TEST(Screenshot, DemoSceneUnderXvfb) {
  if (!HaveCommand("xvfb-run") || !HaveCommand("Xvfb")) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string out = OutputPath("xvfb");
  std::filesystem::remove(out);
  const std::string command = "env -u SDL_VIDEODRIVER " + Environment() + "xvfb-run -a -s '-screen 0 540x960x24' " +
                              kGame + " --scene triangle-demo --screenshot " + out + " --frames 5" + OwnDataDir();
  int code = RunCommand(command);
  // xvfb-run -a can lose the race for a display number to another X server starting at the same moment.
  if (code != 0) code = RunCommand(command);
  ASSERT_EQ(code, 0);
  CheckDemoPicture(Load(out));
  std::filesystem::remove(out);
}

TEST(Screenshot, DemoSceneWithTheOffscreenDriver) {
  const std::string out = OutputPath("offscreen");
  std::filesystem::remove(out);
  const int code = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen " + Environment() + kGame +
                              " --scene triangle-demo --screenshot " + out + " --frames 5" + OwnDataDir());
  ASSERT_EQ(code, 0);
  CheckDemoPicture(Load(out));
  std::filesystem::remove(out);
}

}  // namespace
