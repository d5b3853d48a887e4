// The web build's stand-in for the three OpenSSL digest and base64 calls the game makes (EVP_Digest
// with EVP_md5, EVP_EncodeBlock, EVP_DecodeBlock): OpenSSL is not built for the browser. Same results
// as OpenSSL's for these calls; MD5 as RFC 1321 gives it.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#define EVP_MAX_MD_SIZE 64

typedef struct prismora_evp_md {
  int kind;
} EVP_MD;
typedef struct prismora_evp_engine ENGINE;

static inline const EVP_MD* EVP_md5(void) {
  static const EVP_MD md5 = {5};
  return &md5;
}

static inline uint32_t PrismoraMd5Rotate(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

static inline void PrismoraMd5Block(uint32_t state[4], const unsigned char* p) {
  static const uint32_t k[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
  static const int r[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                            14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                            4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};
  uint32_t w[16];
  for (int i = 0; i < 16; ++i) {
    w[i] = (uint32_t)p[i * 4] | ((uint32_t)p[i * 4 + 1] << 8) | ((uint32_t)p[i * 4 + 2] << 16) |
           ((uint32_t)p[i * 4 + 3] << 24);
  }
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    const uint32_t next = d;
    d = c;
    c = b;
    b = b + PrismoraMd5Rotate(a + f + k[i] + w[g], r[i]);
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

// MD5 only (the one digest the game asks for); returns 1 as OpenSSL does.
static inline int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size, const EVP_MD* type,
                             ENGINE* impl) {
  (void)impl;
  if (type != EVP_md5()) return 0;
  uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  const unsigned char* p = (const unsigned char*)data;
  size_t left = count;
  for (; left >= 64; left -= 64, p += 64) PrismoraMd5Block(state, p);
  unsigned char tail[128] = {0};
  memcpy(tail, p, left);
  tail[left] = 0x80;
  const size_t tailSize = left < 56 ? 64 : 128;
  const uint64_t bits = (uint64_t)count * 8;
  for (int i = 0; i < 8; ++i) tail[tailSize - 8 + i] = (unsigned char)(bits >> (8 * i));
  PrismoraMd5Block(state, tail);
  if (tailSize == 128) PrismoraMd5Block(state, tail + 64);
  for (int i = 0; i < 16; ++i) md[i] = (unsigned char)(state[i / 4] >> (8 * (i % 4)));
  if (size) *size = 16;
  return 1;
}

static const char kPrismoraBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Standard base64 of `n` bytes with '=' padding and a terminating zero; returns the text's length.
static inline int EVP_EncodeBlock(unsigned char* t, const unsigned char* f, int n) {
  int out = 0;
  for (int i = 0; i < n; i += 3) {
    const uint32_t v = ((uint32_t)f[i] << 16) | (i + 1 < n ? (uint32_t)f[i + 1] << 8 : 0) | (i + 2 < n ? f[i + 2] : 0);
    t[out++] = (unsigned char)kPrismoraBase64[(v >> 18) & 63];
    t[out++] = (unsigned char)kPrismoraBase64[(v >> 12) & 63];
    t[out++] = (unsigned char)(i + 1 < n ? kPrismoraBase64[(v >> 6) & 63] : '=');
    t[out++] = (unsigned char)(i + 2 < n ? kPrismoraBase64[v & 63] : '=');
  }
  t[out] = 0;
  return out;
}

// Decodes `n` characters (a multiple of 4; '=' counts as zero bits, as OpenSSL's does) into 3 bytes per
// 4; -1 on a character outside the alphabet or a length that is not a multiple of 4.
static inline int EVP_DecodeBlock(unsigned char* t, const unsigned char* f, int n) {
  while (n > 0 && (f[0] == ' ' || f[0] == '\t')) {
    ++f;
    --n;
  }
  while (n > 0 && (f[n - 1] == ' ' || f[n - 1] == '\t' || f[n - 1] == '\r' || f[n - 1] == '\n')) --n;
  if (n % 4 != 0) return -1;
  int out = 0;
  for (int i = 0; i < n; i += 4) {
    uint32_t v = 0;
    for (int j = 0; j < 4; ++j) {
      const unsigned char c = f[i + j];
      uint32_t d;
      if (c == '=') {
        d = 0;
      } else {
        const char* at = c ? strchr(kPrismoraBase64, c) : NULL;
        if (!at) return -1;
        d = (uint32_t)(at - kPrismoraBase64);
      }
      v = (v << 6) | d;
    }
    t[out++] = (unsigned char)(v >> 16);
    t[out++] = (unsigned char)(v >> 8);
    t[out++] = (unsigned char)v;
  }
  return out;
}
