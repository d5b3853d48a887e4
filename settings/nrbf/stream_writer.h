// The settings-stream writer: writes one object graph of content records as an [MS-NRBF] stream,
// numbering and ordering everything exactly as the platform's binary formatter does, so that the bytes
// (and so the md5 strings) agree with the .NET peer. How it numbers and orders is told at the top of
// settings/nrbf/stream_writer.cpp; BinarySerializer::ToByteArray is its public face.
#pragma once

#include <cstdint>
#include <vector>

namespace game::nrbf {

// The stream of `root` and everything it references. Defined for every record of the stream class
// table (settings/nrbf/stream_classes.h). Throws std::length_error for a graph with more objects than a
// stream can number.
template <class T>
std::vector<uint8_t> WriteRecordStream(const T& root);

}  // namespace game::nrbf
