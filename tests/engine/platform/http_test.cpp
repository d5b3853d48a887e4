// The HTTP client against real servers on 127.0.0.1: the scripted test server (http_test_support.h)
// for answers that go wrong, and the project's development content server.
#include "engine/platform/http.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

#include "engine/core/engine.h"
#include "engine/io/file_io.h"
#include "engine/testing/temp_dir.h"
#include "http_test_support.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn below, so the content
// server gets this process's environment.
extern char** environ;

namespace {

using engine::Http;
using engine::HttpRequest;
using engine::HttpResult;
using httptest::TestServer;

// Polls until the request ends (10 s at most, far beyond any answer of the tests); returns seconds taken.
double Complete(Http& http, const HttpRequest& request) {
  // Giving up after 10 s is not reported here: the request is then unfinished, and the caller's
  // check of its result fails. Poll belongs to the client, not to one request, so others under way
  // on the same client can advance too.
  auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  while (!request.IsDone() && elapsed() < 10) http.Poll(10);
  return elapsed();
}

TEST(Http, GetGivesStatusHeadersAndBody) {
  TestServer server;
  Http http;
  HttpRequest hello = http.Get(server.Url("/hello"), 5);
  // The server returns the value of this header as the body, so the text "7" proves that the
  // header was sent.
  HttpRequest echo = http.Send({.url = server.Url("/echo-header"), .headers = {{"SettingsVersion", "7"}}});
  HttpRequest redirected = http.Get(server.Url("/redirect"));
  // Nothing has been polled yet, so no request can count as done, however fast the server is.
  EXPECT_FALSE(hello.IsDone());
  EXPECT_EQ(http.ActiveCount(), 3u) << "several requests run at once";
  Complete(http, hello);
  Complete(http, echo);
  Complete(http, redirected);

  EXPECT_EQ(hello.Result(), HttpResult::Success);
  EXPECT_EQ(hello.Status(), 200);
  EXPECT_EQ(hello.Text(), "hello");
  EXPECT_EQ(hello.Error(), "");
  // The server writes the name as X-Test, so the lookup must ignore case.
  EXPECT_EQ(hello.ResponseHeader("x-test"), "yes");
  // The total comes from the Content-Length and the next value from the bytes that arrived. Both
  // are 5 for "hello".
  EXPECT_EQ(hello.TotalBytes(), 5);
  EXPECT_EQ(hello.ReceivedBytes(), 5);
  EXPECT_EQ(echo.Text(), "7");
  // The first answer is a 302 whose Location is the relative "/hello". The status seen by the
  // caller is that of the last answer.
  EXPECT_EQ(redirected.Status(), 200);
  EXPECT_EQ(redirected.Text(), "hello");
  EXPECT_EQ(http.ActiveCount(), 0u);
}

// An error status is still a complete answer, so it has its own result, apart from the connection
// errors of the next test, and its body stays readable.
TEST(Http, ErrorStatusesKeepTheirBodyAndSayTheStatus) {
  TestServer server;
  Http http;
  for (int status : {404, 500}) {
    HttpRequest request = http.Get(server.Url("/status/" + std::to_string(status)));
    Complete(http, request);
    EXPECT_EQ(request.Result(), HttpResult::ProtocolError);
    EXPECT_EQ(request.Status(), status);
    EXPECT_EQ(request.Text(), "error page");
    EXPECT_NE(request.Error().find(std::to_string(status)), std::string::npos) << request.Error();
  }
}

TEST(Http, BrokenAnswersAreConnectionErrors) {
  TestServer server;
  Http http;
  // `what` is printed when a check fails and names the case, as all of them run through the same
  // loop.
  struct Case {
    std::string url;
    const char* what;
  } cases[] = {
      {server.Url("/drop"), "the server closes without an answer"},
      {server.Url("/short"), "the body is shorter than its Content-Length"},
      {"http://127.0.0.1:" + std::to_string(httptest::UnusedPort()) + "/", "nothing listens"},
      {"ftp://127.0.0.1/file", "not http or https"},
      {"file:///etc/passwd", "not http or https"},
  };
  for (const Case& c : cases) {
    HttpRequest request = http.Get(c.url, 5);
    Complete(http, request);
    EXPECT_EQ(request.Result(), HttpResult::ConnectionError) << c.what;
    EXPECT_NE(request.Error(), "") << c.what;
  }
  // Sent as it is, the value would end its line and add X-Injected as a second header. No Poll
  // comes before the check, so Send itself must refuse it.
  HttpRequest injected =
      http.Send({.url = server.Url("/hello"), .headers = {{"SettingsVersion", "7\r\nX-Injected: 1"}}});
  EXPECT_EQ(injected.Result(), HttpResult::ConnectionError) << "a header value with a line break is refused";
}

TEST(Http, HttpsRefusesACertificateNobodySigned) {
  httptest::SelfSignedTlsServer server;
  Http http;
  HttpRequest request = http.Get(server.Url(), 5);
  Complete(http, request);
  // The server counts a connection before its handshake, so one that the client breaks off is
  // counted too.
  EXPECT_GE(server.Handshakes(), 1) << "the client did reach the server";
  EXPECT_EQ(request.Result(), HttpResult::ConnectionError);
  EXPECT_NE(request.Error().find("certificate"), std::string::npos) << request.Error();
  EXPECT_TRUE(request.Body().empty()) << "nothing of the answer was taken";
}

TEST(Http, TimeOutEndsASlowAnswerAfterTheSetTime) {
  TestServer server;
  Http http;
  HttpRequest request = http.Get(server.Url("/slow"), 0.3);
  double seconds = Complete(http, request);
  EXPECT_EQ(request.Result(), HttpResult::ConnectionError);
  // Leaving off the first letter matches both "Timed out" and "timed out".
  EXPECT_NE(request.Error().find("imed out"), std::string::npos) << request.Error();
  // Slightly below the 0.3 s that was set, to leave room for timer rounding.
  EXPECT_GE(seconds, 0.29);
  EXPECT_LT(seconds, 2.5) << "ended by the time-out, not by the answer after 3 s";
}

TEST(Http, AnAnswerOverTheBodyLimitEndsSoonAfterTheLimit) {
  TestServer server;
  engine::testing::TempDir dir;
  Http http;
  // 256 * 1024 = 262144 bytes, the number that the error text must contain.
  constexpr int64_t kLimit = 256 << 10;
  // The cases differ in when the excess can be noticed: from the Content-Length at once, or for a
  // chunked answer only by counting what arrives, in memory or in a file.
  struct Case {
    std::string path;
    std::filesystem::path downloadTo;
    bool declared;  // the length is in the head: nothing of the body is taken
  } cases[] = {
      {"/huge", {}, true},
      {"/huge-chunked", {}, false},
      {"/huge-chunked", dir.Path() / "download.bin", false},
  };
  for (const Case& c : cases) {
    HttpRequest request = http.Send({.url = server.Url(c.path), .downloadTo = c.downloadTo, .maxBodyBytes = kLimit});
    const double seconds = Complete(http, request);
    SCOPED_TRACE(c.path + (c.downloadTo.empty() ? "" : " to a file"));
    EXPECT_EQ(request.Result(), HttpResult::ConnectionError);
    EXPECT_TRUE(request.TooLarge());
    EXPECT_NE(request.Error().find(std::to_string(kLimit)), std::string::npos) << request.Error();
    EXPECT_LE(request.ReceivedBytes(), kLimit);
    EXPECT_LE(request.Body().size(), static_cast<size_t>(kLimit));
    if (c.declared) {
      EXPECT_EQ(request.ReceivedBytes(), 0) << "refused when the head came";
    }
    // The server would go on to a full GiB, so a quick end shows that the client stopped it.
    EXPECT_LT(seconds, 2.0);
    if (!c.downloadTo.empty()) {
      EXPECT_FALSE(std::filesystem::exists(c.downloadTo));
      EXPECT_FALSE(std::filesystem::exists(c.downloadTo.string() + ".part")) << "the partial file is removed";
    }
  }
  // What the server got out before the client closed is bounded by the socket buffers, not by the body.
  EXPECT_LT(server.EndlessBytesSent(), int64_t{64} << 20);

  // Within the limit, and a HEAD of a large body (only its length comes), nothing is refused.
  HttpRequest big = http.Send({.url = server.Url("/big"), .maxBodyBytes = httptest::kBigSize});
  // The announced length is far above the limit of 1, but a HEAD brings no body, so the limit must
  // not apply.
  HttpRequest head = http.Send({.url = server.Url("/huge"), .method = engine::HttpMethod::Head, .maxBodyBytes = 1});
  Complete(http, big);
  Complete(http, head);
  // This limit equals the size of the body, so a body of exactly the limit is still accepted.
  EXPECT_EQ(big.Result(), HttpResult::Success);
  EXPECT_EQ(big.Body().size(), httptest::kBigSize);
  EXPECT_EQ(head.Result(), HttpResult::Success);
  EXPECT_EQ(head.TotalBytes(), int64_t{1} << 30);
}

TEST(Http, AbortEndsTheRequestAtOnce) {
  TestServer server;
  Http http;
  HttpRequest request = http.Get(server.Url("/slow"));
  // Gets the request under way, so that Abort meets one in progress. The server holds its answer
  // back for 3 s.
  http.Poll(50);
  request.Abort();
  // No Poll comes after Abort, so the result and the active count must change within the call.
  EXPECT_EQ(request.Result(), HttpResult::Aborted);
  EXPECT_EQ(http.ActiveCount(), 0u);
  request.Abort();  // harmless once done
  EXPECT_EQ(request.Result(), HttpResult::Aborted);
}

TEST(Http, HeadGivesTheLengthWithoutTheBody) {
  TestServer server;
  Http http;
  HttpRequest request = http.Head(server.Url("/big"));
  Complete(http, request);
  EXPECT_EQ(request.Result(), HttpResult::Success);
  // The length is known from the head alone, while the received count stays at 0.
  EXPECT_EQ(request.TotalBytes(), static_cast<int64_t>(httptest::kBigSize));
  EXPECT_TRUE(request.Body().empty());
  EXPECT_EQ(request.ReceivedBytes(), 0);
}

TEST(Http, DownloadToAFileReportsProgressUpToTheFullSize) {
  TestServer server;
  engine::testing::TempDir dir;
  std::filesystem::path file = dir.Path() / "pack_0.bundle";
  // The old content makes it visible when the download replaces the file.
  ASSERT_TRUE(engine::WriteFileAtomically(file, std::string_view("old")).Ok());
  Http http;
  HttpRequest request = http.Send({.url = server.Url("/big"), .downloadTo = file});
  std::vector<int64_t> seen;
  while (!request.IsDone()) {
    http.Poll(10);
    // Stores a count only when it differs from the last one, so the size of `seen` is the number
    // of changes observed and not of polls.
    if (seen.empty() || seen.back() != request.ReceivedBytes()) seen.push_back(request.ReceivedBytes());
    // The Poll above may have finished the request and replaced the file, so the old content is
    // expected only while it still runs.
    if (!request.IsDone()) {
      EXPECT_EQ(engine::BytesAsText(*engine::ReadWholeFile(file)), "old")
          << "the file changes only once the download is whole";
    }
  }
  ASSERT_EQ(request.Result(), HttpResult::Success) << request.Error();
  // The server sends pieces of 65536 bytes with a pause between them, so several polls fall in the
  // middle of the transfer.
  EXPECT_GT(seen.size(), 3u) << "progress was seen on the way";
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(request.ReceivedBytes(), static_cast<int64_t>(httptest::kBigSize));
  EXPECT_FLOAT_EQ(request.Progress(), 1.0f);
  EXPECT_TRUE(request.Body().empty()) << "a download goes to the file, not to memory";
  engine::Result<std::vector<uint8_t>> read = engine::ReadWholeFile(file);
  ASSERT_EQ(read->size(), httptest::kBigSize);
  // Checks a sample of the bytes. The step shares no factor with the server's piece size of 65536,
  // so the samples fall at changing places within the pieces.
  for (size_t i = 0; i < read->size(); i += 4099) ASSERT_EQ((*read)[i], httptest::BigByte(i)) << i;
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));

  HttpRequest broken = http.Send({.url = server.Url("/short"), .downloadTo = dir.Path() / "broken.bundle"});
  Complete(http, broken);
  EXPECT_EQ(broken.Result(), HttpResult::ConnectionError);
  // The pattern also matches a leftover "broken.bundle.part".
  EXPECT_TRUE(engine::ListFiles(dir.Path(), "broken*").empty()) << "a failed download leaves no file";
}

