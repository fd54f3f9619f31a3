/*
 * Implements the shared UTF-16 helpers: 1-based Pos, Copy, Insert and Delete, which clamp
 * out-of-range arguments instead of failing, trimming, decimal output, UTF-8 conversion both ways,
 * and the case-folding order of sorted lists.
 */
#include "text/text.h"

#include <algorithm>

Text Trim(TextView s)
{
    std::size_t first = 0;
    std::size_t last = s.size();
    // Codes up to 32 cover the space and every C0 control, tab and line ends included.
    while (first < last && s[first] <= 32)
        ++first;
    while (last > first && s[last - 1] <= 32)
        --last;
    return Text(s.substr(first, last - first));
}

bool Contains(TextView s, TextView part)
{
    return s.find(part) != TextView::npos;
}

std::size_t Pos(TextView part, TextView s)
{
    // An empty part gives 0, not 1; otherwise Pos("b", "abc") finds index 1 and returns 2.
    if (part.empty())
        return 0;
    const auto at = s.find(part);
    return at == TextView::npos ? 0 : at + 1;
}

Text Copy(TextView s, long long start, long long count)
{
    if (start < 1)
        start = 1;
    const auto size = static_cast<long long>(s.size());
    if (count <= 0 || start > size)
        return {};
    // Example: Copy("abcdef", 5, 10) has 2 characters available and gives "ef".
    const long long available = size - start + 1;
    return Text(s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(std::min(count, available))));
}

void Insert(Text& s, TextView part, long long position)
{
    const auto size = static_cast<long long>(s.size());
    if (position < 1)
        position = 1;
    // A position of size+1 or more appends, while a position equal to the size inserts before the
    // last character.
    if (position > size)
        s.append(part);
    else
        s.insert(static_cast<std::size_t>(position - 1), part);
}

void Delete(Text& s, long long position, long long count)
{
    const auto size = static_cast<long long>(s.size());
    if (position < 1 || position > size || count <= 0)
        return;
    // The count is cut to what remains: Delete("abc", 2, 9) leaves "a".
    const long long available = size - position + 1;
    s.erase(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(std::min(count, available)));
}

Text ZeroPadded(long long value, int width)
{
    const bool negative = value < 0;
    // The sign is kept out of the padding: ZeroPadded(-5, 3) gives "-005".
    std::string digits = std::to_string(negative ? -value : value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return FromUtf8((negative ? "-" : "") + digits);
}

Text Decimal(long long value)
{
    return FromUtf8(std::to_string(value));
}

Text FromUtf8(std::string_view utf8)
{
    Text out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        // A stray continuation byte, or a lead byte of 0xF8 and above, keeps len at 1 and the
        // preset U+FFFD.
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            // A sequence cut off by the end becomes U+FFFD for its lead byte, and each of its
            // remaining bytes then becomes U+FFFD in turn.
            if (i + len > utf8.size()) {
                len = 1;
            } else {
                // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths
                // 2, 3 and 4. Example: D0 96 gives (0x10 << 6) | 0x16 = U+0416.
                cp = c & (0x7F >> len);
                bool ok = true;
                for (std::size_t k = 1; k < len; ++k) {
                    const auto cc = static_cast<unsigned char>(utf8[i + k]);
                    if ((cc & 0xC0) != 0x80) {
                        ok = false;
                        break;
                    }
                    cp = (cp << 6) | (cc & 0x3F);
                }
                if (!ok) {
                    cp = 0xFFFD;
                    len = 1;
                }
            }
        }
        // Code points above U+FFFF become a surrogate pair: U+1F600 gives D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string ToUtf8(TextView text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // Only a high surrogate directly followed by a low one is joined; a lone surrogate is
        // written as its own three-byte sequence.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

namespace {

// Ё and ё sort with е, as a Russian reader expects.
char16_t FoldCase(char16_t c)
{
    if (c == 0x0401 || c == 0x0451)
        return 0x0435;
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c + 32);
    if (c >= 0x0410 && c <= 0x042F) // А..Я
        return static_cast<char16_t>(c + 32);
    if (c >= 0x0400 && c <= 0x040F) // Ѐ..Џ, Ё among them
        return static_cast<char16_t>(c + 80);
    return c;
}

} // namespace

int CompareListTexts(TextView a, TextView b)
{
    // Folded characters decide first, then length, then raw code units. So only identical texts
    // compare equal, and ListTextLess is a strict order fit for std::sort. Latin comes before
    // Cyrillic because folded Latin codes lie below 0x0430.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = FoldCase(a[i]);
        const char16_t y = FoldCase(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Example: "Ёж" and "еж" fold alike and have the same length; raw 0x0401 < 0x0435 puts "Ёж"
    // first.
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

bool ListTextLess(TextView a, TextView b)
{
    return CompareListTexts(a, b) < 0;
}
