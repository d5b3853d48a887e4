// The file chooser: the desktop portal's dialog against a fake portal on a private session bus, the
// fallback when there is none, file:// addresses, and what the in-game chooser lists.
#include "engine/platform/file_chooser.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/platform/chooser_folder.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/scoped_env.h"
#include "engine/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::ChosenFile;

// A dbus-daemon of the test's own (what dbus-run-session starts), gone with the object.
class PrivateSessionBus {
 public:
  // Blocks until the daemon has printed its address and then its process id, one per line. If it
  // is not installed or fails to start, the read meets the end of the pipe, the members keep their
  // defaults and Running() is false. The exec replaces popen's shell with the daemon, so pclose
  // waits for the daemon itself.
  PrivateSessionBus() {
    pipe_ = popen("exec dbus-daemon --session --nofork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (pipe_ == nullptr) return;
    char line[512] = {};
    if (std::fgets(line, sizeof line, pipe_) == nullptr) return;
    // fgets keeps the line ending, which would otherwise become part of the address that clients
    // connect to.
    address_ = line;
    while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) address_.pop_back();
    if (std::fgets(line, sizeof line, pipe_) != nullptr) pid_ = std::atoi(line);
  }
  ~PrivateSessionBus() {
    // The signal has to come before pclose, which waits for the child to exit: a daemon started
    // with --nofork would otherwise keep running and block the destructor.
    if (pid_ > 0) kill(pid_, SIGTERM);
    if (pipe_ != nullptr) pclose(pipe_);
  }
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
  bool Running() const { return pid_ > 0 && address_.starts_with("unix:"); }
  const std::string& Address() const { return address_; }

 private:
  FILE* pipe_ = nullptr;
  std::string address_;
  int pid_ = 0;
};

