/*
 * Decodes structure file bytes into a DeviceMap and matches block records against its entries.
 * Pointers in the file are device addresses, turned into file offsets by subtracting
 * kStructureBase and checked to lie inside the bytes. An entry is two type bytes and five text
 * pointers, and each text is a length byte followed by cp1251 characters. Any fault while reading
 * entries empties the map and keeps only the reason.
 */
#include "codegen/device_map.h"

#include "codegen/structure_file.h"
#include "model/recognition.h"
#include "text/cp1251.h"

namespace {

constexpr std::size_t kHeaderSize = 14;
constexpr std::size_t kEntrySize = 12;

std::size_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    // Low byte first.
    return bytes[offset] | (static_cast<std::size_t>(bytes[offset + 1]) << 8);
}

struct Reader {
    const std::vector<std::uint8_t>& bytes;
    Text fault;

    // The file offset of a device address pointing inside the file.
    std::optional<std::size_t> offsetOf(std::size_t pointer, std::size_t size)
    {
        // Example: pointer kStructureBase + 20 with size 12 needs a file of at least 32 bytes.
        if (pointer < kStructureBase || pointer - kStructureBase + size > bytes.size()) {
            fault = u"указатель " + Decimal(static_cast<long long>(pointer)) + u" ведёт за пределы файла структуры";
            return std::nullopt;
        }
        return pointer - kStructureBase;
    }

    std::optional<Text> text(std::size_t pointer)
    {
        // A zero pointer is an absent text, not a fault.
        if (pointer == 0)
            return std::nullopt;
        const auto at = offsetOf(pointer, 1);
        if (!at)
            return std::nullopt;
        // The first byte is the text's length, at most 255; the characters must fit after it.
        const std::size_t length = bytes[*at];
        if (!offsetOf(pointer + 1, length))
            return std::nullopt;
        return DecodeCp1251(std::string_view(reinterpret_cast<const char*>(bytes.data() + *at + 1), length));
    }
};

} // namespace

const DeviceEntry* DeviceMap::at(std::uint8_t address) const
{
    // Address k is entries[k - 1]; address 0 and any address past the entry count have none.
    if (address < 1 || address > entries.size())
        return nullptr;
    return &entries[address - 1];
}

bool EntryHolds(const DeviceEntry& entry, const BlockRecord& block)
{
    if (entry.type != CodeOf(block.type))
        return false;
    const Text* texts[] = {&block.name, &block.inputs[0].text, &block.inputs[1].text, &block.outputs[0].text,
                           &block.outputs[1].text};
    for (std::size_t i = 0; i < entry.texts.size(); ++i) {
        const bool written = !texts[i]->empty();
        // Emptiness is judged before trimming, so a text of only spaces must match an empty entry
        // text.
        if (written != entry.texts[i].has_value() || (written && *entry.texts[i] != Trim(*texts[i])))
            return false;
    }
    return true;
}

bool DeviceMap::describes(const BlockRecord& block) const
{
    const DeviceEntry* entry = at(block.address);
    return entry != nullptr && EntryHolds(*entry, block);
}

std::optional<std::uint16_t> DeviceMap::inputCode(const BlockRecord& block, std::size_t side) const
{
    const DeviceEntry* found = describes(block) ? at(block.address) : nullptr;
    // When the entry at the block's own address does not describe it, the first entry holding the
    // block is used.
    for (std::size_t k = 0; found == nullptr && k < entries.size(); ++k)
        if (EntryHolds(entries[k], block))
            found = &entries[k];
    if (found == nullptr || !found->texts[1 + side] || Trim(*found->texts[1 + side]).empty())
        return std::nullopt;
    // Example: address 3 gives code 4 for input 0 and code 5 for input 1.
    return static_cast<std::uint16_t>(2 * found->address - 2 + side);
}

DeviceMap DecodeStructureFile(const std::vector<std::uint8_t>& bytes)
{
    DeviceMap map;
    if (bytes.size() < kHeaderSize) {
        map.fault = u"файла структуры нет";
        return map;
    }
    // The count is read high byte first, unlike WordAt: bytes 1 and 2 give 258.
    const std::size_t count = (static_cast<std::size_t>(bytes[8]) << 8) | bytes[9];
    if (WordAt(bytes, 0) != kStructureBase + 12 || WordAt(bytes, 12) != kStructureBase + kHeaderSize) {
        map.fault = u"заголовок файла структуры не читается";
        return map;
    }
    // The table of 2-byte pointers after the header must fit the file.
    if (count > kBlockTableSize - 1 || kHeaderSize + 2 * count > bytes.size()) {
        map.fault = u"таблица указателей файла структуры не помещается в файл";
        return map;
    }
    Reader reader{bytes, {}};
    for (std::size_t k = 0; k < count; ++k) {
        const auto entry = reader.offsetOf(WordAt(bytes, kHeaderSize + 2 * k), kEntrySize);
        if (!entry)
            break;
        DeviceEntry read;
        read.address = static_cast<std::uint8_t>(k + 1);
        read.type = bytes[*entry] >> 4;
        // The type is the high nibble; the low nibble and the second byte must be zero.
        if ((bytes[*entry] & 0x0F) != 0 || bytes[*entry + 1] != 0) {
            reader.fault = u"запись " + Decimal(static_cast<long long>(k + 1)) + u" файла структуры не читается";
            break;
        }
        for (std::size_t word = 0; word < read.texts.size() && reader.fault.empty(); ++word)
            read.texts[word] = reader.text(WordAt(bytes, *entry + 2 + 2 * word));
        if (!reader.fault.empty())
            break;
        map.entries.push_back(std::move(read));
    }
    if (!reader.fault.empty()) {
        map.entries.clear();
        map.fault = reader.fault;
    }
    return map;
}
