/*
 * Writes and reads the .uul file as a flat list of lines: three counters, then for each record of
 * project.blocks its name, type, four lines per input and output signal, two output sources and
 * the address. LineReader hands out the lines in order and turns numeric lines into bytes. It
 * throws with the 1-based line number when the file is short or a number is bad. UulFileLines and
 * ReadUulFileLines walk the fields in the same order, so they must change together;
 * UulLineOfSignalName depends on that layout as well.
 */
#include "persist/uul_file.h"

#include <stdexcept>
#include <string>

namespace {

Text Number(int value)
{
    return Decimal(value);
}

class LineReader {
public:
    explicit LineReader(const Lines& lines) : lines_(lines) {}

    const Text& text()
    {
        // next_ is 0-based, so next_ + 1 is the number of the missing line.
        if (next_ >= lines_.size())
            throw std::runtime_error("строка " + std::to_string(next_ + 1) + ": файл обрывается, а в нём должно быть " +
                                     std::to_string(kUulLineCount) + " строки");
        return lines_[next_++];
    }

    std::uint8_t byte()
    {
        const Text& line = text();
        const Text digits = Trim(line);
        unsigned value = 0;
        // At most three digits, so value stays at most 999 and cannot overflow; "256" passes this
        // step and fails the check against 255, while "0255" fails here.
        bool ok = !digits.empty() && digits.size() <= 3;
        for (char16_t c : digits) {
            ok = ok && c >= u'0' && c <= u'9';
            value = value * 10 + static_cast<unsigned>(c - u'0');
        }
        if (!ok || value > 255)
            throw std::runtime_error("строка " + std::to_string(next_) + ": «" + ToUtf8(line) +
                                     "» не является числом от 0 до 255");
        return static_cast<std::uint8_t>(value);
    }

    // A number of block records, which the table bounds.
    std::uint8_t blockCount()
    {
        const std::uint8_t value = byte();
        if (value > kBlockTableSize)
            throw std::runtime_error("строка " + std::to_string(next_) + ": число блоков " + std::to_string(value) +
                                     " больше " + std::to_string(kBlockTableSize));
        return value;
    }

private:
    const Lines& lines_;
    std::size_t next_ = 0;
};

void PutSignal(const SignalRecord& signal, Lines& lines)
{
    lines.push_back(signal.text);
    lines.push_back(Number(CodeOf(signal.kind)));
    lines.push_back(signal.code);
    lines.push_back(signal.signalName);
}

void GetSignal(LineReader& reader, SignalRecord& signal)
{
    signal.text = reader.text();
    signal.kind = SignalKind{reader.byte()};
    signal.code = reader.text();
    signal.signalName = reader.text();
}

} // namespace

Lines UulFileLines(const Project& project)
{
    Lines lines;
    lines.reserve(kUulLineCount);
    lines.push_back(Number(project.breakerFailureCount));
    lines.push_back(Number(project.blockCount));
    lines.push_back(Number(project.addressedCount));
    for (const BlockRecord& block : project.blocks) {
        lines.push_back(block.name);
        lines.push_back(Number(CodeOf(block.type)));
        for (const SignalRecord& input : block.inputs)
            PutSignal(input, lines);
        for (const SignalRecord& output : block.outputs)
            PutSignal(output, lines);
        lines.push_back(block.outputSources[0]);
        lines.push_back(block.outputSources[1]);
        lines.push_back(Number(block.address));
    }
    return lines;
}

void ReadUulFileLines(const Lines& lines, Project& project)
{
    LineReader reader(lines);
    project.breakerFailureCount = reader.byte();
    project.blockCount = reader.blockCount();
    // The addressed count is bounded by the table size as well.
    project.addressedCount = reader.blockCount();
    for (BlockRecord& block : project.blocks) {
        // Resetting the record first means no field of the previous project survives, including
        // its program list.
        block = BlockRecord{};
        block.name = reader.text();
        block.type = BlockType{reader.byte()};
        for (SignalRecord& input : block.inputs)
            GetSignal(reader, input);
        for (SignalRecord& output : block.outputs)
            GetSignal(reader, output);
        block.outputSources[0] = reader.text();
        block.outputSources[1] = reader.text();
        block.address = reader.byte();
        // Otherwise the program list stays empty from the reset.
        if (IsPresent(block.outputs[0].kind))
            block.programList.emplace();
    }
}

std::size_t UulLineOfSignalName(std::size_t blockIndex, std::size_t side)
{
    // Three counters, then 21 lines a block: name, type, four for each input
    // and output (text, kind, code, signal name), two sources, the address.
    return 3 + 21 * blockIndex + 2 + 4 * side + 4;
}
