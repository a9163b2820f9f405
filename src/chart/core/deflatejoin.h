// Joining raw deflate streams made side by side into one stream, as parallel
// gzip tools do: every piece but the last loses its final-block mark and ends
// on a byte boundary with an empty stored block (what a sync flush writes).
// The compressor that makes the pieces (libdeflate) writes whole streams only,
// so the last block of a piece is found by walking its block structure.
#pragma once

#include <cstddef>
#include <cstdint>

namespace DeflateJoin
{

// Bytes continue() may add to a piece.
constexpr size_t kExtraBytes = 5;

// Turns the complete raw deflate stream in piece[0, bytes) into one that does
// not end the data: its final block is marked as not final and an empty stored
// block follows, so that the next piece may start at the next byte. piece must
// have room for kExtraBytes more bytes; bytes receives the new length. False,
// with the piece unchanged, when the stream is not a well-formed deflate
// stream that ends in its last byte.
bool continueAfter(uint8_t *piece, size_t &bytes);

} // namespace DeflateJoin