// org.freedesktop.portal.Desktop with a FileChooser whose OpenFile returns the request's path and then
// emits its Response, as the real portal does once the player has chosen: `answer` is a URI, or
// "cancel" for a cancelled dialog. Runs on a thread with a connection of its own.
class FakePortal {
 public:
  explicit FakePortal(std::string answer) : answer_(std::move(answer)) {
    // The thread starts in the constructor's body, when all members are built, because Run() uses
    // flags that are declared after thread_. The loop below then waits up to 500 times 2 ms, about
    // a second, for Run() to take the name or fail.
    thread_ = std::thread([this] { Run(); });
    for (int i = 0; i < 500 && !ready_ && !failed_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~FakePortal() {
    // Run() checks stop_ between waits of at most 5 ms, so the join returns soon. It must finish
    // before the members go, since the thread uses them.
    stop_ = true;
    thread_.join();
  }
  FakePortal(const FakePortal&) = delete;
  FakePortal& operator=(const FakePortal&) = delete;
  bool Ready() const { return ready_; }
  std::string Title() {
    // The bus thread writes title_ while the test's thread asks for it, so a copy is made under
    // the lock.
    std::lock_guard lock(mutex_);
    return title_;
  }
  std::vector<std::string> Patterns() {
    std::lock_guard lock(mutex_);
    return patterns_;
  }

 private:
  void Run() {
    sd_bus* bus = nullptr;
    sd_bus_slot* slot = nullptr;
    // The user bus is found through DBUS_SESSION_BUS_ADDRESS, which therefore has to be set before
    // a FakePortal is made. The name is requested last, so the object can already answer when
    // clients see the name appear.
    if (sd_bus_open_user(&bus) < 0 ||
        sd_bus_add_object_vtable(bus, &slot, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.FileChooser",
                                 kVtable, this) < 0 ||
        sd_bus_request_name(bus, "org.freedesktop.portal.Desktop", 0) < 0) {
      failed_ = true;
    } else {
      ready_ = true;
      while (!stop_) {
        // A result of 0 means that nothing was left to process, and only then does the thread
        // sleep. The wait is in microseconds, so stop_ is looked at again after 5 ms at the
        // latest.
        if (sd_bus_process(bus, nullptr) == 0) sd_bus_wait(bus, 5000);
      }
    }
    // Both calls accept null, so a failed setup can pass through here too. Flushing sends what is
    // still queued, which lets the "vanish" case deliver its method reply before the connection
    // and its name disappear.
    sd_bus_slot_unref(slot);
    sd_bus_flush_close_unref(bus);
  }

  // Handles one OpenFile call on the bus thread: reads the arguments in the order of the signature
  // "ssa{sv}", stores what the test will ask for, replies with the request's path and then emits
  // Response on that path. Returning 1 tells sd-bus that the call has been handled.
  static int OpenFile(sd_bus_message* m, void* data, sd_bus_error* /*error*/) {
    auto* self = static_cast<FakePortal*>(data);
    const char* parent = nullptr;
    const char* title = nullptr;
    sd_bus_message_read(m, "ss", &parent, &title);
    std::string token = "none";
    std::vector<std::string> patterns;
    sd_bus_message_enter_container(m, 'a', "{sv}");
    // Each option is a dictionary entry that has to be read or skipped completely and then exited,
    // or the reader would not stand at the next entry.
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* key = nullptr;
      sd_bus_message_read(m, "s", &key);
      if (std::strcmp(key, "handle_token") == 0) {
        const char* value = nullptr;
        sd_bus_message_read(m, "v", "s", &value);
        token = value;
      } else if (std::strcmp(key, "filters") == 0) {
        // The filters are nested as a variant holding an array of structs, each with a name and an
        // array of (kind, pattern) pairs. Every container entered needs its own exit, innermost
        // first, hence the two pairs of exits below.
        sd_bus_message_enter_container(m, 'v', "a(sa(us))");
        sd_bus_message_enter_container(m, 'a', "(sa(us))");
        while (sd_bus_message_enter_container(m, 'r', "sa(us)") > 0) {
          const char* name = nullptr;
          sd_bus_message_read(m, "s", &name);
          sd_bus_message_enter_container(m, 'a', "(us)");
          uint32_t kind = 0;
          const char* pattern = nullptr;
          while (sd_bus_message_read(m, "(us)", &kind, &pattern) > 0) {
            // Kind and pattern are joined into one string that is easy to compare: kind 1 with
            // image/png becomes "1:image/png".
            patterns.push_back(std::to_string(kind) + ":" + pattern);
          }
          sd_bus_message_exit_container(m);
          sd_bus_message_exit_container(m);
        }
        sd_bus_message_exit_container(m);
        sd_bus_message_exit_container(m);
      } else {
        sd_bus_message_skip(m, "v");
      }
      sd_bus_message_exit_container(m);
    }
    {
      // title points into the message, so it is copied while the message is alive. Storing happens
      // before the reply and the signal, so the values are in place once the test has its answer.
      std::lock_guard lock(self->mutex_);
      self->title_ = title;
      self->patterns_ = patterns;
    }
    // The request path follows the portal's convention, which lets a client work it out in advance
    // and listen before the reply comes. The + 1 drops the leading colon and dots become
    // underscores, so the sender ":1.42" gives "1_42".
    std::string sender = sd_bus_message_get_sender(m) + 1;
    for (char& c : sender) {
      if (c == '.') c = '_';
    }
    const std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    sd_bus* bus = sd_bus_message_get_bus(m);
    sd_bus_reply_method_return(m, "o", path.c_str());
    if (self->answer_ == "vanish") {  // the portal ends before the player has chosen
      // Ends Run()'s loop after the reply but without a Response, so the caller sees the portal
      // leave the bus while its request is still open.
      self->stop_ = true;
      return 1;
    }
    sd_bus_message* signal = nullptr;
    sd_bus_message_new_signal(bus, &signal, path.c_str(), "org.freedesktop.portal.Request", "Response");
    if (self->answer_ == "cancel") {
      // Response code 1 stands for a cancel, and the 0 is the number of entries in the results
      // dictionary.
      sd_bus_message_append(signal, "ua{sv}", 1u, 0);
    } else {
      sd_bus_message_append(signal, "u", 0u);
      sd_bus_message_open_container(signal, 'a', "{sv}");
      // Adds one entry: the key "uris" with a variant of type "as", followed by the array's
      // length, 1, and its single string.
      sd_bus_message_append(signal, "{sv}", "uris", "as", 1, self->answer_.c_str());
      sd_bus_message_close_container(signal);
    }
    sd_bus_send(bus, signal, nullptr);
    sd_bus_message_unref(signal);
    return 1;
  }

  // The slot refers to this table while the object is registered, so it has static storage.
  // OpenFile gets the FakePortal through the `this` passed at registration.
  static constexpr sd_bus_vtable kVtable[] = {
      SD_BUS_VTABLE_START(0), SD_BUS_METHOD("OpenFile", "ssa{sv}", "o", &FakePortal::OpenFile, 0), SD_BUS_VTABLE_END};

  std::string answer_;
  std::thread thread_;
  std::atomic<bool> ready_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string title_;
  std::vector<std::string> patterns_;
};

// Steps frames until the choice is answered (at most two seconds of frames).
std::optional<ChosenFile> ChooseAndWait(engine::HeadlessHarness& harness) {
  std::optional<ChosenFile> chosen;
  engine::ChoosePictureFile(harness.GetEngine(), "Choose a picture", [&](ChosenFile c) { chosen = std::move(c); });
  for (int frame = 0; frame < 120 && !chosen; ++frame) {
    harness.StepFrames(1);
    // StepFrames alone may run through its frames faster than the portal's thread can answer. The
    // pauses give it up to 120 times 10 ms, about 1.2 seconds of real time.
    if (!chosen) std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the fake answers on its thread
  }
  return chosen;
}

// The in-game chooser as a test fallback: answers with a fixed file on the next poll.
class FixedFallback : public engine::FileChooser::Backend {
 public:
  explicit FixedFallback(int& begun) : begun_(begun) {}
  engine::Status Begin(const engine::FileChooserRequest& /*request*/, engine::ChosenFileCallback done) override {
    ++begun_;
    done_ = std::move(done);
    return {};
  }
  void Poll() override {
    // The exchange empties done_ before the callback runs, so a choice is answered once, and a
    // callback that begins another choice does not have its new done_ wiped afterwards.
    if (done_) std::exchange(done_, nullptr)(ChosenFile(std::optional<fs::path>("/fallback.png")));
  }