// A routine waits for the request with co_await; the engine polls it once per frame.
class Fetcher : public engine::Component {
 public:
  // Set by the test after AddComponent returns and before the first Step, in time for Start to use
  // it.
  std::string url;
  std::string text;
  // Negative until the request has ended, which is what the test's loop waits for.
  int64_t frameDone = -1;

 protected:
  void Start() override { StartRoutine(FetchRoutine()); }

 private:
  engine::Routine FetchRoutine() {
    // The request is a local of the coroutine, so it stays alive while the routine is suspended.
    HttpRequest request = GetEngine().Service<Http>().Get(url, 5);
    co_await request;
    text = std::string(request.Text());
    frameDone = GetEngine().GetClock().FrameCount();
  }
};

TEST(Http, ARoutineAwaitsTheRequestInTheFrame) {
  TestServer server;
  engine::Engine engine;
  Fetcher& fetcher = engine.CreateObject("Fetcher").AddComponent<Fetcher>();
  fetcher.url = server.Url("/hello");
  auto start = std::chrono::steady_clock::now();
  while (fetcher.frameDone < 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    engine.Step(1.0 / 60.0);
    // Gives the server's threads time to answer, so the loop does not spin through frames.
    usleep(1000);
  }
  EXPECT_EQ(fetcher.text, "hello");
  EXPECT_GE(fetcher.frameDone, 1);
}

