/*
 * Converts between single-byte Windows-1252 and UTF-8. Going to UTF-8, each byte becomes a code
 * point, through the kHigh table for 0x80..0x9F and unchanged elsewhere, and is then encoded in
 * one to three bytes. Going back, the text is decoded leniently and each code point is looked up
 * in the same table. Strict decoding runs the lenient decoder and then adds range checks, and
 * IsValidUtf8 walks a text with it.
 */
#include "platform/TextCodec.h"

#include <cstdint>

namespace qv {

// Code points of bytes 0x80..0x9F; 0 marks the five unassigned bytes, which
// map to the C1 control of the same value.
static const uint16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

static uint32_t ToCodePoint(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80]) return kHigh[c - 0x80];
  return c;
}

static void AppendUtf8(std::string& out, uint32_t cp) {
  // Code points here come from ToCodePoint, so they are below 0x10000 and three bytes suffice; for
  // example, 0xE9 becomes 0xC3 0xA9.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Win1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

static char FromCodePoint(uint32_t cp) {
  // Bytes 0x00..0x7F and 0xA0..0xFF stand for themselves both ways; only 0x80..0x9F need the
  // table.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
  // A C1 control at one of the table's unassigned bytes maps back to that byte, just as
  // ToCodePoint maps it out.
  if (cp >= 0x80 && cp <= 0x9F && !kHigh[cp - 0x80]) return static_cast<char>(cp);
  return '?';
}

Utf8Char DecodeUtf8Lenient(std::string_view t) {
  if (t.empty()) return {};
  const auto c = static_cast<unsigned char>(t[0]);
  if (c < 0x80) return {c, 1};
  // A continuation byte (0x80..0xBF) cannot start a sequence.
  if (c < 0xC0) return {};
  const size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  uint32_t cp = extra == 3 ? (c & 0x07) : extra == 2 ? (c & 0x0F) : (c & 0x1F);
  // The text must hold every continuation byte the lead calls for, so its size has to exceed
  // `extra`.
  if (t.size() <= extra) return {};
  for (size_t k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(t[k]);
    if ((b & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, 1 + extra};
}

Utf8Char DecodeUtf8Strict(std::string_view t) {
  if (t.empty()) return {};
  const auto c = static_cast<unsigned char>(t[0]);
  if (c < 0x80) return {c, 1};
  // Leads C0..F7 only: F8..FF start no sequence.
  if (c < 0xC0 || c >= 0xF8) return {};
  const Utf8Char u = DecodeUtf8Lenient(t);
  // Smallest code point for each length: C0 80 decodes to 0 in two bytes, which is below 0x80, so
  // that overlong form is rejected.
  static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (u.Length == 0 || u.CodePoint < kMin[u.Length - 1] || u.CodePoint > 0x10FFFF ||
      (u.CodePoint >= 0xD800 && u.CodePoint <= 0xDFFF))
    return {};
  return u;
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const Utf8Char u = DecodeUtf8Strict(text.substr(i));
    if (u.Length == 0) return false;
    i += u.Length;
  }
  return true;
}

std::string Utf8ToWin1252(std::string_view t) {
  std::string out;
  for (size_t i = 0; i < t.size();) {
    const Utf8Char u = DecodeUtf8Lenient(t.substr(i));
    if (u.Length == 0) {
      out.push_back(t[i]);  // malformed: the byte as a Windows-1252 byte
      ++i;
      continue;
    }
    out.push_back(FromCodePoint(u.CodePoint));
    i += u.Length;
  }
  return out;
}

}  // namespace qv