 private:
  int& begun_;
  engine::ChosenFileCallback done_;
};

TEST(FileChooserPortal, TheDesktopDialogAnswersWithTheChosenFileOrACancel) {
  if (std::system("command -v dbus-daemon >/dev/null 2>&1") != 0) GTEST_SKIP() << "dbus-daemon is not installed";
  PrivateSessionBus bus;
  if (!bus.Running()) GTEST_SKIP() << "dbus-daemon did not start a session bus here";
  // Set before the portal and the harness exist, so that both connect to the private bus.
  engine::testing::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str());

  struct Case {
    std::string answer;
    // A case has three possible outcomes: a path, a success holding no path for a cancel, or a
    // failure when `fails` is set.
    std::optional<fs::path> expected;  // nullopt: a cancel
    bool fails = false;
  };
  const std::vector<Case> cases = {
      {"file:///home/player/Pictures/caf%C3%A9%20cup.jpg", fs::path("/home/player/Pictures/café cup.jpg")},
      {"cancel", std::nullopt},
      {"https://example.com/cat.png", std::nullopt, true},
      {"vanish", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // A new portal for each case takes the bus name again. It is declared before the harness, so
    // the harness is destroyed while the portal still runs.
    FakePortal portal(c.answer);
    ASSERT_TRUE(portal.Ready()) << "the fake portal did not take its name";
    engine::HeadlessHarness harness;
    int fallbackBegun = 0;
    harness.GetEngine().Service<engine::FileChooser>().SetFallback(std::make_unique<FixedFallback>(fallbackBegun));
    std::optional<ChosenFile> chosen = ChooseAndWait(harness);
    ASSERT_TRUE(chosen.has_value()) << "no answer from the portal";
    EXPECT_EQ(fallbackBegun, 0) << "the portal answered: the in-game chooser stays closed";
    EXPECT_FALSE(harness.GetEngine().Service<engine::FileChooser>().IsOpen());
    if (c.fails) {
      ASSERT_FALSE(chosen->Ok());
      const char* why = c.answer == "vanish" ? "went away" : "not a local file";
      EXPECT_NE(chosen->Error().find(why), std::string::npos) << chosen->Error();
      continue;
    }
    ASSERT_TRUE(chosen->Ok()) << chosen->Error();
    // The first * opens the optional that ChooseAndWait returns, the second the Result inside it.
    // What remains is an optional path, which is empty for a cancel.
    EXPECT_EQ(**chosen, c.expected);
    EXPECT_EQ(portal.Title(), "Choose a picture");
    EXPECT_EQ(portal.Patterns(), (std::vector<std::string>{"1:image/png", "1:image/jpeg", "0:*.prismora"}));
  }
}

TEST(FileChooser, WithoutASessionBusTheFallbackChoosesAndASecondChoiceWaits) {
  engine::testing::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/prismora-test-bus");
  // A user bus can also be found under XDG_RUNTIME_DIR, so that route is closed as well.
  engine::testing::ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  engine::HeadlessHarness harness;
  engine::FileChooser& chooser = harness.GetEngine().Service<engine::FileChooser>();
  int begun = 0;
  chooser.SetFallback(std::make_unique<FixedFallback>(begun));
  std::optional<ChosenFile> first;
  std::optional<ChosenFile> second;
  engine::ChoosePictureFile(harness.GetEngine(), "Choose", [&](ChosenFile c) { first = std::move(c); });
  engine::ChoosePictureFile(harness.GetEngine(), "Choose", [&](ChosenFile c) { second = std::move(c); });
  EXPECT_FALSE(first.has_value()) << "answered from a frame, not from the call";
  // The second request is refused inside its own call, with no frame stepped. begun staying at 1
  // below shows that it never reached the fallback.
  ASSERT_TRUE(second.has_value());
  EXPECT_FALSE(second->Ok()) << "one chooser at a time";
  harness.StepFrames(1);
  ASSERT_TRUE(first.has_value() && first->Ok());
  EXPECT_EQ(**first, fs::path("/fallback.png"));
  EXPECT_EQ(begun, 1);

  chooser.SetFallback(nullptr);
  std::optional<ChosenFile> none;
  engine::ChoosePictureFile(harness.GetEngine(), "Choose", [&](ChosenFile c) { none = std::move(c); });
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->Ok()) << "no backend at all is a failure, not a cancel";
  EXPECT_FALSE(chooser.IsOpen());
}

