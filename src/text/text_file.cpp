#include "text/text_file.h"

#include "text/cp1251.h"

#include <fstream>
#include <stdexcept>

namespace {

Text DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    Text out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        out.push_back(static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
    }
    return out;
}

Lines SplitLines(TextView text)
{
    Lines lines;
    Text current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.push_back(std::move(current));
            current.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        lines.push_back(std::move(current));
    return lines;
}

} // namespace

Lines DecodeLines(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return SplitLines(FromUtf8(bytes.substr(3)));
    if (bytes.starts_with("\xFF\xFE"))
        return SplitLines(DecodeUtf16(bytes.substr(2), false));
    if (bytes.starts_with("\xFE\xFF"))
        return SplitLines(DecodeUtf16(bytes.substr(2), true));
    return SplitLines(DecodeCp1251(bytes));
}

std::string ReadFileBytes(const Path& path, std::size_t maxBytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot open file \"" + path.string() + "\"");
    std::string bytes;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > maxBytes)
            throw std::runtime_error("File \"" + path.string() + "\" is too large");
    }
    if (in.bad())
        throw std::runtime_error("Cannot read file \"" + path.string() + "\"");
    return bytes;
}

Lines ReadTextLines(const Path& path, std::size_t maxBytes)
{
    return DecodeLines(ReadFileBytes(path, maxBytes));
}

std::string EncodeCp1251Lines(const Lines& lines)
{
    std::string out;
    for (const Text& line : lines) {
        out += EncodeCp1251(line);
        out += "\r\n";
    }
    return out;
}

std::string EncodeUtf16LeLines(const Lines& lines, bool byteOrderMark)
{
    std::string out;
    if (byteOrderMark)
        out += "\xFF\xFE";
    auto put = [&out](char16_t c) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    };
    for (const Text& line : lines) {
        for (char16_t c : line)
            put(c);
        put(u'\r');
        put(u'\n');
    }
    return out;
}

void WriteFileBytes(const Path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("Cannot create file \"" + path.string() + "\"");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error("Cannot write file \"" + path.string() + "\"");
}
