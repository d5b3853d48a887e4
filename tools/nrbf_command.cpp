/*
 * Provides the nrbf subcommands, which turn binary settings streams into JSON and back, rewrite
 * them, hash them and time those operations. Data takes one path: a file is read whole into
 * memory, parsed into a root record, and then described, serialized or hashed. The steps hand
 * errors up as Result or Status values, and each subcommand's function is wrapped in ToolCommand
 * where it is registered. Output is written only after reading and conversion have succeeded, so
 * malformed input leaves an existing output file untouched.
 */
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

#include "engine/core/result.h"
#include "engine/io/file_io.h"
#include "settings/binary_serializer.h"
#include "settings/md5_utils.h"
#include "settings/nrbf/description.h"
#include "settings/nrbf/stream_reader.h"
#include "tools/tool_failure.h"

namespace game {
namespace {

// Fails when the file cannot be opened. An empty file gives an empty vector, which ReadRoot then
// refuses. Binary mode and the stream buffer iterators keep each byte as it is, with no newline
// translation or skipped whitespace.
engine::Result<std::vector<uint8_t>> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return engine::Failure("Cannot read " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes an untyped pointer so that JSON text and stream bytes share one way out; size counts
// bytes.
engine::Status WriteBytes(const std::string& path, const void* data, std::size_t size) {
  // Atomic, and never over something that is not a regular file (a device node, a folder).
  if (const engine::Status written =
          engine::WriteFileAtomically(path, std::span(static_cast<const uint8_t*>(data), size));
      !written) {
    return engine::Failure("Cannot write " + path + ": " + written.Error());
  }
  return {};
}

// The root of the stream in `bytes`; a malformed stream or one without a record root fails.
engine::Result<nrbf::AnyRecord> ReadRoot(const std::vector<uint8_t>& bytes) {
  try {
    // Thrown inside the try block so that an empty input gets the same message prefix as an error
    // from the reader.
    if (bytes.empty()) throw SerializationError("The stream is empty");
    nrbf::AnyRecord root = nrbf::ReadStream(bytes);
    // Callers may rely on a successful result holding a record, since the empty alternative is
    // turned into a failure here.
    if (std::holds_alternative<std::monostate>(root)) throw SerializationError("The root object is not a record");
    return root;
  } catch (const SerializationError& e) {
    return engine::Failure(std::string("Failed to deserialize. Reason: ") + e.what());
  }
}

// The root of the stream in the file `path`.
engine::Result<nrbf::AnyRecord> ReadRoot(const std::string& path) {
  const engine::Result<std::vector<uint8_t>> bytes = ReadBytes(path);
  if (!bytes) return engine::Failure(bytes.Error());
  return ReadRoot(*bytes);
}

engine::Status Decode(const std::string& in, const std::string& out) {
  const engine::Result<nrbf::AnyRecord> root = ReadRoot(in);
  if (!root) return engine::Failure(root.Error());
  // Compact JSON on one line, with non-ASCII text left unescaped. The replace handler puts U+FFFD
  // where a string is not valid UTF-8; the default handler would throw instead. Such a string
  // therefore does not come back unchanged through encode.
  const std::string text = nrbf::Describe(*root).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (!out.empty()) return WriteBytes(out, text.data(), text.size());
  std::cout << text;
  return {};
}

engine::Status Encode(const std::string& in, const std::string& out) {
  const engine::Result<std::vector<uint8_t>> text = ReadBytes(in);
  if (!text) return engine::Failure(text.Error());
  nrbf::AnyRecord root;
  // Parsing and conversion share one try block, and both kinds of error are reported with the
  // input path in front. The stream is built only after both have succeeded.
  try {
    root = nrbf::FromDescription(nlohmann::json::parse(text->begin(), text->end()));
  } catch (const nlohmann::json::exception& e) {
    return engine::Failure(in + ": " + e.what());
  } catch (const nrbf::DescriptionError& e) {
    return engine::Failure(in + ": " + e.what());
  }
  const std::vector<uint8_t> bytes = nrbf::WriteStream(root);
  return WriteBytes(out, bytes.data(), bytes.size());
}

// The output is serialized from the parsed records, not copied from the input bytes. The input is
// fully read and closed before the write, so IN and OUT may name the same file.
engine::Status Roundtrip(const std::string& in, const std::string& out) {
  const engine::Result<nrbf::AnyRecord> root = ReadRoot(in);
  if (!root) return engine::Failure(root.Error());
  const std::vector<uint8_t> bytes = nrbf::WriteStream(*root);
  return WriteBytes(out, bytes.data(), bytes.size());
}

// Hashes what WriteStream produces for the parsed root, not the file's own bytes. The two hashes
// differ when the file is laid out differently from the writer's output.
engine::Status Md5(const std::string& in) {
  const engine::Result<nrbf::AnyRecord> root = ReadRoot(in);
  if (!root) return engine::Failure(root.Error());
  std::cout << Md5Utils::GetMD5String(nrbf::WriteStream(*root)) << "\n";
  return {};
}

// Mean wall time of `f` over `iterations` runs, in microseconds.
template <class F>
double MeanMicroseconds(int iterations, F&& f) {
  // The steady clock never runs backwards, so a change of the system time during the runs cannot
  // distort the result.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < iterations; ++i) f();
  const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
  // Needs iterations above zero, which the check on --iterations ensures. For example, 100 runs
  // that take 2500 microseconds together give 25.
  return elapsed.count() / iterations;
}

engine::Status Bench(const std::string& in, int iterations) {
  const engine::Result<std::vector<uint8_t>> file = ReadBytes(in);
  if (!file) return engine::Failure(file.Error());
  const std::vector<uint8_t>& bytes = *file;
  // One untimed read first: a malformed stream is reported as a failure before any measuring
  // starts, and the timed writes get a root to work on.
  const engine::Result<nrbf::AnyRecord> parsed = ReadRoot(bytes);
  if (!parsed) return engine::Failure(parsed.Error());
  const nrbf::AnyRecord& root = *parsed;
  std::size_t sink = 0;  // keeps the work observable
  const double read = MeanMicroseconds(iterations, [&] { sink += nrbf::ReadStream(bytes).index(); });
  const double write = MeanMicroseconds(iterations, [&] { sink += nrbf::WriteStream(root).size(); });
  // Includes the serialization, so this is the cost of the md5 subcommand without its file access
  // and parsing.
  const double md5 =
      MeanMicroseconds(iterations, [&] { sink += Md5Utils::GetMD5String(nrbf::WriteStream(root)).size(); });
  // MD5 alone over the stream's bytes, and what a content check does with a stream: read it, write it
  // again, take the md5 of the fresh copy.
  const double md5Only = MeanMicroseconds(iterations, [&] { sink += Md5Utils::GetMD5String(bytes).size(); });
  // The ratio printed below divides this by md5Only: 50 microseconds against 10 gives 5.00, the
  // price of a full check in units of plain hashing. With 100 iterations the five measurements
  // make 500 timed runs, holding 200 reads, 300 writes and 300 hashes.
  const double check = MeanMicroseconds(
      iterations, [&] { sink += Md5Utils::GetMD5String(nrbf::WriteStream(nrbf::ReadStream(bytes))).size(); });
  std::printf("read %.3f\nwrite %.3f\nmd5 %.3f\nmd5-only %.3f\nread-write-md5 %.3f\nratio %.2f\n", read, write, md5,
              md5Only, check, check / md5Only);
  // Reading sink here makes the results of the timed calls count, so the optimizer cannot treat
  // them as unused.
  if (sink == 0) std::fprintf(stderr, "(nothing measured)\n");
  return {};
}

}  // namespace

void RegisterNrbfCommand(CLI::App& app) {
  CLI::App* nrbf = app.add_subcommand("nrbf", "Binary settings streams: decode, encode, check and measure");
  nrbf->require_subcommand(1);

  // One block serves all the subcommands. They can share in and out because exactly one subcommand
  // is accepted per call.
  struct Args {
    std::string in, out;
    int iterations = 100;
  };
  // Each callback holds a copy of this pointer, which keeps the bound variables alive until
  // parsing, after this function has returned.
  auto args = std::make_shared<Args>();

  CLI::App* decode = nrbf->add_subcommand("decode", "Print a stream's object graph in the description form");
  decode->add_option("IN", args->in, "stream (.bytes)")->required()->option_text("FILE");
  // Not required: when left out the string stays empty, and Decode takes that as a request for
  // stdout.
  decode->add_option("OUT", args->out, "output JSON (stdout when left out)")->option_text("FILE");
  decode->callback(ToolCommand("nrbf decode", [args] { return Decode(args->in, args->out); }));

  CLI::App* encode = nrbf->add_subcommand("encode", "Write the stream of a description or plain JSON");
  encode->add_option("IN", args->in, "description or plain JSON")->required()->option_text("FILE");
  encode->add_option("OUT", args->out, "output stream (.bytes)")->required()->option_text("FILE");
  encode->callback(ToolCommand("nrbf encode", [args] { return Encode(args->in, args->out); }));

  CLI::App* roundtrip = nrbf->add_subcommand("roundtrip", "Read a stream and write it again");
  roundtrip->add_option("IN", args->in, "stream (.bytes)")->required()->option_text("FILE");
  roundtrip->add_option("OUT", args->out, "output stream (.bytes)")->required()->option_text("FILE");
  roundtrip->callback(ToolCommand("nrbf roundtrip", [args] { return Roundtrip(args->in, args->out); }));

  CLI::App* md5 = nrbf->add_subcommand("md5", "The md5 string of a fresh serialization of a stream's object");
  md5->add_option("IN", args->in, "stream (.bytes)")->required()->option_text("FILE");
  md5->callback(ToolCommand("nrbf md5", [args] { return Md5(args->in); }));

  CLI::App* bench = nrbf->add_subcommand("bench", "Mean microseconds per read, write and md5 of a stream");
  bench->add_option("IN", args->in, "stream (.bytes)")->required()->option_text("FILE");
  // Zero and negative counts are rejected while parsing, before MeanMicroseconds could divide by
  // them.
  bench->add_option("--iterations", args->iterations, "N runs of each operation (default: 100)")
      ->check(CLI::PositiveNumber)
      ->option_text("N");
  bench->callback(ToolCommand("nrbf bench", [args] { return Bench(args->in, args->iterations); }));
}

}  // namespace game
