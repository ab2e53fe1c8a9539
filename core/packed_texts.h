#pragma once
// Texts kept one after another in a block of bytes, each after its length, so that many short
// texts (a list's keys, an export's cells) cost about their bytes and no object each. A length
// takes seven bits a byte, the high bit saying another byte follows: a text shorter than 128
// bytes pays one byte for its length.

#include <QtGlobal>

namespace core::packed {

// The most bytes a length takes.
inline constexpr int kMostLengthBytes = 10;

inline qsizetype LengthBytes(qsizetype length) {
    qsizetype bytes = 1;
    for (; length >= 0x80; length >>= 7) ++bytes;
    return bytes;
}

// Writes `length` at `out`; returns where the text goes.
inline char* PutLength(char* out, qsizetype length) {
    while (length >= 0x80) {
        *out++ = char((length & 0x7F) | 0x80);
        length >>= 7;
    }
    *out++ = char(length);
    return out;
}

// Reads the length at `in`; returns where its text begins.
inline const char* GetLength(const char* in, qsizetype* length) {
    qsizetype value = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*in++);
        value |= qsizetype(byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
        shift += 7;
    }
    *length = value;
    return in;
}

}  // namespace core::packed