TEST(FileChooser, OnlyLocalFileAddressesBecomePaths) {
  // An empty path means that the address must be refused. The host may be empty or localhost but
  // not "server", and a NUL byte, an incomplete escape such as %2 or a query also rule an address
  // out.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"file:///tmp/a.png", "/tmp/a.png"},
      {"file://localhost/tmp/b%20c.JPG", "/tmp/b c.JPG"},
      {"file:///tmp/%D1%84%D0%BE%D1%82%D0%BE.png", "/tmp/фото.png"},
      {"file://server/share/a.png", ""},
      {"http:///tmp/a.png", ""},
      {"file:///tmp/a%00.png", ""},
      {"file:///tmp/a%2.png", ""},
      {"file:///tmp/a%", ""},
      {"file:///tmp/a.png?x=1", ""},
      {"file:", ""},
  };
  for (const auto& [uri, expected] : cases) {
    SCOPED_TRACE(uri);
    engine::Result<fs::path> path = engine::LocalPathFromFileUri(uri);
    if (expected.empty()) {
      EXPECT_FALSE(path.Ok());
    } else {
      ASSERT_TRUE(path.Ok()) << path.Error();
      EXPECT_EQ(path->string(), expected);
    }
  }
}

void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

TEST(ChooserFolder, ListsPicturesAndFoldersButNothingElseAndNeverAboveTheStart) {
  engine::testing::TempDir dir;
  const fs::path outside = dir.Path() / "outside";
  const fs::path start = dir.Path() / "Pictures";
  fs::create_directories(outside);
  fs::create_directories(start / "trip");
  fs::create_directories(start / ".cache");
  Touch(outside / "secret.png");
  Touch(start / "old.png");
  // Two days back makes this file clearly the oldest. The others are written almost together, so
  // the test fixes only the last place.
  fs::last_write_time(start / "old.png", fs::file_time_type::clock::now() - std::chrono::hours(48));
  Touch(start / "cat.JPG");
  Touch(start / "dog.JpEg");
  Touch(start / "puzzle.PRISMORA");
  Touch(start / "notes.txt");
  Touch(start / "noextension");
  Touch(start / ".hidden.png");
  Touch(start / "trip" / "beach.png");
  // The extension fits, but a FIFO is not a regular file and opening one can block, so it must
  // stay out of the list.
  ASSERT_EQ(mkfifo((start / "pipe.png").c_str(), 0600), 0);
  // The links are judged by where they lead: the two that leave the start folder must vanish,
  // while link-in.png ends inside it and is listed.
  fs::create_symlink(outside / "secret.png", start / "link-out.png");
  fs::create_symlink(outside, start / "link-out-folder");
  fs::create_symlink(start / "trip" / "beach.png", start / "link-in.png");
  fs::create_directory(start / "folder.png");

  const std::vector<std::string>& extensions = engine::PictureFileExtensions();
  engine::Result<engine::ChooserListing> top = engine::ListChooserFolder(start, start, extensions);
  ASSERT_TRUE(top.Ok()) << top.Error();
  EXPECT_FALSE(top->canGoUp);
  std::vector<std::string> folders;
  std::vector<std::string> files;
  for (const engine::ChooserEntry& entry : top->entries) (entry.isFolder ? folders : files).push_back(entry.name);
  EXPECT_EQ(folders, (std::vector<std::string>{"folder.png", "trip"}));
  // Newest first; the oldest last; same times by name.
  ASSERT_EQ(files.size(), 5u) << ::testing::PrintToString(files);
  EXPECT_EQ(files.back(), "old.png");
  for (const char* name : {"cat.JPG", "dog.JpEg", "puzzle.PRISMORA", "link-in.png"}) {
    EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
  }
  for (const engine::ChooserEntry& entry : top->entries) {
    if (entry.name == "link-in.png") {
      EXPECT_EQ(entry.path, fs::canonical(start / "trip" / "beach.png"));
    }
  }

  engine::Result<engine::ChooserListing> trip = engine::ListChooserFolder(start, start / "trip", extensions);
  ASSERT_TRUE(trip.Ok()) << trip.Error();
  EXPECT_TRUE(trip->canGoUp);
  ASSERT_EQ(trip->entries.size(), 1u);
  EXPECT_EQ(trip->entries[0].name, "beach.png");

  // Several of these begin with the start folder's own path and still lead out of it:
  // start/trip/../.. is the temporary folder above. Comparing the text of the paths would let them
  // through.
  for (const fs::path& refused : {dir.Path(), start / "..", start / "trip" / ".." / "..", start / "link-out-folder",
                                  outside, start / "missing"}) {
    SCOPED_TRACE(refused.string());
    EXPECT_FALSE(engine::ListChooserFolder(start, refused, extensions).Ok());
  }
}

}  // namespace
