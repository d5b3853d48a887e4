#include "tools/nrbf_command.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/binary_serializer.h"
#include "content/md5_utils.h"
#include "content/nrbf/description.h"
#include "content/nrbf/stream_reader.h"
#include "engine/platform/file_io.h"

namespace game {
namespace {

// A failure already reported on stderr.
struct Reported {};

[[noreturn]] void Report(const std::string& message) {
  std::cerr << message << "\n";
  throw Reported{};
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Report("Cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const void* data, std::size_t size) {
  // Atomic, and never over something that is not a regular file (a device node, a folder).
  const std::string error = engine::WriteFileAtomically(path, std::span(static_cast<const uint8_t*>(data), size));
  if (!error.empty()) Report("Cannot write " + path + ": " + error);
}

// The root of the stream in `bytes`; a malformed stream or one without a record root is reported.
nrbf::AnyRecord ReadRoot(const std::vector<uint8_t>& bytes) {
  try {
    if (bytes.empty()) throw SerializationError("The stream is empty");
    nrbf::AnyRecord root = nrbf::ReadStream(bytes);
    if (std::holds_alternative<std::monostate>(root)) throw SerializationError("The root object is not a record");
    return root;
  } catch (const SerializationError& e) {
    Report(std::string("Failed to deserialize. Reason: ") + e.what());
  }
}

void Decode(const std::string& in, const std::string& out) {
  const std::string text =
      nrbf::Describe(ReadRoot(ReadBytes(in))).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (out.empty()) {
    std::cout << text;
  } else {
    WriteBytes(out, text.data(), text.size());
  }
}

void Encode(const std::string& in, const std::string& out) {
  const std::vector<uint8_t> text = ReadBytes(in);
  nrbf::AnyRecord root;
  try {
    root = nrbf::FromDescription(nlohmann::json::parse(text.begin(), text.end()));
  } catch (const nlohmann::json::exception& e) {
    Report(in + ": " + e.what());
  } catch (const nrbf::DescriptionError& e) {
    Report(in + ": " + e.what());
  }
  const std::vector<uint8_t> bytes = nrbf::WriteStream(root);
  WriteBytes(out, bytes.data(), bytes.size());
}

void Roundtrip(const std::string& in, const std::string& out) {
  const std::vector<uint8_t> bytes = nrbf::WriteStream(ReadRoot(ReadBytes(in)));
  WriteBytes(out, bytes.data(), bytes.size());
}

void Md5(const std::string& in) {
  std::cout << Md5Utils::GetMD5String(nrbf::WriteStream(ReadRoot(ReadBytes(in)))) << "\n";
}

// Mean wall time of `f` over `iterations` runs, in microseconds.
template <class F>
double MeanMicroseconds(int iterations, F&& f) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < iterations; ++i) f();
  const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / iterations;
}

void Bench(const std::string& in, int iterations) {
  const std::vector<uint8_t> bytes = ReadBytes(in);
  const nrbf::AnyRecord root = ReadRoot(bytes);
  std::size_t sink = 0;  // keeps the work observable
  const double read = MeanMicroseconds(iterations, [&] { sink += nrbf::ReadStream(bytes).index(); });
  const double write = MeanMicroseconds(iterations, [&] { sink += nrbf::WriteStream(root).size(); });
  const double md5 =
      MeanMicroseconds(iterations, [&] { sink += Md5Utils::GetMD5String(nrbf::WriteStream(root)).size(); });
  // MD5 alone over the stream's bytes, and what a content check does with a stream: read it, write it
  // again, take the md5 of the fresh copy.
  const double md5Only = MeanMicroseconds(iterations, [&] { sink += Md5Utils::GetMD5String(bytes).size(); });
  const double check = MeanMicroseconds(
      iterations, [&] { sink += Md5Utils::GetMD5String(nrbf::WriteStream(nrbf::ReadStream(bytes))).size(); });
  std::printf("read %.3f\nwrite %.3f\nmd5 %.3f\nmd5-only %.3f\nread-write-md5 %.3f\nratio %.2f\n", read, write, md5,
              md5Only, check, check / md5Only);
  if (sink == 0) std::fprintf(stderr, "(nothing measured)\n");
}

// Runs `body`, turning failures into exit code 1.
template <class F>
std::function<void()> Guarded(F body) {
  return [body] {
    try {
      body();
    } catch (const Reported&) {
      throw CLI::RuntimeError(1);
    } catch (const std::exception& e) {
      std::cerr << "Error: " << e.what() << "\n";
      throw CLI::RuntimeError(1);
    }
  };
}

}  // namespace

void RegisterNrbfCommand(CLI::App& app) {
  CLI::App* nrbf = app.add_subcommand("nrbf", "Binary settings streams: decode, encode, check and measure");
  nrbf->require_subcommand(1);

  struct Args {
    std::string in, out;
    int iterations = 100;
  };
  auto args = std::make_shared<Args>();

  CLI::App* decode = nrbf->add_subcommand("decode", "Print a stream's object graph in the description form");
  decode->add_option("IN", args->in, "stream (.bytes)")->required();
  decode->add_option("OUT", args->out, "output JSON (stdout when left out)");
  decode->callback(Guarded([args] { Decode(args->in, args->out); }));

  CLI::App* encode = nrbf->add_subcommand("encode", "Write the stream of a description or plain JSON");
  encode->add_option("IN", args->in, "description or plain JSON")->required();
  encode->add_option("OUT", args->out, "output stream (.bytes)")->required();
  encode->callback(Guarded([args] { Encode(args->in, args->out); }));

  CLI::App* roundtrip = nrbf->add_subcommand("roundtrip", "Read a stream and write it again");
  roundtrip->add_option("IN", args->in, "stream (.bytes)")->required();
  roundtrip->add_option("OUT", args->out, "output stream (.bytes)")->required();
  roundtrip->callback(Guarded([args] { Roundtrip(args->in, args->out); }));

  CLI::App* md5 = nrbf->add_subcommand("md5", "The md5 string of a fresh serialization of a stream's object");
  md5->add_option("IN", args->in, "stream (.bytes)")->required();
  md5->callback(Guarded([args] { Md5(args->in); }));

  CLI::App* bench = nrbf->add_subcommand("bench", "Mean microseconds per read, write and md5 of a stream");
  bench->add_option("IN", args->in, "stream (.bytes)")->required();
  bench->add_option("--iterations", args->iterations, "runs of each operation")->check(CLI::PositiveNumber);
  bench->callback(Guarded([args] { Bench(args->in, args->iterations); }));
}

}  // namespace game