TEST(Http, TheServiceAbortsWhatStillRunsWhenItGoes) {
  TestServer server;
  // Declared outside the block, because the handle must still give its result after the client is
  // destroyed.
  HttpRequest request;
  {
    Http http;
    request = http.Get(server.Url("/slow"));
    http.Poll(20);
  }
  EXPECT_EQ(request.Result(), HttpResult::Aborted);
}

// The development content server (`prismora-content serve`) serving a small tree.
TEST(Http, TalksToTheContentServer) {
  engine::testing::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "api" / "admin" / "SettingsFile");
  ASSERT_TRUE(engine::WriteFileAtomically(dir.Path() / "api" / "admin" / "SettingsFile" / "Version", "7").Ok());
  int port = httptest::UnusedPort();
  std::string program = std::string(PRISMORA_BINARY_DIR) + "/tools/prismora-content";
  std::vector<std::string> args{program, "serve", dir.Path().string(), "--port", std::to_string(port)};
  // posix_spawn wants a null-terminated array of pointers. These point into the strings of `args`,
  // which must not change until the call is done.
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in order: standard output goes to /dev/null first, then standard error is made
  // a copy of it.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  // The test must not go on without a child: `pid` would still be -1, and kill takes -1 to mean
  // every process it may signal.
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  Http http;
  std::string base = "http://127.0.0.1:" + std::to_string(port);
  HttpRequest version;
  for (int attempt = 0; attempt < 300; ++attempt) {  // until the server listens (15 s at most)
    version = http.Send(
        {.url = base + "/api/admin/SettingsFile/Version", .headers = {{"SettingsVersion", "7"}}, .timeoutSeconds = 3});
    Complete(http, version);
    // A connection error means that the server is not listening yet. Any other result, even an
    // error status, ends the wait.
    if (version.Result() != HttpResult::ConnectionError) break;
    usleep(50000);
  }
  HttpRequest head = http.Head(base + "/api/admin/SettingsFile/Version", 3);
  // Climbs two levels from "api", which is one above the served folder, and must be answered with
  // 404.
  HttpRequest outside = http.Get(base + "/api/../../etc/passwd", 3);
  Complete(http, head);
  Complete(http, outside);
  // The child is stopped and reaped before the results are checked. No ASSERT stands between the
  // spawn and this line; one added there could leave the server running.
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);

  EXPECT_EQ(version.Result(), HttpResult::Success) << version.Error();
  EXPECT_EQ(version.Text(), "7");
  EXPECT_EQ(head.TotalBytes(), 1);
  EXPECT_EQ(outside.Result(), HttpResult::ProtocolError);
  EXPECT_EQ(outside.Status(), 404);
}

}  // namespace
